#!/usr/bin/env bash
# Installs the dependencies, then builds the project and runs every test, in two builds:
#   build/       normal build (Release, -O3; GCC): the demo and the libraries it uses;
#                the demo under Xvfb (its pictures, its hint timing), Orca's reading
#                of it, the check of the includes
#   build-asan/  AddressSanitizer + UndefinedBehaviorSanitizer build (Debug; clang):
#                everything; the test programs' tests (the calendar's, the Designer
#                plugin's), the reading of the demo through the accessibility bus
# CI (.ci/run) builds everything in both, and runs these tests in the other build too,
# and the package test in both.
# The sanitizer build and its tests run in the background from the start, at a lower
# priority; its output follows the normal build's. In each build the demo is built
# first, and the end-to-end tests that drive it (tests/e2e: X servers, hint timers,
# Orca, mostly waiting) run beside the rest of the build and the other tests; in the
# normal build they keep the normal priority, and the rest of it gets the lower one.
# A failing test, a sanitizer report or a build error makes it exit non-zero.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$DAYVANE_ROOT"
start=$SECONDS

bash scripts/install-deps.sh
for tool in cmake ninja ctest clang++ xvfb-run Xvfb xauth; do
  if ! command -v "$tool" >/dev/null; then
    echo "test.sh: '$tool' is missing after installing the dependencies" >&2
    exit 1
  fi
done

# Tests run on Qt's offscreen platform unless a test chooses otherwise.
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
use_runtime_dir
# Two tests per core: many of them spend much of their time waiting (on X servers, the
# hint timers, Orca, CMake; ctest starts those first), and the short ones fill the cores
# meanwhile. More only makes each test slower.
jobs=$(($(nproc) * 2))

# run_ctest NICENESS DIR LOG [CTEST_ARGS...]: DIR's tests, with the VAR=value settings
# in SUITE_ENV added to the environment, NICENESS lower in priority than this shell; the
# output goes to LOG too.
run_ctest() {
  local niceness=$1 dir=$2 log=$3
  shift 3
  rm -f -- "$dir/Testing/Temporary/LastTest.log"
  env "${SUITE_ENV[@]}" nice -n "$niceness" ctest --test-dir "$dir" --output-on-failure \
    -j"$jobs" --timeout 300 --no-tests=error "$@" 2>&1 | tee -- "$log"
}

# run_suite NAME NICENESS DIR TARGETS LEFT_OUT BUILD_TYPE [CMAKE_ARGS...]
# Configures DIR and builds the demo, then runs the end-to-end tests on it (tests/e2e)
# in the background while it builds the rest of TARGETS (a space-separated list, or
# "all") and runs the other tests but those with a label LEFT_OUT matches, the rest
# NICENESS lower in priority. SUITE_ENV's VAR=value settings are added to the
# environment of each build and test. Leaves out the tests labelled "ci" (.ci/run runs
# those). Writes the outcome, the passed and the failed count to DIR/test-sh.result.
run_suite() {
  local name=$1 niceness=$2 dir=$3 status=0 t0=$SECONDS log summary last_log
  local targets left_out=$5 result_outcome='' result_passed=0 result_failed=0
  read -ra targets <<<"$4"
  shift 5
  mkdir -p -- "$dir"
  rm -f -- "$dir/test-sh.result" "$dir/ctest-output.log" "$dir/e2e-output.log"
  echo
  echo "================ [$(elapsed)] $name ($1): configure, and build the demo ================"
  if ! configure_build "$dir" "$@"; then
    result_outcome="configure failed"
  elif ! env "${SUITE_ENV[@]}" cmake --build "$dir" --target dayvanedemo; then
    result_outcome="build failed"
  else
    echo
    echo "================ [$(elapsed)] $name: the end-to-end tests (their output comes after the other tests'), and the rest of the build ================"
    # (The end-to-end tests keep this shell's priority: they time the demo's hints.)
    run_ctest 0 "$dir/tests/e2e" "$dir/e2e-output.log" --label-exclude '^ci$' >/dev/null &
    e2e_pid=$!
    if ! env "${SUITE_ENV[@]}" nice -n "$niceness" cmake --build "$dir" --target "${targets[@]}"; then
      result_outcome="build failed"
    else
      echo
      echo "================ [$(elapsed)] $name: tests ================"
      run_ctest "$niceness" "$dir" "$dir/ctest-output.log" --label-exclude "$left_out" ||
        status=$?
    fi
    wait "$e2e_pid" || status=1
    e2e_pid=
    echo
    echo "================ [$(elapsed)] $name: the end-to-end tests ================"
    cat -- "$dir/e2e-output.log"
  fi
  if [[ -n $result_outcome ]]; then
    result_outcome+="  [$((SECONDS - t0)) s]"
    declare -p result_outcome result_passed result_failed >"$dir/test-sh.result"
    return 1
  fi
  ((status == 0)) || echo "test.sh: ctest failed in $dir" >&2

  for log in "$dir/ctest-output.log" "$dir/e2e-output.log"; do
    summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" |
      tail -n 1 || true)
    if [[ $summary =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
      result_failed=$((result_failed + BASH_REMATCH[1]))
      result_passed=$((result_passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
    else
      result_outcome+="no test summary in $log; "
      status=1
    fi
  done
  ((result_failed == 0)) || status=1
  result_outcome+="$result_passed tests passed, $result_failed failed"

  # A sanitizer report from a test that still passed (from a child process,
  # say) fails the run too; ctest keeps every test's output in LastTest.log.
  for last_log in "$dir/Testing/Temporary/LastTest.log" "$dir/tests/e2e/Testing/Temporary/LastTest.log"; do
    if [[ -f $last_log ]] && grep -qE "$SANITIZER_REPORT" "$last_log"; then
      echo "test.sh: sanitizer report(s) in $last_log:" >&2
      awk -v re="$SANITIZER_REPORT" '
        /^[0-9]+\/[0-9]+ Test: / { test = $3 }
        $0 ~ re && n++ < 20 { printf "  [%s] line %d: %s\n", test, NR, $0 }
      ' "$last_log" >&2
      result_outcome+="; sanitizer report(s) in $last_log"
      status=1
    fi
  done
  result_outcome+="  [$((SECONDS - t0)) s]"
  declare -p result_outcome result_passed result_failed >"$dir/test-sh.result"
  return "$status"
}

echo "test.sh: builds and tests build/ (Release), and meanwhile build-asan/ (sanitizers), whose"
echo "test.sh: output follows. The first run takes about 2 1/2 minutes on a quiet 2-core"
echo "test.sh: machine, later ones about 1 1/2, mostly the end-to-end tests. Ninja's lines show"
echo "test.sh: [done/total seconds since the build began]."
# (The log is kept outside build-asan/, which configure_build may start afresh.)
asan_log=$(mktemp "${TMPDIR:-/tmp}/dayvane-test-asan.XXXXXX")
(
  renice -n 5 -p "$BASHPID" >/dev/null # what this starts inherits it
  SUITE_ENV=("${SANITIZER_ENV[@]}")
  # One test per core: each sanitized process beside another costs more processor time.
  jobs=$(nproc)
  run_suite build-asan 0 "$DAYVANE_ROOT/build-asan" all '^(ci|e2e)$' "${SANITIZER_BUILD[@]}" \
    -DDAYVANE_WERROR=ON
) >"$asan_log" 2>&1 &
asan_pid=$!
# An interrupted run stops the background ones too (they ignore Ctrl+C, as background
# commands of a script do): the sanitizer build and the end-to-end tests, with what they
# started.
e2e_pid=
# shellcheck disable=SC2317 # called from the trap below
stop_tree() {
  local child
  for child in $(pgrep -P "$1"); do stop_tree "$child"; done
  kill -TERM "$1" 2>/dev/null || true
}
# shellcheck disable=SC2317 # called from the trap below
stop_background() {
  local pid
  for pid in $asan_pid $e2e_pid; do stop_tree "$pid"; done
}
trap stop_background EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
echo "test.sh: until then, the sanitizer build's output goes to $asan_log"

failed=0
SUITE_ENV=()
# The normal build makes what the end-to-end tests drive, the demo, and runs them, and
# the tests that need no program; the test programs' tests (label "unit") run under the
# sanitizers, and in both builds in CI. The demo and the end-to-end tests keep this
# shell's priority; the rest gets the sanitizer build's.
run_suite build 5 "$DAYVANE_ROOT/build" dayvanedemo '^(ci|e2e|unit)$' "${NORMAL_BUILD[@]}" \
  -DDAYVANE_WERROR=ON || failed=1
wait "$asan_pid" || failed=1
asan_pid=
cat -- "$asan_log"
if [[ -d $DAYVANE_ROOT/build-asan ]]; then mv -- "$asan_log" "$DAYVANE_ROOT/build-asan/test-sh.log"; else rm -f -- "$asan_log"; fi

echo
echo "================ [$(elapsed)] summary ($((SECONDS - start)) s) ================"
total_passed=0
total_failed=0
for name in build build-asan; do
  result_outcome="not run" result_passed=0 result_failed=0
  # shellcheck disable=SC1090 # written by run_suite
  [[ ! -f $DAYVANE_ROOT/$name/test-sh.result ]] || source "$DAYVANE_ROOT/$name/test-sh.result"
  printf '%-11s %s\n' "$name:" "$result_outcome"
  total_passed=$((total_passed + result_passed))
  total_failed=$((total_failed + result_failed))
done
if ((failed)); then
  echo "test.sh: FAILED"
else
  echo "test.sh: all tests passed in both builds"
fi
echo "total: $total_passed passed, $total_failed failed"
exit "$failed"
