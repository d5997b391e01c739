#!/usr/bin/env bash
# A fresh profile's start, headless and in a window, into the menu (through the start-up notice
# and the first-run benchmark) and into the city: the terminal stays quiet. Nothing on stdout;
# on stderr none of the lines a healthy start must not print (the bridge's calls, the sound
# library's device probing, a GL error, a doubled input axis, a missing pick-up, a load error of
# a key a fresh profile lacks). The game's log is in the data folder's skyline.log instead, and
# `--channel overseas` is kept for the next start.
# Prints "N passed, N failed". Usage: quiet_start.sh <skyline executable>
set -uo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() {  # name, condition
  if eval "$2"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "quiet_start: $1" >&2; fi
}
noise='getChannel|changeState|ALSA lib|AL lib|GL: error|already a virtual axis|not assigned!|Error loading value'

window=""
if [ -z "${DISPLAY:-}" ]; then
  if command -v xvfb-run >/dev/null; then window="xvfb-run -a -s '-screen 0 1280x720x24 -nolisten tcp'"; fi
fi
cases=(
  "headless-menu|--headless --frames 900"
  "headless-game|--headless --scene Game --frames 600"
  "window-menu|--seconds 14"
  "window-game|--scene Game --frames 200"
)
for c in "${cases[@]}"; do
  name=${c%%|*}
  args=${c#*|}
  data="$work/$name"
  mkdir -p "$data"
  launcher=""
  if [[ $name == window-* ]]; then
    if [ -z "${DISPLAY:-}" ] && [ -z "$window" ]; then echo "quiet_start: $name skipped: no display, no xvfb-run"; continue; fi
    # A real window, whatever video driver the other tests keep; SDL's video start-up leaves
    # allocations the leak checker cannot attribute, as for the window tests.
    launcher="$window env SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"
  fi
  # The sound library probes the machine's real devices (none in CI), as a player's start does.
  eval "SKYLINE_DATA_DIR='$data' timeout 300 $launcher env -u SDL_AUDIODRIVER '$game' $args" \
    > "$work/$name.out" 2> "$work/$name.err"
  rc=$?
  check "$name: exit status $rc" "[ $rc -eq 0 ]"
  check "$name: stdout is not empty" "[ ! -s '$work/$name.out' ]"
  check "$name: stderr holds noise" "! grep -Eq '$noise' '$work/$name.err'"
  check "$name: no log file" "grep -q 'Constant Start' '$data/skyline.log'"
  if [ $failed -gt 0 ]; then head -20 "$work/$name.out" "$work/$name.err" >&2; fi
done

# The channel given once is the channel of the next start too: English, no notice.
data="$work/channel"
mkdir -p "$data"
SKYLINE_DATA_DIR=$data SDL_AUDIODRIVER=dummy timeout 120 "$game" --headless --channel overseas --frames 5 > /dev/null 2>&1
SKYLINE_DATA_DIR=$data SDL_AUDIODRIVER=dummy timeout 120 "$game" --headless --frames 5 > /dev/null 2>&1
check "channel: not kept" "grep -q 'getChannel：overseas' '$data/skyline.log'"
SKYLINE_DATA_DIR=$data timeout 60 "$game" --headless --channel moon --frames 5 > /dev/null 2> "$work/moon.err"
rc=$?
check "channel: an unknown one runs (status $rc)" "[ $rc -eq 2 ] && grep -q \"unknown channel 'moon'\" '$work/moon.err'"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
