#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz (clang, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for the given number of seconds
# (default 60), one after the other on one core.
#
#   tools/fuzz.sh [seconds-per-target] [target...]      targets: png jpeg ini outname
#
# Fails on any crash, leak, sanitizer report or time-out. Each input that
# made a target fail is copied to tests/fuzz/regressions/<target>/, where the
# normal test run replays it (test_fuzz_replay). New interesting inputs go to
# build-fuzz/corpus/<target>/ (seeded from tests/fuzz/corpus/<target>/), so a
# later run goes on from there.
set -uo pipefail
cd "$(dirname "$0")/.."

SECONDS_PER_TARGET=${1:-60}
shift || true
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  TARGETS=(png jpeg ini outname)
fi
BUILD=build-fuzz
CC_BIN=${CC:-clang-14}
CXX_BIN=${CXX:-clang++-14}
case "$CXX_BIN" in *clang*) ;; *) CC_BIN=clang-14; CXX_BIN=clang++-14 ;; esac

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  CC=$CC_BIN CXX=$CXX_BIN cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPONDGLASS_FUZZ=ON -DPONDGLASS_SANITIZE=ON -DPONDGLASS_BUILD_GUI=OFF \
    -DPONDGLASS_BUILD_BENCH=OFF >/dev/null || exit 1
fi
cmake --build "$BUILD" -j2 --target $(printf 'fuzz_%s ' "${TARGETS[@]}") || exit 1

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

STATUS=0
for target in "${TARGETS[@]}"; do
  program="$BUILD/fuzz/fuzz_$target"
  corpus="$BUILD/corpus/$target"
  artifacts="$BUILD/artifacts/$target"
  regressions="tests/fuzz/regressions/$target"
  mkdir -p "$corpus" "$artifacts" "$regressions"
  echo "== fuzz_$target: ${SECONDS_PER_TARGET}s"
  # -rss_limit_mb: a picture may be decoded up to the readers' ceiling, which
  # the libFuzzer default of 2 GB would report as a finding.
  dict=()
  [ -f "tests/fuzz/$target.dict" ] && dict=(-dict="tests/fuzz/$target.dict")
  "$program" "${dict[@]}" -max_total_time="$SECONDS_PER_TARGET" -timeout=20 \
    -rss_limit_mb=6144 -malloc_limit_mb=6144 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" "tests/fuzz/corpus/$target" \
    >"$BUILD/fuzz_$target.log" 2>&1
  rc=$?
  tail -n 12 "$BUILD/fuzz_$target.log"
  found=0
  for artifact in "$artifacts"/*; do
    [ -e "$artifact" ] || continue
    case "$(basename "$artifact")" in
      slow-unit-*)
        # Slow but finished: worth a look, not a failure.
        mkdir -p "$BUILD/slow/$target"
        mv "$artifact" "$BUILD/slow/$target/"
        echo "slow input kept in $BUILD/slow/$target/$(basename "$artifact")"
        continue ;;
    esac
    cp "$artifact" "$regressions/"
    echo "kept $regressions/$(basename "$artifact")"
    rm -f "$artifact"
    found=1
  done
  if [ $rc -ne 0 ] || [ $found -ne 0 ]; then
    echo "fuzz_$target FAILED (exit $rc); log: $BUILD/fuzz_$target.log"
    STATUS=1
  else
    echo "fuzz_$target: no finding"
  fi
done
exit $STATUS
