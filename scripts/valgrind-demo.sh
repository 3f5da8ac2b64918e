#!/usr/bin/env bash
# Runs the demo program under valgrind (memcheck, --leak-check=full) in a private
# Xvfb server, clicks a day of the calendar and then Ok, and reports what valgrind
# found. Passes when valgrind reports no error: no invalid read or write, no use of
# an uninitialised value, no definite or possible leak. Suppressions cover system
# libraries only, each explained in scripts/valgrind.supp.
#
#   scripts/valgrind-demo.sh
#
# The demo is built without sanitizers, with debug information, in build-valgrind/.
# The full valgrind log goes to build-valgrind/valgrind-demo.log.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$DAYVANE_ROOT"

bash scripts/install-deps.sh
build=$DAYVANE_ROOT/build-valgrind
configure_build "$build" Debug -DDAYVANE_SANITIZE=OFF -DDAYVANE_BENCH=OFF
cmake --build "$build" --target dayvanedemo
program=$build/demo/dayvanedemo
log=$build/valgrind-demo.log
start=$SECONDS

use_work_dir
fail() {
  echo "valgrind-demo.sh: FAILED: $*" >&2
  [[ ! -s $work/demo.log ]] || { echo "program output:" >&2; cat "$work/demo.log" >&2; }
  exit 1
}

start_xvfb "$work" 800x600 || fail "Xvfb did not start"
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8

# Errors exit with 99; the program itself exits with 0 after Ok.
valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,possible \
  --errors-for-leak-kinds=definite,possible --track-origins=yes --num-callers=40 \
  --suppressions="$DAYVANE_ROOT/scripts/valgrind.supp" --gen-suppressions=all \
  --child-silent-after-fork=yes -s \
  --error-exitcode=99 --log-file="$log" "$program" >"$work/demo.log" 2>&1 &
program_pid=$!

# Under valgrind the window takes a while.
window=$(timeout 300 xdotool search --sync --onlyvisible --name '^Demo$' | head -n1) ||
  fail "no window titled Demo within 300 s"
timeout 30 xdotool windowfocus --sync "$window" || fail "the Demo window took no focus"
sleep 2

# A day: the calendar sits at (4, 4) of the form; (60, 80) lies on a day of its grid.
# The demo writes the selected date into its edit box; read it through the clipboard.
xdotool mousemove --window "$window" 64 84 click 1
sleep 2
marker="(nothing copied)"
printf '%s' "$marker" | xclip -selection clipboard -i >/dev/null 2>&1
xdotool mousemove --window "$window" 196 70 click 1 key ctrl+a ctrl+c
text=$marker
for _ in {1..300}; do
  text=$(xclip -o -selection clipboard 2>/dev/null) || text=$marker
  [[ $text == "$marker" ]] || break
  sleep 0.1
done
[[ $text =~ ^[0-9]{1,2}/[0-9]{1,2}/[0-9]{4}$ ]] ||
  fail "expected the clicked date in the edit box, saw '$text'"
echo "valgrind-demo.sh: the click selected $text"
# Ok: 75 x 25 at (165, 128) of the form.
xdotool mousemove --window "$window" 200 140 click 1
for _ in {1..1200}; do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program still runs 120 s after Ok"
status=0
wait "$program_pid" || status=$?
program_pid=

echo "valgrind-demo.sh: $((SECONDS - start)) s, exit status $status, log $log"
grep -E '^==[0-9]+== +(ERROR SUMMARY|(definitely|indirectly|possibly) lost|still reachable|suppressed:)|used_suppression' "$log" || true
case $status in
0) echo "valgrind-demo.sh: no errors and no leaks from the program" ;;
99) fail "valgrind reported errors; see $log" ;;
*) fail "the program exited with $status; see $log" ;;
esac
