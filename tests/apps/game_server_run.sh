# The loopback server of a scripted run; sourced by a run's script after it has set server.
# "serve FOLDER [OPTION...]": the server on a free port with its database, log and output in
# FOLDER and the given options; sets pid and port. False when it did not start within 30 s.
serve() {
  folder="$1"
  shift
  "$server" --port 0 --db "$folder/server.db" --log "$folder/server.log" "$@" > "$folder/server.out" 2>&1 &
  pid=$!
  tries=0
  until grep -q "listening on 127.0.0.1:" "$folder/server.out" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -gt 600 ] && { kill $pid; return 1; }
    sleep 0.05
  done
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$folder/server.out")
}

# "unserve": ends the server with SIGTERM; its exit code is the answer.
unserve() {
  kill -TERM $pid
  wait $pid
}
