#!/usr/bin/env bash
# Builds Pondglass into build/ and runs every test. Installs the Debian
# packages it needs first when they are missing.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
