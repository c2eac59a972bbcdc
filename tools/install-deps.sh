#!/usr/bin/env bash
# Installs the Debian packages that building (and, with "test", testing)
# Pondglass needs, when any is missing. Quiet; needs root (or sudo) only when
# something has to be installed.
#   tools/install-deps.sh [test]
set -euo pipefail

packages=(build-essential cmake pkg-config libpng-dev libjpeg62-turbo-dev zlib1g-dev
          libwxgtk3.2-dev fonts-ipafont-gothic)
if [ "${1:-}" = test ]; then
    packages+=(googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick
               clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "These Debian packages are missing and I am not root: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
