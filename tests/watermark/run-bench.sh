#!/bin/sh
# Builds and runs the watermark engine's benchmark: prints the time to add many large photos
# and the time and peak memory of a batch. Arguments: photos to add (200), photos in the batch (10).
set -e
build="${BUILD_DIR:-$(dirname "$0")/../../build-engine}"
cmake --build "$build" --target bench_watermark
"$build/tests/watermark/bench_watermark" "$@"
