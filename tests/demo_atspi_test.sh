#!/usr/bin/env bash
# Reads the built demo through AT-SPI, as a screen reader does: a private Xvfb server,
# a D-Bus session with the accessibility bus, the demo with Qt's accessibility on, and
# demo_atspi_test.py (pyatspi) checking the calendar's table, cells and events while it
# clicks and presses keys with xdotool.
# Usage: demo_atspi_test.sh PROGRAM. Exits 77 (skipped) when a tool is missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh" # start_xvfb, start_atspi
program=$1
python=/usr/bin/python3 # Debian's, which has pyatspi
for tool in Xvfb xdotool dbus-daemon dbus-send "$python"; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: pyatspi is not installed"; exit 77; }

work=$(mktemp -d)
xvfb_pid=
atspi_pids=()
demo_pid=
cleanup() {
  [[ -z $demo_pid ]] || kill "$demo_pid" 2>/dev/null || true
  for pid in "${atspi_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf -- "$work"
}
trap cleanup EXIT

use_runtime_dir
start_xvfb "$work" 800x600 || { echo "FAIL: Xvfb did not start"; exit 1; }
start_atspi "$work" || { echo "FAIL: the accessibility bus did not start"; exit 1; }
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LC_ALL=C.UTF-8
unset QT_SCALE_FACTOR
"$program" >"$work/demo.log" 2>&1 &
demo_pid=$!

status=0
"$python" "$(dirname "${BASH_SOURCE[0]}")/demo_atspi_test.py" || status=$?
if ((status != 0)); then
  echo "program output:"
  cat -- "$work/demo.log"
fi
exit "$status"
