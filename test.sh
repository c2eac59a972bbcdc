#!/usr/bin/env bash
# Builds Pondglass into build/ and runs every test; then builds it once more
# with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and
# runs the whole suite there too. Installs the Debian packages it needs first
# when they are missing.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test
# The options are given each time: ./run.sh configures the same build/ without tests.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPONDGLASS_BUILD_GUI=ON -DPONDGLASS_BUILD_TESTS=ON \
  -DPONDGLASS_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure --no-tests=error -j"$(nproc)"

# The sanitizer build: the library, every test and the command-line
# converter (and the desktop program), with optimisation and debug
# information so that reports name their lines. Benchmarks are left out.
# Leaks are reported (LeakSanitizer); any report fails the test that made it.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPONDGLASS_SANITIZE=ON \
  -DPONDGLASS_BUILD_GUI=ON -DPONDGLASS_BUILD_TESTS=ON -DPONDGLASS_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$(nproc)"
