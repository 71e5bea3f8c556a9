#!/usr/bin/env bash
# Every numbered field of the game record says in a trailing comment what it holds; a field
# added without one fails here. Usage: field_comments_check.sh SOURCE_DIR
set -euo pipefail
fields="$1/game/state/record_fields.inc"
[ -r "$fields" ] || { echo "cannot read $fields" >&2; exit 2; }
numbered=$(grep -cE '^GM_FIELD\([^)]*, *[A-Za-z]*Field[0-9]+[A-Za-z]*, ' "$fields" || true)
bare=$(grep -E '^GM_FIELD\([^)]*, *[A-Za-z]*Field[0-9]+[A-Za-z]*, ' "$fields" | grep -vE '\) +// +[^ ]' || true)
if [ -n "$bare" ]; then
  echo "numbered fields without a comment:" >&2
  echo "$bare" | sed -E 's/^GM_FIELD\([^,]*(<[^>]*>)*[^,]*, *([A-Za-z0-9]+).*/  \2/' >&2
  exit 1
fi
echo "field comments: $numbered numbered fields, 0 without a comment"
