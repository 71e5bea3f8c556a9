#!/usr/bin/env bash
# Keeps the guide honest: ARCHITECTURE.md stays short, every `file:Function` it names exists in
# that file, and no product file still says that a part of it is a stand-in or yet to land.
# Usage: docs_check.sh SOURCE_DIR
set -uo pipefail
root=${1:?source dir}
cd "$root" || exit 1
fail=0

size=$(wc -c <ARCHITECTURE.md)
if [ "$size" -ge 16384 ]; then
  echo "ARCHITECTURE.md is $size bytes, over 16 KB"
  fail=1
fi

# `path/to/file.ext:Name` or `path/to/file.ext:Class::Name`: the file exists and defines or
# declares the last name (as a word followed by an opening parenthesis or a brace).
names=$(grep -oE '`[A-Za-z0-9_./-]+\.(cpp|h|sh|cmake|txt|py):[A-Za-z_][A-Za-z0-9_:~]*`' ARCHITECTURE.md | tr -d '`' | sort -u)
count=0
for ref in $names; do
  file=${ref%%:*}
  name=${ref#*:}
  last=${name##*::}
  count=$((count + 1))
  if [ ! -f "$file" ]; then
    echo "ARCHITECTURE.md names $ref: no file $file"
    fail=1
  elif ! grep -qE "(^|[^A-Za-z0-9_])${last}[[:space:]]*(\(|\{|<|=|:)" "$file" &&
       ! grep -qE "(^|[^A-Za-z0-9_])(class|struct)[[:space:]]+${last}([^A-Za-z0-9_]|$)" "$file"; then
    echo "ARCHITECTURE.md names $ref: $file has no $last"
    fail=1
  fi
done
if [ "$count" -lt 20 ]; then
  echo "ARCHITECTURE.md names only $count file:Function steps"
  fail=1
fi

# In a chain `a.cpp:A` → `b.cpp:B` the step B is called from the file of A (a call of its last name;
# remarks in parentheses between the two are passed over).
ref_re='`[A-Za-z0-9_./-]+\.(cpp|h):[A-Za-z_][A-Za-z0-9_:~]*`'
links=0
while IFS= read -r line; do
  prev=""
  arrow=0
  while IFS= read -r token; do
    if [ "$token" = "→" ]; then
      arrow=1
      continue
    fi
    token=${token//\`/}
    if [ -n "$prev" ] && [ "$arrow" -eq 1 ]; then
      from=${prev%%:*}
      callee=${token#*:}
      callee=${callee##*::}
      links=$((links + 1))
      if [ -f "$from" ] && ! grep -qE "(^|[^A-Za-z0-9_])${callee}[[:space:]]*(\(|<)" "$from"; then
        echo "ARCHITECTURE.md: $prev → $token, but $from never calls $callee"
        fail=1
      fi
    fi
    prev=$token
    arrow=0
  done < <(grep -oE "$ref_re|→|\. " <<<"$line" | sed 's/^\. $/./')
done < <(grep -F '→' ARCHITECTURE.md)
if [ "$links" -lt 15 ]; then
  echo "ARCHITECTURE.md chains only $links calls"
  fail=1
fi

stale='stand-in|until (it|they) lands?|until .{0,40} lands|has not arrived|have not arrived|not (been )?(built|wired) yet|have not been built'
hits=$(grep -rniE "$stale" runtime engine native framework game apps tools bench fuzz scripts cmake CMakeLists.txt data \
         --include='*.cpp' --include='*.h' --include='*.cmake' --include='CMakeLists.txt' --include='*.sh' \
         --include='*.py' --include='*.md' 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "product files that call a part of it a stand-in or yet to land:"
  echo "$hits"
  fail=1
fi

if [ "$fail" -ne 0 ]; then
  echo "docs check failed"
  exit 1
fi
echo "docs check: $count steps found, $links calls chained, no stale words"
