#!/usr/bin/env bash
# A long monkey run of the real program on a private X server: random clicks, keys, menu
# choices, module switches, finder and pad windows opened and closed, songs chosen. Reports
# crashes, hangs, course movie copies (.dat) left beside the program, and the resident size
# over time. Run on demand, not by CTest:
#   tests/soak.sh [BUILD_DIR] [MINUTES]      (defaults: build/test, 20)
set -uo pipefail
build=$(realpath "${1:-build/test}")
minutes=${2:-20}
here=$(dirname "$(realpath "$0")")
[ -x "$build/program/Lumavo" ] || { echo "no program in $build/program (build the Lumavo target)" >&2; exit 2; }

work=$(mktemp -d /tmp/lumavo-soak.XXXXXX)
mkdir -p "$work/home/Desktop" "$work/pulse"
chmod 700 "$work/pulse"
cp -r "$build/program" "$work/program"
rm -f "$work/program"/confg*.Ini "$work/program"/*.dat

pulse_pid=
lumavo_pid=
cleanup() {
  [ -n "$lumavo_pid" ] && kill "$lumavo_pid" 2>/dev/null
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null
  "$here/support/xserver.sh" stop "$work/xserver"
  rm -rf "$work/program" "$work/home"
}
trap cleanup EXIT

"$here/support/xserver.sh" start "$work/xserver" || exit 2
export DISPLAY=$(cat "$work/xserver/display") XDG_RUNTIME_DIR="$work/xserver/runtime"
HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  "--load=module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
  "--load=module-null-sink sink_name=nullsink" 2>"$work/pulse.log" &
pulse_pid=$!

crashes=0 hangs=0 ends=0 starts=0 leftovers=0
log() { printf '%s %s\n' "$(date -u +%H:%M:%S)" "$*"; }

start_program() {
  (cd "$work/home" && HOME="$work/home" PULSE_SERVER="unix:$work/pulse/native" QT_QPA_PLATFORM=xcb \
     ASAN_OPTIONS=detect_leaks=0 exec "$work/program/Lumavo" >>"$work/program.log" 2>&1) &
  lumavo_pid=$!
  starts=$((starts + 1))
  for _ in $(seq 300); do main_window && return 0; sleep 0.1; done
  log "the course window did not appear after a start"
  return 1
}

# The main window (800 × 600 or the whole screen): its id and place, as "id x y".
main_window() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$lumavo_pid" 2>/dev/null); do
    local info
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    local w h
    w=$(awk '/Width:/{print $2}' <<<"$info")
    h=$(awk '/Height:/{print $2}' <<<"$info")
    if { [ "$w" = 800 ] && [ "$h" = 600 ]; } || { [ "$w" = 1024 ] && [ "$h" = 768 ]; }; then
      main_id=$id
      main_x=$(awk '/Absolute upper-left X:/{print $4}' <<<"$info")
      main_y=$(awk '/Absolute upper-left Y:/{print $4}' <<<"$info")
      return 0
    fi
  done
  return 1
}

windows_count() { xdotool search --onlyvisible --pid "$lumavo_pid" 2>/dev/null | wc -l; }

# The program answers: a right press in the player opens its menu (one more window).
responsive() {
  main_window || return 0 # minimised or between windows: nothing to ask
  # Message boxes and the about box go first: a modal one rightly blocks the menu.
  xdotool key Return; sleep 0.3; xdotool key Escape; sleep 0.3
  local before
  before=$(windows_count)
  xdotool mousemove $((main_x + 560)) $((main_y + 20)) click 3
  for _ in $(seq 100); do
    [ "$(windows_count)" -gt "$before" ] && { xdotool key Escape; return 0; }
    sleep 0.1
  done
  return 1
}

rss_kb() { awk '/VmRSS/{print $2}' "/proc/$lumavo_pid/status" 2>/dev/null; }

click_in() { xdotool mousemove $((main_x + $1)) $((main_y + $2)) click "${3:-1}"; sleep 0.3; }
menu() { click_in 560 20 3; sleep 0.4; for k in "$@"; do xdotool key "$k"; sleep 0.2; done; }

random_action() {
  main_window || { xdotool key Return; return; }
  case $((RANDOM % 14)) in
    0 | 1 | 2) click_in $((RANDOM % 800)) $((RANDOM % 530)) ;;                      # anywhere but the bottom bar
    3) click_in 106 559 ;;                                                          # "Índice"
    4) menu i "$(printf 'p\nn\ne\ng\nf\na' | shuf -n1)" ;;                          # a module
    5) menu b; sleep 1; xdotool type --delay 50 "$(printf 'ma\nni\nhao\nlv\nxx' | shuf -n1)"; xdotool key Return ;;
    6) menu p; sleep 1; xdotool mousedown 1; xdotool mousemove_relative 30 20; xdotool mouseup 1 ;;
    7) xdotool key Escape ;;                                                        # closes a finder or pad in front
    8) xdotool key "$(printf 'Return\nspace\nLeft\nRight\nKP_Add\nKP_Subtract\nalt\nTab' | shuf -n1)" ;;
    9) menu t "$(printf '8\n6\n4\n2\nn' | shuf -n1)" ;;
    10) menu s ;;
    11) menu i a; sleep 1; click_in 156 197; sleep 0.5; click_in $((217 + RANDOM % 2 * 366)) $((199 + RANDOM % 5 * 54)) ;; # a song
    12) xdotool mousemove $((RANDOM % 1024)) 0; sleep 0.5 ;;                        # the control bar
    13) menu y; sleep 1; xdotool key alt+F4 ;;                                      # help, then close it
  esac
}

start_program || exit 1
begin=$(date +%s)
next_report=60
log "soak of $minutes min, program folder $work/program"
while [ $(($(date +%s) - begin)) -lt $((minutes * 60)) ]; do
  if ! kill -0 "$lumavo_pid" 2>/dev/null; then
    wait "$lumavo_pid"
    status=$?
    if [ "$status" -eq 0 ]; then
      ends=$((ends + 1))
    else
      crashes=$((crashes + 1))
      log "CRASH: the program ended with status $status; its last words:"
      tail -20 "$work/program.log"
    fi
    start_program || break
  fi
  for _ in $(seq 10); do random_action; done
  if kill -0 "$lumavo_pid" 2>/dev/null && ! responsive; then
    hangs=$((hangs + 1))
    log "HANG: no menu within 10 s of a right press"
  fi
  # Between loads no course movie copy may stay beside the program.
  sleep 1
  if compgen -G "$work/program/*.dat" >/dev/null; then
    leftovers=$((leftovers + 1))
    log "LEFTOVER: $(ls "$work/program"/*.dat)"
  fi
  elapsed=$(($(date +%s) - begin))
  if [ "$elapsed" -ge "$next_report" ]; then
    log "$((elapsed / 60)) min: resident $(rss_kb) kB, starts $starts, normal ends $ends"
    next_report=$((next_report + 60))
  fi
done
log "done: $crashes crashes, $hangs hangs, $leftovers leftover .dat checks, $starts starts, $ends normal ends"
[ "$crashes" -eq 0 ] && [ "$hangs" -eq 0 ] && [ "$leftovers" -eq 0 ]
