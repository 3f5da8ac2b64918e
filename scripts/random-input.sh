#!/usr/bin/env bash
# The long run of the random-input test: random real Qt events and property
# writes sent to the calendar, its date state checked after every step.
#
#   scripts/random-input.sh [SEED] [STEPS]
#
# SEED defaults to a new one from the clock, STEPS to 100000. The run uses the
# sanitizer build in build-asan/ (set DAYVANE_RANDOM_BUILD=build for the
# normal build instead). A failure prints the seed, the step and the steps
# before it; the same seed and count replay it exactly.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$DAYVANE_ROOT"

seed=${1:-$(date +%s)}
steps=${2:-100000}
which=${DAYVANE_RANDOM_BUILD:-build-asan}
dir=$DAYVANE_ROOT/$which

case $which in
build-asan)
  [[ -f $dir/CMakeCache.txt ]] ||
    configure_build "$dir" "${SANITIZER_BUILD[@]}" -DDAYVANE_WERROR=ON
  # As scripts/test.sh runs the sanitizer build.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
  export LSAN_OPTIONS=suppressions=$DAYVANE_ROOT/scripts/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ;;
build)
  [[ -f $dir/CMakeCache.txt ]] || configure_build "$dir" "${NORMAL_BUILD[@]}" -DDAYVANE_WERROR=ON
  ;;
*)
  echo "random-input.sh: DAYVANE_RANDOM_BUILD is build-asan or build, not '$which'" >&2
  exit 2
  ;;
esac
cmake --build "$dir" --target dayvane_tests

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
echo "random-input.sh: seed $seed, $steps steps, $which"
start=$SECONDS
status=0
# Qt's offscreen platform says so each time the hint window is raised.
DAYVANE_RANDOM_SEED=$seed DAYVANE_RANDOM_STEPS=$steps \
  "$dir/tests/dayvane_tests" --gtest_filter='RandomInputTest.*' 2>&1 |
  grep -v '^This plugin does not support raise()$' || status=${PIPESTATUS[0]}
echo "random-input.sh: $((SECONDS - start)) s, exit status $status"
exit "$status"
