#!/usr/bin/env bash
# Usage: live_session.sh up DIR           start a private X server and a private sound server
#        live_session.sh down DIR         stop exactly what "up" started
#        live_session.sh sound-down DIR   stop only the sound server (and its recorder), as a
#                                         sound server that crashes or is restarted goes away
#        live_session.sh sound-up DIR     start them again, on the same socket
#
# "up" starts, all under DIR and visible to nothing else on the machine:
#   - Xvfb on a display number it picks itself (1600x1200, room for the window at scale 2;
#     KORAVEL_SCREEN_SIZE=WxH gives it another size, such as a small laptop's);
#   - PulseAudio with only a null sink "koravel_sink", whose monitor is the default source, so
#     whatever is played into the sink is what a program records from the default device;
#   - a 10 ms-latency recorder of that monitor whose data is thrown away: without a low-latency
#     client the null sink renders in 2 s steps and recorders get their sound late, in bursts.
#     KORAVEL_PACER_MSEC sets its latency; 0 starts none, and the sink then renders at the pace
#     its own clients ask for.
# It writes DIR/env (". DIR/env" sets DISPLAY, PULSE_SERVER, XDG_RUNTIME_DIR and the sink's
# name) and DIR/pids (pid, start time, name), and waits for each server to answer, at most
# 15 s each. It installs nothing: scripts/setup.sh --test does.
set -euo pipefail
cmd=${1:-}
dir=${2:-}
[[ $cmd =~ ^(up|down|sound-up|sound-down)$ && -n $dir ]] ||
  { echo "usage: live_session.sh up|down|sound-up|sound-down DIR" >&2; exit 2; }
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
pacer_msec=${KORAVEL_PACER_MSEC:-10}
screen_size=${KORAVEL_SCREEN_SIZE:-1600x1200}
[[ $screen_size =~ ^[0-9]+x[0-9]+$ ]] || { echo "live_session: KORAVEL_SCREEN_SIZE must be WIDTHxHEIGHT" >&2; exit 2; }
[[ $pacer_msec =~ ^[0-9]+$ ]] || { echo "live_session: KORAVEL_PACER_MSEC must be a whole number" >&2; exit 2; }
pids=$dir/pids

# A process counts as ours only while its start time is the one recorded, so a reused pid is
# never stopped.
start_time() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  [[ $1 != Z ]] || return 1
  echo "${20}"
}
record() { echo "$1 $(start_time "$1") $2" >>"$pids"; }
still_ours() { [[ "$(start_time "$1" 2>/dev/null || true)" == "$2" ]]; }

# stop_recorded FILE: stops the processes FILE lists, last started first, and removes FILE.
stop_recorded() {
  local list=$1 pid st name
  [[ -f $list ]] || return 0
  while read -r pid st name; do still_ours "$pid" "$st" && kill -TERM "$pid" 2>/dev/null || true; done < <(tac "$list")
  for _ in $(seq 50); do
    local left=0
    while read -r pid st name; do still_ours "$pid" "$st" && left=1; done <"$list"
    ((left)) || break
    sleep 0.1
  done
  while read -r pid st name; do still_ours "$pid" "$st" && kill -KILL "$pid" 2>/dev/null || true; done <"$list"
  rm -f "$list"
}
stop_all() { stop_recorded "$pids"; }
# The sound server and its recorder only; the rest stays recorded.
stop_sound() {
  [[ -f $pids ]] || return 0
  grep -E ' (pulseaudio|pacer)$' "$pids" >"$pids.sound" || true
  grep -vE ' (pulseaudio|pacer)$' "$pids" >"$pids.rest" || true
  mv "$pids.rest" "$pids"
  stop_recorded "$pids.sound"
}

if [[ $cmd == down ]]; then
  stop_all
  exit 0
fi
if [[ $cmd == sound-down ]]; then
  stop_sound
  exit 0
fi

wait_until() {  # wait_until SECONDS WHAT COMMAND...
  local seconds=$1 what=$2
  shift 2
  for _ in $(seq $((seconds * 10))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "live_session: no answer from $what after ${seconds}s" >&2
  return 1
}

runtime=$dir/runtime
socket=$runtime/pulse/native
sink=koravel_sink
client_env=(env PULSE_SERVER="unix:$socket" PULSE_CLIENTCONFIG="$dir/client.conf" XDG_RUNTIME_DIR="$runtime")

start_sound() {
  # -n: nothing but the modules of server.pa; no hardware, no network, no X11 modules.
  env HOME="$dir/home" XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$dir/home" PULSE_RUNTIME_PATH="$runtime/pulse" \
    DISPLAY= setsid pulseaudio -n -F "$dir/server.pa" --daemonize=no --system=false --exit-idle-time=-1 \
    --disallow-exit --use-pid-file=no --high-priority=no --realtime=no --log-target=stderr \
    </dev/null >>"$dir/pulseaudio.log" 2>&1 &
  record $! pulseaudio
  wait_until 15 PulseAudio "${client_env[@]}" pactl info

  if ((pacer_msec > 0)); then
    "${client_env[@]}" setsid pacat --record --device="$sink.monitor" --latency-msec="$pacer_msec" --raw \
      --format=s16le --rate=48000 --channels=1 --client-name=koravel-pacer </dev/null >/dev/null 2>>"$dir/pacer.log" &
    record $! pacer
    sink_is_quick() {
      local usec
      usec=$("${client_env[@]}" pactl list sinks | sed -n 's/.*Latency: \([0-9]*\) usec.*/\1/p' | head -n 1)
      [[ -n $usec && $usec -lt 100000 ]]
    }
    wait_until 10 "the null sink at low latency" sink_is_quick
  fi
}

if [[ $cmd == sound-up ]]; then
  [[ -f $dir/server.pa ]] || { echo "live_session: no session in $dir (live_session.sh up first)" >&2; exit 2; }
  stop_sound
  start_sound
  exit 0
fi

stop_all
trap 'rc=$?; ((rc == 0)) || stop_all' EXIT
for tool in Xvfb xdpyinfo pulseaudio pactl pacat; do
  command -v "$tool" >/dev/null || { echo "live_session: $tool is missing (scripts/setup.sh --test)" >&2; exit 3; }
done

rm -rf "$runtime"
mkdir -p "$runtime/pulse" "$dir/home"
chmod 700 "$runtime" "$runtime/pulse"
rm -f "$dir/pulseaudio.log" "$dir/pacer.log"
cat >"$dir/client.conf" <<EOF
default-server = unix:$socket
autospawn = no
EOF
cat >"$dir/server.pa" <<EOF
.fail
load-module module-native-protocol-unix socket=$socket auth-anonymous=1
load-module module-null-sink sink_name=$sink rate=48000 channels=2
set-default-sink $sink
set-default-source $sink.monitor
EOF
start_sound

# -displayfd: the server names a free display itself, so two sessions never race for one.
rm -f "$dir/display"
setsid Xvfb -displayfd 3 -screen 0 "${screen_size}x24" -nolisten tcp -noreset 3>"$dir/display" </dev/null \
  >"$dir/xvfb.log" 2>&1 &
record $! Xvfb
wait_until 15 "Xvfb" grep -q '[0-9]' "$dir/display"
display=:$(tr -dc '0-9' <"$dir/display")
wait_until 15 "the X display $display" env DISPLAY="$display" xdpyinfo

cat >"$dir/env" <<EOF
export DISPLAY=$display
export PULSE_SERVER=unix:$socket
export PULSE_CLIENTCONFIG=$dir/client.conf
export XDG_RUNTIME_DIR=$runtime
export KORAVEL_SINK=$sink
EOF
