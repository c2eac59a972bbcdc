#!/usr/bin/env bash
# Whole-job benchmark of pondglass-cli on 24-megapixel photos.
#
#   bench/bench_job.sh [N [M]]
#
# Makes N JPEG photos of 6000 x 4000 (default 10; 20 for the full run) and
# times, with /usr/bin/time (wall clock and peak resident memory):
#   - pondglass-cli, JPEG output, 1 job and all cores, on the N pictures
#   - pondglass-cli, PNG output, 1 job and all cores, on M pictures (default 2:
#     a 36-megapixel PNG takes seconds to compress)
#   - one picture alone (JPEG output, 1 job)
#   - the floor: libjpeg-turbo's djpeg of the input plus cjpeg of an
#     output-sized picture at the same quality, per picture
#   - ImageMagick's one-process reflection pipeline on M pictures, on one
#     thread (MAGICK_THREAD_LIMIT=1) and on all cores
# and prints a Markdown table with pictures per second and peak memory.
#
# Environment: PONDGLASS_CLI (default build/pondglass-cli beside this folder),
# BENCH_DIR (default /tmp/pondglass-bench; the pictures are kept there for the
# next run). Needs imagemagick and libjpeg-turbo-progs.
set -euo pipefail

N=${1:-10}
M=${2:-2}
HERE=$(cd "$(dirname "$0")" && pwd)
CLI=${PONDGLASS_CLI:-$HERE/../build/pondglass-cli}
WORK=${BENCH_DIR:-/tmp/pondglass-bench}
W=6000
H=4000
QUALITY=90
CORES=$(nproc)
# The default settings: a reflection of 50 % and a gap of 2 rows.
OUT_H=$((H + 2 + H / 2))

for tool in convert djpeg cjpeg /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "bench_job.sh: needs $tool (packages imagemagick, libjpeg-turbo-progs, time)" >&2; exit 2; }
done
[ -x "$CLI" ] || { echo "bench_job.sh: no converter at $CLI (build first, or set PONDGLASS_CLI)" >&2; exit 2; }

mkdir -p "$WORK/in"
# A photo-like source: fractal plasma, softened, enlarged, with fine grain,
# so that the JPEG carries about as much detail as a camera picture
# (about 8 MB at quality 92).
if [ ! -s "$WORK/src.jpg" ]; then
    echo "making the source picture..." >&2
    convert -size 1500x1000 -seed 3 plasma:fractal -blur 0x0.7 -resize "${W}x${H}!" \
        -attenuate 0.25 +noise Gaussian -quality 92 "$WORK/src.jpg"
fi
for i in $(seq 1 "$N"); do
    f="$WORK/in/p$(printf %03d "$i").jpg"
    [ -s "$f" ] || cp "$WORK/src.jpg" "$f"
done
mapfile -t ALL < <(ls "$WORK"/in/p*.jpg | head -n "$N")
mapfile -t FEW < <(printf '%s\n' "${ALL[@]}" | head -n "$M")
# The floor encodes a picture of the output's size.
if [ ! -s "$WORK/out-size.ppm" ]; then
    convert "$WORK/src.jpg" -resize "${W}x${OUT_H}!" "$WORK/out-size.ppm"
fi

ROWS=()
# measure LABEL COUNT command...: runs the command once with a clean output
# folder and records pictures per second and peak memory.
measure() {
    local label=$1 count=$2
    shift 2
    rm -rf "$WORK/out" && mkdir -p "$WORK/out"
    sync
    if ! /usr/bin/time -f "%e %M %U %S" -o "$WORK/time.txt" "$@" >/dev/null 2>"$WORK/err.txt"; then
        echo "bench_job.sh: '$label' failed:" >&2
        cat "$WORK/err.txt" >&2
        exit 1
    fi
    local secs kb user sys
    read -r secs kb user sys < "$WORK/time.txt"
    local rate per cpu mb
    rate=$(awk -v n="$count" -v s="$secs" 'BEGIN { printf "%.2f", (s > 0 ? n / s : 0) }')
    per=$(awk -v n="$count" -v s="$secs" 'BEGIN { printf "%.3f", s / n }')
    cpu=$(awk -v n="$count" -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", (u + s) / n }')
    mb=$(awk -v k="$kb" 'BEGIN { printf "%.0f", k / 1024 }')
    ROWS+=("| $label | $count | $secs | $per | $cpu | $rate | $mb |")
    echo "$label: $count pictures in $secs s, $per s a picture ($cpu s CPU), peak $mb MB" >&2
    LAST_PER=$per
    LAST_CPU=$cpu
    LAST_MB=$mb
}

floor_loop() {
    for f in "$@"; do
        djpeg "$f" >/dev/null
        cjpeg -quality "$QUALITY" "$WORK/out-size.ppm" >/dev/null
    done
}
export -f floor_loop
export WORK QUALITY

magick_loop() {
    for f in "$@"; do
        convert "$f" -size "${W}x2" xc:white \
            \( -clone 0 -flip -crop "100%x50%+0+0" +repage \
               \( -size "${W}x$((H / 2))" gradient:"gray(40%)-black" \) \
               -alpha off -compose CopyOpacity -composite \
               -background white -compose Over -flatten \) \
            +repage -append -quality "$QUALITY" "$WORK/out/$(basename "$f")"
    done
}
export -f magick_loop
export W H

measure "pondglass-cli, JPEG, 1 job" "$N" "$CLI" -q -j 1 -o "$WORK/out" --format jpeg --quality "$QUALITY" "${ALL[@]}"
CLI_1=$LAST_PER
CLI_1_CPU=$LAST_CPU
measure "pondglass-cli, JPEG, $CORES jobs" "$N" "$CLI" -q -j "$CORES" -o "$WORK/out" --format jpeg --quality "$QUALITY" "${ALL[@]}"
CLI_N=$LAST_PER
measure "pondglass-cli, JPEG, 1 job, one picture" 1 "$CLI" -q -j 1 -o "$WORK/out" --format jpeg --quality "$QUALITY" "${ALL[0]}"
ONE_MB=$LAST_MB
measure "pondglass-cli, PNG, 1 job" "$M" "$CLI" -q -j 1 -o "$WORK/out" --format png "${FEW[@]}"
measure "pondglass-cli, PNG, $CORES jobs" "$M" "$CLI" -q -j "$CORES" -o "$WORK/out" --format png "${FEW[@]}"
measure "floor: djpeg + cjpeg of the output size" "$N" bash -c 'floor_loop "$@"' floor "${ALL[@]}"
FLOOR=$LAST_PER
FLOOR_CPU=$LAST_CPU
measure "ImageMagick reflection, 1 thread" "$M" env MAGICK_THREAD_LIMIT=1 bash -c 'magick_loop "$@"' magick "${FEW[@]}"
MAGICK_1=$LAST_PER
measure "ImageMagick reflection, $CORES threads" "$M" bash -c 'magick_loop "$@"' magick "${FEW[@]}"

echo
echo "Pictures of ${W} x ${H} (JPEG quality 92 in, $QUALITY out; default settings: output ${W} x ${OUT_H}), $CORES cores."
echo
echo "| run | pictures | seconds | s / picture | CPU s / picture | pictures / s | peak MB |"
echo "|---|---:|---:|---:|---:|---:|---:|"
printf '%s\n' "${ROWS[@]}"
echo
BUDGET_MB=$(awk -v w="$W" -v h="$H" -v o="$OUT_H" 'BEGIN { printf "%.0f", (w * h * 3 + w * o * 3) * 1.1 / 1048576 }')
awk -v c1="$CLI_1" -v cn="$CLI_N" -v fl="$FLOOR" -v im="$MAGICK_1" -v mb="$ONE_MB" -v budget="$BUDGET_MB" \
    -v c1cpu="$CLI_1_CPU" -v flcpu="$FLOOR_CPU" 'BEGIN {
    printf "1 job against the floor: %.2f x wall clock, %.2f x CPU time (goal at most 1.25)\n", c1 / fl, c1cpu / flcpu
    printf "ImageMagick (1 thread) against 1 job: %.1f x slower (goal at least 5)\n", im / c1
    printf "all cores against 1 job: %.2f x (goal at least 1.7 on two cores)\n", c1 / cn
    printf "peak memory of one picture: %d MB (goal at most %d MB: input + output + 10 %%)\n", mb, budget
}'
