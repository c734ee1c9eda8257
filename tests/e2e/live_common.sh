# Sourced by the live test scripts as `. "$(dirname "$0")/live_common.sh" KORAVEL OUTDIR`: sets
# $bin (the program by its absolute path), $here (this folder) and $out (the output folder,
# made and absolute), starts the private X and sound servers of tests/e2e/live_session.sh, loads
# their environment, makes $out the current folder, and stops the program ($app), the player
# ($player), whatever else is in $also_stop, and the servers on exit.
# shellcheck shell=bash
bin=$1
out=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
# Under the leak checker: what the desktop bus and sound libraries keep is not the program's.
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

session=$out/session
app=""
player=""
also_stop=()  # further processes the script started (a peer, a recorder), stopped with the rest
cleanup() {
  [[ -n $player ]] && kill "$player" 2>/dev/null || true
  [[ -n $app ]] && kill "$app" 2>/dev/null || true
  local pid
  for pid in "${also_stop[@]}"; do kill "$pid" 2>/dev/null || true; done
  "$here/live_session.sh" down "$session" || true
}
trap cleanup EXIT
"$here/live_session.sh" up "$session"
# shellcheck disable=SC1091
. "$session/env"
cd "$out" || exit

# wait_window [NAME-REGEX [ERR-FILE]]: sets $id to the program's window, or ends the test when
# none opens within 20 s (with ERR-FILE's text in the message).
# shellcheck disable=SC2120
wait_window() {
  local name=${1:-'^Koravel$'}
  id=$(timeout 20 xdotool search --sync --name "$name" | head -n 1)
  [[ -n $id ]] || { echo "no Koravel window within 20 s${2:+: $(cat "$2")}" >&2; exit 1; }
}

# await_exit TRIES STEP: waits for the program to end by itself, at most TRIES steps of STEP s.
await_exit() {
  for _ in $(seq "$1"); do kill -0 "$app" 2>/dev/null || break; sleep "$2"; done
}

# end_app [CODE-FILE]: stops the program if it still runs and reaps it; its exit code goes to
# CODE-FILE.
# shellcheck disable=SC2120
end_app() {
  local code=0
  kill "$app" 2>/dev/null || true
  wait "$app" || code=$?
  app=""
  [[ -z ${1:-} ]] || echo "$code" >"$1"
}
