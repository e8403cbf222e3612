#!/bin/sh
# Builds and runs the preview benchmark: the time from the end of the preview delay to the
# picture on the screen, for a newly selected photo and for a changed watermark value.
# Arguments: JPEG photos (default: three synthetic 24-megapixel photos).
set -e
build="${BUILD_DIR:-$(dirname "$0")/../../build}"
cmake --build "$build" --target bench_preview
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/tests/app_panel/bench_preview" "$@"
