#!/bin/sh
# The load run: a fresh game server on a free loopback port (state in a temporary folder), the
# load clients against it, the server's peak and idle memory, then the server stopped. Every step
# is bounded in time.
# usage: server_load.sh SERVER_PROGRAM LOAD_PROGRAM [vmf_server_load options but --port]
set -u
server="$1"
load="$2"
shift 2
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$server" --port 0 --db "$folder/server.db" --log "$folder/server.log" > "$folder/server.out" 2>&1 &
pid=$!
tries=0
until grep -q "listening on 127.0.0.1:" "$folder/server.out" 2>/dev/null; do
  tries=$((tries + 1))
  if [ $tries -gt 600 ] || ! kill -0 $pid 2>/dev/null; then
    echo "server_load: the server did not start" >&2
    cat "$folder/server.out" >&2
    kill $pid 2>/dev/null
    exit 1
  fi
  sleep 0.05
done
port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$folder/server.out")
"$load" --port "$port" "$@"
status=$?
# The server's memory: its peak during the run, and what it holds once idle again.
peak=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' /proc/$pid/status 2>/dev/null)
sleep 1
idle=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' /proc/$pid/status 2>/dev/null)
[ -n "$peak" ] && [ -n "$idle" ] && echo "server memory: peak $((peak / 1024)) MB, idle $((idle / 1024)) MB"
kill -TERM $pid
wait $pid || status=1
exit $status
