#!/bin/sh
# A wide window: "GAME SCRIPT SHOT". The layout's full-screen requests are only recorded by the
# platform, so the window's picture keeps its size; the size is printed for the test to check.
sh "$(dirname "$0")/window_test.sh" "$1" "$2" "$3"
rc=$?
[ $rc -eq 0 ] || exit $rc
size=$(od -An -tu1 -j16 -N8 "$3" | tr -s ' ' | sed 's/^ //')
set -- $size
w=$(( ($1 << 24) + ($2 << 16) + ($3 << 8) + $4 ))
h=$(( ($5 << 24) + ($6 << 16) + ($7 << 8) + $8 ))
echo "frame window: screenshot ${w}x${h}"
