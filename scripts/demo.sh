#!/usr/bin/env bash
# Installs the dependencies, builds the demo program in build/ and runs it.
# With a display ($DISPLAY or $WAYLAND_DISPLAY) the program runs as usual.
# Without one it runs under a private Xvfb server: the script waits for its
# window "Demo", saves a screenshot of it to build/dayvanedemo-screenshot.png,
# prints that path and closes the program.
# Set DAYVANE_HEADLESS=1 to take the Xvfb path even when a display exists, and
# DAYVANE_SCREENSHOT=FILE to save the screenshot there instead (the README's
# picture: DAYVANE_HEADLESS=1 DAYVANE_SCREENSHOT=docs/dayvanedemo.png).
# The first run builds for about a minute; later runs start at once.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
screenshot=${DAYVANE_SCREENSHOT:-}
[[ -z $screenshot || $screenshot == /* ]] || screenshot=$PWD/$screenshot
cd "$DAYVANE_ROOT"

bash scripts/install-deps.sh

build=$DAYVANE_ROOT/build
program=$build/demo/dayvanedemo
screenshot=${screenshot:-$build/dayvanedemo-screenshot.png}
window_timeout=${DAYVANE_WINDOW_TIMEOUT:-60}   # seconds to wait for the window

use_runtime_dir
configure_build "$build" "${NORMAL_BUILD[@]}"
[[ -x $program ]] || echo "demo.sh: building dayvanedemo in $build (the first time takes a minute or two)"
cmake --build "$build" --target dayvanedemo
if [[ ! -x $program ]]; then
  echo "demo.sh: $program was not produced by the build" >&2
  exit 1
fi

# An existing display: run the program there, in the foreground.
if [[ ${DAYVANE_HEADLESS:-0} != 1 ]]; then
  if [[ -n ${WAYLAND_DISPLAY:-} ]] ||
     { [[ -n ${DISPLAY:-} ]] && timeout 10 xdpyinfo >/dev/null 2>&1; }; then
    [[ ${QT_QPA_PLATFORM:-} != offscreen ]] || unset QT_QPA_PLATFORM
    echo "demo.sh: running $program"
    exec "$program" "$@"
  fi
  [[ -z ${DISPLAY:-} ]] || echo "demo.sh: cannot open display '$DISPLAY'; using Xvfb"
fi

# No display: a private Xvfb server, the program on it, and a screenshot.
use_work_dir

fail() {
  echo "demo.sh: $*" >&2
  if [[ -s $work/demo.log ]]; then
    echo "---- output of dayvanedemo ----" >&2
    tail -n 50 "$work/demo.log" >&2
  fi
  exit 1
}

start_xvfb "$work" 1024x768 || fail "Xvfb did not start"
export QT_QPA_PLATFORM=xcb
echo "demo.sh: Xvfb on display $DISPLAY"

"$program" "$@" >"$work/demo.log" 2>&1 &
program_pid=$!

window=
for ((i = 0; i < window_timeout * 10; i++)); do
  window=$(xdotool search --onlyvisible --name '^Demo$' 2>/dev/null | head -n 1 || true)
  [[ -n $window ]] && break
  kill -0 "$program_pid" 2>/dev/null || fail "dayvanedemo exited before showing its window"
  sleep 0.1
done
[[ -n $window ]] || fail "no window titled 'Demo' appeared within $window_timeout s"
echo "demo.sh: window 'Demo' is $window ($(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p'))"

sleep 1 # let the first paint finish
rm -f -- "$screenshot"
mkdir -p -- "$(dirname -- "$screenshot")"
timeout 30 import -window "$window" "$screenshot" || fail "taking the screenshot failed"
[[ -s $screenshot ]] || fail "the screenshot $screenshot is empty"
kill -0 "$program_pid" 2>/dev/null || fail "dayvanedemo exited while the screenshot was taken"

echo "demo.sh: screenshot saved"
echo "$screenshot"
stop_process "$program_pid"
program_pid=
exit 0
