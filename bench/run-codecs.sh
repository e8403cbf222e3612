#!/usr/bin/env bash
# Loading and saving speed of the codec layer on real photos, beside the command-line tools a
# user would otherwise reach for (ImageMagick, libvips) doing the same JPEG round trip.
#
#   bench/run-codecs.sh [photos per class]      (default 5; CORPUS=... to use another corpus)
#
# Builds bench_codecs in build-bench/, makes the corpus with ../shared/bench/make_corpus.sh
# (beside the checkout; MAKE_CORPUS=... for another) when it is missing, and prints median
# milliseconds per photo and the peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
N=${1:-5}
CORPUS=${CORPUS:-/tmp/tessary-corpus}
BUILD=${BUILD:-build-bench}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

# The corpus script lives beside the checkout, as the test data does; MAKE_CORPUS names another.
MAKE_CORPUS=${MAKE_CORPUS:-../shared/bench/make_corpus.sh}
if [ ! -f "$CORPUS/manifest.tsv" ]; then
  [ -f "$MAKE_CORPUS" ] || {
    echo "run-codecs: no corpus script at $MAKE_CORPUS (set MAKE_CORPUS)" >&2
    exit 2
  }
  CORPUS="$CORPUS" bash "$MAKE_CORPUS" >&2
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARY_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j2 --target bench_codecs >/dev/null

echo "== Tessary codec layer (median per photo; load1/8 = load with a 100x80 size hint)"
"$BUILD/bench/bench_codecs" "$CORPUS" "$N" "$OUT" | tee "$OUT/ours.txt"

median() { sort -n | awk '{a[NR]=$1} END {print (NR ? a[int((NR+1)/2)] : 0)}'; }
ms() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N); echo $(((e - s) / 1000000)); }

echo "== JPEG round trip (load, then save at quality 80), median ms per photo"
printf '%-6s %10s %12s %8s\n' class tessary imagemagick vips
for cls in 12mp 24mp; do
  mapfile -t photos < <(ls "$CORPUS/$cls"/*.jpg | head -n "$N")
  [ ${#photos[@]} -gt 0 ] || continue
  ours=$(awk -v c="$cls" '$1 == c {print $3 + $6}' "$OUT/ours.txt")
  im=$(for p in "${photos[@]}"; do ms /usr/bin/convert "$p" -quality 80 "$OUT/im.jpg"; done | median)
  vi=$(for p in "${photos[@]}"; do ms vips copy "$p" "$OUT/vips.jpg[Q=80]"; done | median)
  printf '%-6s %10s %12s %8s\n' "$cls" "$ours" "$im" "$vi"
done

echo "== Against libjpeg-turbo's own tools on the same files (median ms per photo; goal: ratio <= 1.15)"
printf '%-6s %9s %9s %7s %9s %9s %7s\n' class load djpeg ratio save cjpeg ratio
for cls in 12mp 24mp; do
  mapfile -t photos < <(ls "$CORPUS/$cls"/*.jpg | head -n "$N")
  [ ${#photos[@]} -gt 0 ] || continue
  load=$(awk -v c="$cls" '$1 == c {print $3}' "$OUT/ours.txt")
  save=$(awk -v c="$cls" '$1 == c {print $6}' "$OUT/ours.txt")
  dj=$(for p in "${photos[@]}"; do ms djpeg -outfile "$OUT/d.ppm" "$p"; done | median)
  cj=$(for p in "${photos[@]}"; do djpeg -outfile "$OUT/c.ppm" "$p"; ms cjpeg -quality 80 -outfile "$OUT/c.jpg" "$OUT/c.ppm"; done | median)
  awk -v c="$cls" -v l="$load" -v d="$dj" -v s="$save" -v j="$cj" \
    'BEGIN {printf "%-6s %9.1f %9d %7.2f %9.1f %9d %7.2f\n", c, l, d, l / d, s, j, s / j}'
done
