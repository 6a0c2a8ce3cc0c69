# Sourced by the Shotcut scripts: starts Shotcut on a project (on the X display xvfb-run
# gives, 1280x1024) with its output in APPDATA/output.txt, kills it when the script ends,
# and waits for lines of its output.
#   start_shotcut SHOTCUT APPDATA PROJECT   (sets $output)
#   wait_for FILE TEXT SECONDS              (the script fails when TEXT does not come)
start_shotcut() {
  local shotcut="$1" appdata="$2" project="$3"
  output="$appdata/output.txt"
  "$shotcut" --noupgrade --appdata "$appdata" "$project" >"$output" 2>&1 &
  shotcut_pid=$!
  trap stop_shotcut EXIT
}
# Shotcut 22.12 does not quit on SIGTERM, even with nothing to save: it is killed outright.
stop_shotcut() {
  kill -KILL "$shotcut_pid" 2>/dev/null || true
  wait "$shotcut_pid" 2>/dev/null || true
}
wait_for() {
  local file="$1" text="$2" seconds="$3"
  for _ in $(seq $((seconds * 2))); do
    grep -qF -- "$text" "$file" && return 0
    sleep 0.5
  done
  echo "$(basename "$0"): no '$text' in $file after ${seconds}s" >&2
  exit 1
}
