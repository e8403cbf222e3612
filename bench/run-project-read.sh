#!/usr/bin/env bash
# How long tessary-cli takes to read a large project: projects of 5 000, 20 000 and 100 000
# photo lines, timed from the start of `tessary-cli apply` to its end. The first line names one
# small real photo, every other line a photo that does not exist, so the run itself is one
# photo and the time is the reading, the existence checks and the summary.
#
#   bench/run-project-read.sh [line count...]     (default 5000 20000 100000; REPEAT=3)
#
# Builds tessary-cli in build-bench/ (BUILD=... for another folder; CLI=... times a program
# built elsewhere, unbuilt). The settings store and the data folder are private to the run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
REPEAT=${REPEAT:-3}
[ $# -gt 0 ] || set -- 5000 20000 100000

if [ -z "${CLI:-}" ]; then
  if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARY_BUILD_TESTS=OFF >/dev/null
  fi
  cmake --build "$BUILD" -j2 --target tessary-cli >/dev/null
  CLI="$BUILD/cli/tessary-cli"
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home/config" "$WORK/home/data" "$WORK/out"

# A 32 x 32 grey photo and an 8 x 8 red logo, as PNG.
python3 - "$WORK" <<'PY'
import struct, sys, zlib
def png(path, size, rgb):
    row = b"\0" + bytes(rgb) * size
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(row * size)) + chunk(b"IEND", b""))
png(sys.argv[1] + "/photo.png", 32, (128, 128, 128))
png(sys.argv[1] + "/logo.png", 8, (255, 0, 0))
PY

make_project() {  # lines, file
  python3 - "$WORK" "$1" "$2" <<'PY'
import sys
work, lines, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
with open(path, "w") as f:
    f.write("[IMAGES]\nImageCount=%d\n0=%s/photo.png\n" % (lines - 1, work))
    for i in range(1, lines):
        f.write("%d=%s/gone/photo%06d.jpg\n" % (i, work, i))
    f.write("[SETTINGS]\nWTTypeUse=1\nImageFile=%s/logo.png\nWTSize=2\nWTSaveTo=%s/out\n"
            "WTSaveParam=1\nWTType=0\n" % (work, work))
PY
}

best_of() {  # project
  local best=""
  for _ in $(seq "$REPEAT"); do
    rm -f "$WORK"/out/*
    local start end
    start=$(date +%s.%N)
    XDG_CONFIG_HOME="$WORK/home/config" XDG_DATA_HOME="$WORK/home/data" QT_QPA_PLATFORM=offscreen \
      "$CLI" apply "$1" --on-conflict replace >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    best=$(python3 -c "b='$best'; t=$end-$start; print(t if not b else min(float(b), t))")
  done
  printf '%.3f' "$best"
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
make_project 1 "$WORK/one.TSRY"
echo "1 line (start-up and the one photo): $(best_of "$WORK/one.TSRY") s"
for lines in "$@"; do
  make_project "$lines" "$WORK/p$lines.TSRY"
  echo "$lines lines: $(best_of "$WORK/p$lines.TSRY") s"
done
