#!/usr/bin/env bash
# Writes the README's pictures of the calendar widget (tests/dayvane_widget_look_test.cpp,
# DayvaneTest.Screenshots) from a build's test program, at 1x and 1.5x:
#   bash scripts/screenshots.sh build pictures
# Each picture is named after its look and its scale in tenths: light-10.png, dark-15.png.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build=${1:?build folder}
out=${2:?output folder}
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
use_runtime_dir
for scale in 1 1.5; do
  QT_SCALE_FACTOR=$scale DAYVANE_SCREENSHOT_SCALE=$(awk -v s="$scale" 'BEGIN { print s * 10 }') \
    DAYVANE_SCREENSHOT_DIR=$(cd "$out" && pwd) \
    "$build/tests/dayvane_tests" --gtest_filter='DayvaneTest.Screenshots' >/dev/null
done
ls "$out"/*-1[05].png
