# Sourced by the live test scripts after they set $here (this folder) and $out (their output
# folder): starts the private X and sound servers of tests/e2e/live_session.sh, loads their
# environment, and stops the program ($app), the player ($player) and the servers on exit.
# shellcheck shell=bash
# Under the leak checker: what the desktop bus and sound libraries keep is not the program's.
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

session=$out/session
app=""
player=""
cleanup() {
  [[ -n $player ]] && kill "$player" 2>/dev/null || true
  [[ -n $app ]] && kill "$app" 2>/dev/null || true
  "$here/live_session.sh" down "$session" || true
}
trap cleanup EXIT
"$here/live_session.sh" up "$session"
# shellcheck disable=SC1091
. "$session/env"
