#!/usr/bin/env bash
# Starts the built demo in a private Xvfb server, finds its window "Demo",
# keeps a screenshot (argument 2), checks that the calendar shows a selection
# box in the selection colour (teal), then clicks "Ok" and expects a clean exit.
set -euo pipefail
program=$1
shot=$2
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
demo_pid=
cleanup() {
  [[ -z $demo_pid ]] || kill "$demo_pid" 2>/dev/null || true
  [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf -- "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in {1..100}; do
  [[ -s $work/display ]] && break
  sleep 0.1
done
[[ -s $work/display ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
export QT_QPA_PLATFORM=xcb

"$program" >"$work/demo.log" 2>&1 &
demo_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Demo$' | head -n1) || {
  echo "no window titled Demo"; cat "$work/demo.log"; exit 1; }
sleep 1 # let the first paint land
import -window "$window" "$shot"
echo "screenshot: $shot"

# The selected day's box: a block of teal (#008080) pixels.
teal=$(convert "$shot" -fill black +opaque '#008080' -fill white -opaque '#008080' \
  -format '%[fx:round(mean*w*h)]' info:)
echo "teal pixels: $teal"
(( teal >= 40 )) || { echo "no selection box in the selection colour"; exit 1; }

# "Ok" (75 x 25 at 165, 128 of the form) closes the window and ends the program.
xdotool mousemove --window "$window" 200 140 click 1
for _ in {1..100}; do
  kill -0 "$demo_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$demo_pid" 2>/dev/null; then
  echo "the program did not end after Ok"; exit 1
fi
status=0
wait "$demo_pid" || status=$?
demo_pid=
cat "$work/demo.log"
(( status == 0 )) || { echo "the program exited with $status"; exit 1; }
echo "closed with Ok"
