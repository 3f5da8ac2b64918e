#!/usr/bin/env bash
# Builds the stored-form fuzz targets with clang (libFuzzer, ASan, UBSan) in
# build-fuzz/ and runs one of them on a single core for a given time.
#
#   scripts/fuzz.sh [SECONDS] [TARGET]
#     SECONDS  how long to fuzz (default 600)
#     TARGET   realforms_fuzz (default): the real classes, the demo's form among them
#              formreader_fuzz: the parser and loader with stand-in classes
#
# It starts from the seed corpus tests/fuzz/corpus/ (and the reader's sample forms
# in tests/fuzz/corpus-reader/, when present) and keeps what it learns in
# build-fuzz/corpus-TARGET/. A crash, hang or sanitizer report stops the run and
# leaves the input in build-fuzz/findings/; once fixed, copy it into
# tests/fuzz/corpus/ so that the corpus test replays it for good.
# Extra arguments after TARGET go to libFuzzer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$DAYVANE_ROOT"

seconds=${1:-600}
target=${2:-realforms_fuzz}
shift $(($# < 2 ? $# : 2))

bash scripts/install-deps.sh

build=$DAYVANE_ROOT/build-fuzz
CC=clang CXX=clang++ configure_build "$build" RelWithDebInfo -DDAYVANE_BENCH=OFF
cmake --build "$build" --target "$target" -j 2

work=$build/corpus-$target
findings=$build/findings
mkdir -p "$work" "$findings"
seeds=("$DAYVANE_ROOT/tests/fuzz/corpus")
[[ -d $DAYVANE_ROOT/tests/fuzz/corpus-reader ]] && seeds+=("$DAYVANE_ROOT/tests/fuzz/corpus-reader")

export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$DAYVANE_ROOT/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if command -v llvm-symbolizer-14 >/dev/null; then
  export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer-14)
fi

echo "fuzz.sh: $target for $seconds s; new inputs in $work, findings in $findings"
# One process on one core (-jobs/-workers left at 1); a paint that takes over 10 s is a hang.
exec "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=3072 \
  -max_len=16384 -dict="$DAYVANE_ROOT/tests/fuzz/forms.dict" -print_final_stats=1 \
  -artifact_prefix="$findings/" "$@" "$work" "${seeds[@]}"
