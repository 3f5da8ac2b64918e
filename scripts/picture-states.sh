#!/usr/bin/env bash
# Writes every picture state of the calendar (tests/picture_states_test.cpp) from a
# build's test program into a folder, at scales 1 and 2, so that two builds can be
# compared byte for byte:
#   bash scripts/picture-states.sh build /tmp/after
#   diff -r /tmp/before /tmp/after && echo identical
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build=${1:?build folder}
out=${2:?output folder}
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
use_runtime_dir
for scale in 1 2; do
  mkdir -p "$out/$scale"
  QT_SCALE_FACTOR=$scale DAYVANE_PICTURE_DIR=$(cd "$out/$scale" && pwd) \
    "$build/tests/dayvane_tests" --gtest_filter='PictureStates.*' >/dev/null
done
echo "$(find "$out" -name '*.png' | wc -l) pictures in $out"
