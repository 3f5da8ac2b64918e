#!/usr/bin/env bash
# Installs the dependencies, then builds the project and runs the whole test
# suite twice:
#   build/       normal build (Release, -O3)
#   build-asan/  AddressSanitizer + UndefinedBehaviorSanitizer build (Debug)
# A failing test, a sanitizer report or a build error makes it exit non-zero.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$DAYVANE_ROOT"
start=$SECONDS

bash scripts/install-deps.sh
for tool in cmake ninja ctest xvfb-run Xvfb xauth; do
  if ! command -v "$tool" >/dev/null; then
    echo "test.sh: '$tool' is missing after installing the dependencies" >&2
    exit 1
  fi
done

# Tests run on Qt's offscreen platform unless a test chooses otherwise.
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
use_runtime_dir
# Three tests per core: many of them spend much of their time waiting (the Xvfb tests
# on the X server and the hint timers, the package test on CMake; ctest starts those
# first), and the short ones fill the cores meanwhile.
jobs=$(($(nproc) * 3))

# Sanitizer settings. They apply while building too, because test discovery
# runs each test program right after linking it. (No strict_string_checks:
# libxkbcommon-x11 hands strndup buffers without a terminator, legitimately.)
SANITIZER_ENV=(
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
  "LSAN_OPTIONS=suppressions=$DAYVANE_ROOT/scripts/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
)
# Lines that only a sanitizer report prints.
SANITIZER_REPORT='ERROR: (Address|Leak)Sanitizer|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer|: runtime error: '

declare -A outcome
total_passed=0
total_failed=0

# run_suite NAME DIR BUILD_TYPE [CMAKE_ARGS...]
# Builds and tests with the VAR=value settings in SUITE_ENV added to the environment.
run_suite() {
  local name=$1 dir=$2 status=0 summary t0=$SECONDS
  shift 2
  echo
  echo "================ [$(elapsed)] $name ($1): configure and build ================"
  if ! configure_build "$dir" "$@"; then
    outcome[$name]="configure failed  [$((SECONDS - t0)) s]"
    return 1
  fi
  if ! env "${SUITE_ENV[@]}" cmake --build "$dir"; then
    outcome[$name]="build failed  [$((SECONDS - t0)) s]"
    return 1
  fi

  echo
  echo "================ [$(elapsed)] $name: tests ================"
  rm -f -- "$dir/Testing/Temporary/LastTest.log"
  env "${SUITE_ENV[@]}" ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 300 \
    --no-tests=error 2>&1 | tee "$dir/ctest-output.log" || status=$?
  ((status == 0)) || echo "test.sh: ctest failed in $dir (exit status $status)" >&2

  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' \
    "$dir/ctest-output.log" | tail -n 1 || true)
  if [[ $summary =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    total_failed=$((total_failed + BASH_REMATCH[1]))
    total_passed=$((total_passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
  fi
  outcome[$name]=${summary:-"no test summary (ctest exited with $status)"}

  # A sanitizer report from a test that still passed (from a child process,
  # say) fails the run too; ctest keeps every test's output in LastTest.log.
  local last_log=$dir/Testing/Temporary/LastTest.log
  if [[ -f $last_log ]] && grep -qE "$SANITIZER_REPORT" "$last_log"; then
    echo "test.sh: sanitizer report(s) in $last_log:" >&2
    awk -v re="$SANITIZER_REPORT" '
      /^[0-9]+\/[0-9]+ Test: / { test = $3 }
      $0 ~ re && n++ < 20 { printf "  [%s] line %d: %s\n", test, NR, $0 }
    ' "$last_log" >&2
    outcome[$name]+="; sanitizer report(s) in $last_log"
    status=1
  fi
  outcome[$name]+="  [$((SECONDS - t0)) s]"
  return "$status"
}

echo "test.sh: builds and tests build/ (Release), then build-asan/ (sanitizers). The first"
echo "test.sh: run takes about 6 minutes on a quiet 2-core machine, later ones a few minutes,"
echo "test.sh: mostly the tests. Ninja's lines show [done/total seconds since the build began]."
failed=0
SUITE_ENV=()
run_suite build "$DAYVANE_ROOT/build" "${NORMAL_BUILD[@]}" -DDAYVANE_WERROR=ON || failed=1
SUITE_ENV=("${SANITIZER_ENV[@]}")
run_suite build-asan "$DAYVANE_ROOT/build-asan" "${SANITIZER_BUILD[@]}" -DDAYVANE_WERROR=ON || failed=1

echo
echo "================ [$(elapsed)] summary ($((SECONDS - start)) s) ================"
for name in build build-asan; do
  printf '%-11s %s\n' "$name:" "${outcome[$name]:-not run}"
done
if ((failed)); then
  echo "test.sh: FAILED"
else
  echo "test.sh: all tests passed in both builds"
fi
echo "total: $total_passed passed, $total_failed failed"
exit "$failed"
