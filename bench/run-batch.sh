#!/usr/bin/env bash
# Times a whole batch of tessary-cli against the tools a user would pick instead, all doing the
# same job on the same photos: the logo fitted into 20 % of the photo, 25 % transparency, bottom
# right with a 10 px margin, JPEG quality 80 (and the same for the fill placement):
#
#   tessary      tessary-cli apply PROJECT --jobs N          (one process, N workers)
#   imagemagick  convert PHOTO WM -composite                 (one process per photo, N at once)
#   vips         vips composite2 PHOTO WM                    (one process per photo, N at once)
#   floor        djpeg PHOTO | cjpeg -quality 80             (libjpeg-turbo alone: decode + encode)
#   keep-jpeg    tessary-cli apply PROJECT --keep-jpeg       (only the blocks under the mark coded
#                                                             again, the rest of the photo kept)
#   jpegtran     jpegtran -copy all PHOTO                    (lossless transcode of the whole file)
#
# With RESIZE=WxH, the corner job again with every result fitted into W x H:
#
#   tessary      tessary-cli apply PROJECT --resize WxH      (a JPEG decoded at a reduced scale)
#   vips         vips thumbnail PHOTO T.v W --height H; vips composite2 T.v WM   (shrink-on-load;
#                the watermark prepared once at the result's scale; one process pair per photo)
#
# ImageMagick and libvips get the watermark prepared once (scaled, alpha at 75 %), and run one
# thread per process (MAGICK_THREAD_LIMIT=1, VIPS_CONCURRENCY=1) so that N jobs means N cores.
# Prints milliseconds per photo, photos per second, CPU time and peak memory (largest single
# process), the ratios and the goals.
#
# Usage: bench/run-batch.sh            environment: CLASSES="24mp 12mp" JOBS_LIST="1 2"
#                                      REPEAT=2 CORPUS=/tmp/tessary-corpus
#                                      STAT=best (of the runs) or median
#                                      PHOTOS=N (the first N of each class; all by default)
#                                      RESIZE=WxH (the resized rows, e.g. 2048x2048)
#                                      MAKE_CORPUS=<repo>/../shared/bench/make_corpus.sh
#                                      WITH_IM_FILL=1 (ImageMagick's fill too: slow)
#                                      BUILD=<repo>/build-bench WORK=/tmp/tessary-bench
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
CORPUS=${CORPUS:-/tmp/tessary-corpus}
BUILD=${BUILD:-$ROOT/build-bench}
WORK=${WORK:-/tmp/tessary-bench}
CLASSES=${CLASSES:-"24mp 12mp"}
JOBS_LIST=${JOBS_LIST:-"1 2"}
REPEAT=${REPEAT:-2}
STAT=${STAT:-best}
PHOTOS=${PHOTOS:-}
RESIZE=${RESIZE:-}
# The corpus script lives beside the checkout, as the test data does; MAKE_CORPUS names another.
MAKE_CORPUS=${MAKE_CORPUS:-$ROOT/../shared/bench/make_corpus.sh}
[ -f "$MAKE_CORPUS" ] || {
    echo "run-batch: no corpus script at $MAKE_CORPUS (set MAKE_CORPUS)" >&2
    exit 2
}
IM=/usr/bin/convert # not a stand-in that may come first in PATH
TIME=/usr/bin/time

CORPUS=$CORPUS bash "$MAKE_CORPUS" >&2

echo "building tessary-cli (Release) in $BUILD" >&2
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARY_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target tessary-cli -j"$(nproc)" >/dev/null
CLI=$BUILD/cli/tessary-cli
CORES=$(nproc) # before OMP_NUM_THREADS below, which nproc obeys

rm -rf "$WORK"
mkdir -p "$WORK/home/config" "$WORK/home/data" "$WORK/home/runtime"
chmod 700 "$WORK/home/runtime"
# A settings store of our own: no conversion, no resize, whatever the user has chosen.
export XDG_CONFIG_HOME=$WORK/home/config XDG_DATA_HOME=$WORK/home/data
export XDG_RUNTIME_DIR=$WORK/home/runtime QT_QPA_PLATFORM=offscreen
export MAGICK_THREAD_LIMIT=1 VIPS_CONCURRENCY=1 OMP_NUM_THREADS=1
RESULTS=$WORK/results.tsv
: >"$RESULTS"

# photos CLASS: the class's photos the run takes, one a line.
photos() {
    if [ -n "$PHOTOS" ]; then ls "$CORPUS/$1"/*.jpg | head -n "$PHOTOS"; else ls "$CORPUS/$1"/*.jpg; fi
}

# project CLASS PLACEMENT_PAGE OUT: a project of the class's photos with the corpus logo.
project() {
    local cls=$1 page=$2 out=$3 file=$WORK/$1-$2.TSRY i=0
    {
        echo "[IMAGES]"
        echo "ImageCount=$(($(photos "$cls" | wc -l) - 1))"
        for f in $(photos "$cls"); do
            echo "$i=$f"
            i=$((i + 1))
        done
        echo "[SETTINGS]"
        echo "WTTypeUse=1"
        echo "ImageFile=$CORPUS/logo.png"
        echo "WTAngle=0"
        echo "WTSize=1"      # "20"
        echo "WTTextBlend=1" # "25"
        echo "WTSaveTo=$out"
        echo "WTSaveParam=1"
        echo "WTType=$page" # 0 corner, 1 fill
    } >"$file"
    echo "$file"
}

# measure NAME CLASS JOBS COMMAND...: the best (or median) wall time of REPEAT runs; appends a
# result row.
measure() {
    local name=$1 cls=$2 jobs=$3
    shift 3
    local best="" n runs=""
    n=$(photos "$cls" | wc -l)
    for _ in $(seq "$REPEAT"); do
        rm -rf "$WORK/out" && mkdir -p "$WORK/out"
        "$TIME" -f '%e %U %S %M' -o "$WORK/time.txt" "$@" >/dev/null 2>"$WORK/stderr.txt" || {
            echo "$name failed:" >&2
            cat "$WORK/stderr.txt" >&2
            exit 1
        }
        local written
        written=$(ls "$WORK/out" | wc -l)
        [ "$written" -eq "$n" ] || {
            echo "$name wrote $written of $n photos" >&2
            exit 1
        }
        read -r wall user sys rss <"$WORK/time.txt"
        runs+="$wall $user $sys $rss"$'\n'
        if [ -z "$best" ] || awk -v a="$wall" -v b="${best%% *}" 'BEGIN{exit !(a<b)}'; then
            best="$wall $user $sys $rss"
        fi
    done
    if [ "$STAT" = median ]; then
        best=$(printf '%s' "$runs" | sort -n -k1,1 | awk -v m=$(((REPEAT + 1) / 2)) 'NR==m')
    fi
    read -r wall user sys rss <<<"$best"
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$cls" "$jobs" "$name" "$n" "$wall" "$user" "$sys" "$rss" \
        >>"$RESULTS"
    printf '  %-18s %s jobs: %6.2f s wall\n' "$name" "$jobs" "$wall" >&2
}

# parallel JOBS CMDFILE: runs the file's command lines, JOBS at once.
parallel() { xargs -d '\n' -P "$1" -I{} sh -c '{}' <"$2"; }
export -f parallel

LOAD_START=$(cut -d' ' -f1-3 /proc/loadavg)
for cls in $CLASSES; do
    echo "== $cls" >&2
    cat "$CORPUS/$cls"/*.jpg >/dev/null # into the page cache
    read -r lw lh < <(awk -F'\t' -v c="$cls" '$1==c {print $5, $6; exit}' "$CORPUS/manifest.tsv")
    wm=$WORK/wm-$cls.png
    "$IM" "$CORPUS/logo.png" -resize "${lw}x${lh}!" -channel A -evaluate multiply 0.75 +channel "$wm"
    corner_proj=$(project "$cls" 0 "$WORK/out")
    fill_proj=$(project "$cls" 1 "$WORK/out")

    : >"$WORK/im-corner.cmd" && : >"$WORK/im-fill.cmd" && : >"$WORK/vips.cmd" && : >"$WORK/floor.cmd"
    : >"$WORK/vips-resize.cmd"
    if [ -n "$RESIZE" ]; then
        # The watermark as it lies on a fitted result (the classes' photos share their long side).
        read -r rw rh <<<"${RESIZE/x/ }"
        read -r w0 h0 <<<"$(awk -F'\t' -v c="$cls" '$1==c {print $3, $4; exit}' "$CORPUS/manifest.tsv")"
        scale=$(awk -v a="$rw" -v b="$rh" -v w="$w0" -v h="$h0" 'BEGIN{s=a/w; if (b/h<s) s=b/h; print s}')
        wmr=$WORK/wm-$cls-resized.png
        "$IM" "$CORPUS/logo.png" -resize "$(awk -v s="$scale" -v l="$lw" 'BEGIN{printf "%d", l*s+0.5}')x$(awk -v s="$scale" -v l="$lh" 'BEGIN{printf "%d", l*s+0.5}')!" \
            -channel A -evaluate multiply 0.75 +channel "$wmr"
        resize_proj=$(project "$cls" 0 "$WORK/out")
    fi
    : >"$WORK/jpegtran.cmd"
    while IFS=$'\t' read -r c file w h _ _ x y; do
        [ "$c" = "$cls" ] || continue
        photos "$cls" | grep -qxF "$CORPUS/$file" || continue
        in=$CORPUS/$file
        out=$WORK/out/$(basename "$file")
        echo "$IM $in $wm -gravity southeast -geometry +10+10 -composite -quality 80 $out" >>"$WORK/im-corner.cmd"
        echo "$IM $in \\( -size ${w}x${h} tile:$wm \\) -composite -quality 80 $out" >>"$WORK/im-fill.cmd"
        echo "vips composite2 $in $wm '$out[Q=80]' over --x $x --y $y" >>"$WORK/vips.cmd"
        echo "djpeg $in | cjpeg -quality 80 > $out" >>"$WORK/floor.cmd"
        if [ -n "$RESIZE" ]; then
            read -r rx ry <<<"$(awk -v s="$scale" -v x="$x" -v y="$y" 'BEGIN{printf "%d %d", x*s+0.5, y*s+0.5}')"
            t=$WORK/thumb-$(basename "$file" .jpg).v
            echo "vips thumbnail $in $t $rw --height $rh && vips composite2 $t $wmr '$out[Q=80]' over --x $rx --y $ry && rm $t" >>"$WORK/vips-resize.cmd"
        fi
        echo "jpegtran -copy all $in > $out" >>"$WORK/jpegtran.cmd"
    done <"$CORPUS/manifest.tsv"

    for jobs in $JOBS_LIST; do
        measure "tessary corner" "$cls" "$jobs" "$CLI" apply "$corner_proj" --corner 4 --jobs "$jobs" --on-conflict replace
        measure "tessary fill" "$cls" "$jobs" "$CLI" apply "$fill_proj" --jobs "$jobs" --on-conflict replace
        measure "imagemagick corner" "$cls" "$jobs" bash -c "parallel $jobs $WORK/im-corner.cmd"
        if [ -n "${WITH_IM_FILL:-}" ]; then
            measure "imagemagick fill" "$cls" "$jobs" bash -c "parallel $jobs $WORK/im-fill.cmd"
        fi
        measure "vips corner" "$cls" "$jobs" bash -c "parallel $jobs $WORK/vips.cmd"
        measure "floor" "$cls" "$jobs" bash -c "parallel $jobs $WORK/floor.cmd"
        if [ -n "$RESIZE" ]; then
            measure "tessary resize" "$cls" "$jobs" "$CLI" apply "$resize_proj" --corner 4 --jobs "$jobs" --on-conflict replace --resize "$RESIZE"
            measure "vips resize" "$cls" "$jobs" bash -c "parallel $jobs $WORK/vips-resize.cmd"
        fi
        measure "tessary keep-jpeg" "$cls" "$jobs" "$CLI" apply "$corner_proj" --corner 4 --jobs "$jobs" --on-conflict replace --keep-jpeg
        measure "jpegtran" "$cls" "$jobs" bash -c "parallel $jobs $WORK/jpegtran.cmd"
    done
done

python3 "$HERE/report-batch.py" "$RESULTS"
# Other work on the machine stretches the wall-clock figures (not the CPU ones).
echo
echo "$CORES cores; load average at start $LOAD_START, at end $(cut -d' ' -f1-3 /proc/loadavg)"
