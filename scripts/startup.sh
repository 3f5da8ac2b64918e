#!/usr/bin/env bash
# Start-up time and memory of the demo against a minimal program that shows one
# QCalendarWidget, both in a private Xvfb server: the time from launch until the
# program's window is on the screen, and the program's peak resident memory half a
# second later. Prints the medians of RUNS runs (default 11) and the demo's ratios,
# which should stay within 1.2.
# Usage: scripts/startup.sh [BUILD_DIR]   (default build/; builds both programs there)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$DAYVANE_ROOT"
build=${1:-build}
runs=${RUNS:-11}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "startup.sh: $tool is not installed" >&2; exit 1; }
done
cmake --build "$build" --target dayvanedemo qcalendar_minimal >/dev/null

use_work_dir
start_xvfb "$work" 800x600 || { echo "startup.sh: Xvfb did not start" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "startup.sh: no connection to Xvfb" >&2; cat "$work/xvfb.log" >&2; exit 1; }

# run PROGRAM TITLE: prints "milliseconds kilobytes" for one start.
run() {
  local start end kb
  start=$(date +%s%N)
  "$1" >"$work/output" 2>&1 &
  program_pid=$!
  until xdotool search --onlyvisible --name "^$2\$" >/dev/null 2>&1; do
    kill -0 "$program_pid" 2>/dev/null || { echo "startup.sh: $1 exited early:" >&2; cat "$work/output" >&2; exit 1; }
    sleep 0.005
  done
  end=$(date +%s%N)
  sleep 0.5
  kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$program_pid/status")
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=
  echo "$(((end - start) / 1000000)) $kb"
}

# median COLUMN FILE
median() { cut -d' ' -f"$1" "$2" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for ((i = 0; i < runs; ++i)); do # interleaved, so that a busy moment hits both
  run "$build/bench/qcalendar_minimal" Calendar >>"$work/qt"
  run "$build/demo/dayvanedemo" Demo >>"$work/demo"
done
qt_ms=$(median 1 "$work/qt") qt_kb=$(median 2 "$work/qt")
demo_ms=$(median 1 "$work/demo") demo_kb=$(median 2 "$work/demo")
printf '%-28s %8s %12s\n' "median of $runs runs" "start-up" "peak memory"
printf '%-28s %6s ms %9s kB\n' "QCalendarWidget alone" "$qt_ms" "$qt_kb"
printf '%-28s %6s ms %9s kB\n' "dayvanedemo" "$demo_ms" "$demo_kb"
awk -v a="$demo_ms" -v b="$qt_ms" -v c="$demo_kb" -v d="$qt_kb" 'BEGIN {
  printf "demo / QCalendarWidget:      start-up %.2f, memory %.2f (target <= 1.2 each)\n", a / b, c / d
  exit !(a / b <= 1.2 && c / d <= 1.2)
}'
