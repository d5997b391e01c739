#!/usr/bin/env bash
# The game asked for a window where no display can show one: it must stop at once with a clear
# word (run inside xvfb-run, or --headless) and a non-zero status, not run on a driver that draws
# into memory nobody sees. Each case also gives --frames, so a game that wrongly runs still ends.
# Prints "N passed, N failed". Usage: no_display.sh <skyline executable>
set -uo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() {  # name, condition
  if eval "$2"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "no_display: $1" >&2; fi
}

cases=(
  "no-display|env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"
  "display-at-nothing|env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4093"
  "dummy-driver|env SDL_VIDEODRIVER=dummy"
)
for c in "${cases[@]}"; do
  name=${c%%|*}
  launcher=${c#*|}
  mkdir -p "$work/$name"
  SKYLINE_DATA_DIR="$work/$name" SDL_AUDIODRIVER=dummy timeout 120 $launcher "$game" --frames 5 > "$work/$name.log" 2>&1
  rc=$?
  check "$name: exit status $rc, not 1" "[ $rc -eq 1 ]"
  check "$name: no word of the missing display" "grep -q 'no display' '$work/$name.log'"
  check "$name: no word of what to do" "grep -q 'xvfb-run' '$work/$name.log' && grep -q -- '--headless' '$work/$name.log'"
  [ $failed -gt 0 ] && tail -5 "$work/$name.log" >&2
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
