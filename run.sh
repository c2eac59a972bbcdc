#!/usr/bin/env bash
# Builds Pondglass into build/ and starts the desktop program. Installs the
# Debian packages it needs first when they are missing.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPONDGLASS_BUILD_TESTS=OFF -DPONDGLASS_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'MSG'
No display is available, so the desktop program cannot open its window here.
Start it on a virtual display instead:
    xvfb-run -a build/pondglass
or convert files on the command line:
    build/pondglass-cli photo.jpg          (writes build/Output/photo.png)
    build/pondglass-cli --help
MSG
    exit 1
fi
exec build/pondglass
