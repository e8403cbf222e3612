#!/usr/bin/env bash
# How fast the window's photo list lists 100 photos of 24 megapixels, and how responsive it
# stays meanwhile.
#
#   bench/run-photo-list.sh [count] [runs]      (default 100 and 3; CORPUS=... for another corpus)
#
# Builds bench_photo_list in build-bench/ and makes the corpus with
# ../shared/bench/make_corpus.sh when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
COUNT=${1:-100}
RUNS=${2:-3}
CORPUS=${CORPUS:-/tmp/tessary-corpus}
BUILD=${BUILD:-build-bench}

if [ ! -f "$CORPUS/manifest.tsv" ]; then
  CORPUS="$CORPUS" bash ../shared/bench/make_corpus.sh >&2
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARY_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j2 --target bench_photo_list >/dev/null

# The first run reads the files from disk, the others from the page cache.
"$BUILD/bench/bench_photo_list" "$CORPUS/24mp" "$COUNT" "$RUNS"
