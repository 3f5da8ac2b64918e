#!/usr/bin/env bash
# Installs the dependencies, then builds the project and runs the whole test suite
# in two builds:
#   build/       normal build (Release, -O3; GCC)
#   build-asan/  AddressSanitizer + UndefinedBehaviorSanitizer build (Debug; clang)
# The sanitizer build and its tests run in the background from the start, at a lower
# priority; the normal build's tests, many of which wait on X servers, timers and Orca,
# leave it most of the processor. Its output follows the normal build's.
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
# Three tests per core: many of them spend much of their time waiting (the Xvfb tests
# on the X server and the hint timers, the package test on CMake; ctest starts those
# first), and the short ones fill the cores meanwhile.
jobs=$(($(nproc) * 3))

# run_suite NAME DIR BUILD_TYPE [CMAKE_ARGS...]
# Configures, builds and tests DIR with the VAR=value settings in SUITE_ENV added to
# the environment, leaving out the tests labelled "ci" (.ci/run runs those). Writes
# the outcome, the passed and the failed count to DIR/test-sh.result.
run_suite() {
  local name=$1 dir=$2 status=0 summary t0=$SECONDS result_passed=0 result_failed=0
  local result_outcome=
  shift 2
  mkdir -p -- "$dir"
  rm -f -- "$dir/test-sh.result"
  echo
  echo "================ [$(elapsed)] $name ($1): configure and build ================"
  if ! configure_build "$dir" "$@"; then
    result_outcome="configure failed  [$((SECONDS - t0)) s]"
  elif ! env "${SUITE_ENV[@]}" cmake --build "$dir"; then
    result_outcome="build failed  [$((SECONDS - t0)) s]"
  fi
  if [[ -n $result_outcome ]]; then
    declare -p result_outcome result_passed result_failed >"$dir/test-sh.result"
    return 1
  fi

  echo
  echo "================ [$(elapsed)] $name: tests ================"
  rm -f -- "$dir/Testing/Temporary/LastTest.log"
  env "${SUITE_ENV[@]}" ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 300 \
    --label-exclude '^ci$' --no-tests=error 2>&1 | tee "$dir/ctest-output.log" || status=$?
  ((status == 0)) || echo "test.sh: ctest failed in $dir (exit status $status)" >&2

  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' \
    "$dir/ctest-output.log" | tail -n 1 || true)
  if [[ $summary =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    result_failed=${BASH_REMATCH[1]}
    result_passed=$((BASH_REMATCH[2] - BASH_REMATCH[1]))
  fi
  result_outcome=${summary:-"no test summary (ctest exited with $status)"}

  # A sanitizer report from a test that still passed (from a child process,
  # say) fails the run too; ctest keeps every test's output in LastTest.log.
  local last_log=$dir/Testing/Temporary/LastTest.log
  if [[ -f $last_log ]] && grep -qE "$SANITIZER_REPORT" "$last_log"; then
    echo "test.sh: sanitizer report(s) in $last_log:" >&2
    awk -v re="$SANITIZER_REPORT" '
      /^[0-9]+\/[0-9]+ Test: / { test = $3 }
      $0 ~ re && n++ < 20 { printf "  [%s] line %d: %s\n", test, NR, $0 }
    ' "$last_log" >&2
    result_outcome+="; sanitizer report(s) in $last_log"
    status=1
  fi
  result_outcome+="  [$((SECONDS - t0)) s]"
  declare -p result_outcome result_passed result_failed >"$dir/test-sh.result"
  return "$status"
}

echo "test.sh: builds and tests build/ (Release), and meanwhile build-asan/ (sanitizers), whose"
echo "test.sh: output follows. The first run takes about 4 minutes on a quiet 2-core machine,"
echo "test.sh: later ones about 2, mostly the tests. Ninja's lines show [done/total seconds"
echo "test.sh: since the build began]."
# (The log is kept outside build-asan/, which configure_build may start afresh.)
asan_log=$(mktemp "${TMPDIR:-/tmp}/dayvane-test-asan.XXXXXX")
(
  renice -n 5 -p "$BASHPID" >/dev/null # what this starts inherits it
  SUITE_ENV=("${SANITIZER_ENV[@]}")
  run_suite build-asan "$DAYVANE_ROOT/build-asan" "${SANITIZER_BUILD[@]}" -DDAYVANE_WERROR=ON
) >"$asan_log" 2>&1 &
asan_pid=$!
# An interrupted run stops the background one too (it ignores Ctrl+C, as background
# commands of a script do).
trap '[[ -z $asan_pid ]] || { pkill -TERM -P "$asan_pid"; kill -TERM "$asan_pid"; } 2>/dev/null' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
echo "test.sh: until then, the sanitizer build's output goes to $asan_log"

failed=0
SUITE_ENV=()
run_suite build "$DAYVANE_ROOT/build" "${NORMAL_BUILD[@]}" -DDAYVANE_WERROR=ON || failed=1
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
