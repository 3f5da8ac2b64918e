#!/usr/bin/env bash
# Reads the built demo through AT-SPI, as a screen reader does: a private Xvfb server,
# a D-Bus session with the accessibility bus, the demo with Qt's accessibility on, and
# demo_atspi_test.py (pyatspi) checking the calendar's table, cells and events while it
# clicks and presses keys with xdotool.
# With --orca LOG, Orca runs first (its defaults, but speech and braille off, in a home
# of its own; its debug log copied to LOG) and demo_orca_test.py checks what it says:
# MODE one-cell (the default) with Orca's "Speak full row in GUI tables" unticked,
# full-row with it ticked, as Orca comes.
# Usage: demo_atspi_test.sh PROGRAM [--orca LOG [MODE]]. Exits 77 (skipped) when a tool
# is missing, or when another Orca of this user runs.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh" # use_work_dir, start_xvfb, start_atspi
program=$1
orca_log=
orca_mode=
if [[ ${2:-} == --orca ]]; then
  orca_log=$3
  orca_mode=${4:-one-cell}
  [[ $orca_mode == one-cell || $orca_mode == full-row ]] ||
    { echo "FAIL: the Orca mode is one-cell or full-row, saw '$orca_mode'"; exit 1; }
fi
python=/usr/bin/python3 # Debian's, which has pyatspi
tools=(Xvfb xdotool dbus-daemon dbus-send "$python")
[[ -z $orca_log ]] || tools+=(orca)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: pyatspi is not installed"; exit 77; }

use_work_dir # $work, and a trap that stops $program_pid and $xvfb_pid, then removes $work
atspi_pids=()
orca_pid=
# Stops the program and Orca (keeping its log), then the buses and the X server, each
# group at once.
stop_all() {
  stop_processes "$program_pid" "$orca_pid"
  [[ -z $orca_log || ! -f $work/orca.log ]] || cp -- "$work/orca.log" "$orca_log"
  stop_processes "${atspi_pids[@]}" "$xvfb_pid"
  rm -rf -- "$work"
}
trap stop_all EXIT

use_runtime_dir
start_xvfb "$work" 800x600 || { echo "FAIL: Xvfb did not start"; exit 1; }
start_atspi "$work" || { echo "FAIL: the accessibility bus did not start"; exit 1; }
export LC_ALL=C.UTF-8
if [[ -n $orca_log ]]; then
  # A screen reader runs before the programs it reads; it logs when it is ready. Its
  # log holds what it says with speech off too: no speech server, no sound card needed.
  # It writes the log through a terminal (script's), which gets each line at once.
  mkdir -p "$work/home"
  # Orca's one preference that matters here: "Speak full row in GUI tables" (on by default).
  full_row=false
  [[ $orca_mode != full-row ]] || full_row=true
  printf '{"general": {"readFullRowInGUITable": %s}, "profiles": {"default": {"profile": %s,
    "readFullRowInGUITable": %s}}, "pronunciations": {}, "keybindings": {}}\n' \
    "$full_row" '["Default", "default"]' "$full_row" >"$work/home/user-settings.conf"
  # (Not --replace: that kills every Orca of this user, the user's own screen reader too.)
  HOME=$work/home script -qfec "orca --disable speech --disable braille \
    --user-prefs $work/home --debug-file=/dev/tty" "$work/orca.log" </dev/null >/dev/null 2>&1 &
  orca_pid=$!
  for _ in {1..300}; do
    grep -q "ORCA: Starting registry" "$work/orca.log" 2>/dev/null && break
    if grep -q "Another screen reader process is already running" "$work/orca.log" 2>/dev/null; then
      echo "SKIP: another Orca runs for this user, and one Orca at a time may run"
      exit 77
    fi
    sleep 0.1
  done
  grep -q "ORCA: Starting registry" "$work/orca.log" 2>/dev/null ||
    { echo "FAIL: Orca did not start"; tail -n 30 -- "$work/orca.log"; exit 1; }
fi
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset QT_SCALE_FACTOR
"$program" >"$work/demo.log" 2>&1 &
program_pid=$!

status=0
if [[ -n $orca_log ]]; then
  "$python" "$(dirname "${BASH_SOURCE[0]}")/demo_orca_test.py" "$work/orca.log" "$orca_mode" ||
    status=$?
else
  "$python" "$(dirname "${BASH_SOURCE[0]}")/demo_atspi_test.py" || status=$?
fi
if ((status != 0)); then
  echo "program output:"
  cat -- "$work/demo.log"
fi
exit "$status"
