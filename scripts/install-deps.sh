#!/usr/bin/env bash
# Installs the Debian packages that building and testing Grel Vin needs, and only those missing.
# Usage: scripts/install-deps.sh [--web | --windows] [extra-package ...]
#   --web      also what the web page and its browser test need: Emscripten, Chromium, Node.js and
#              npm, dpkg-dev (to unpack Debian's source package of giflib for the page's recorder),
#              and playwright-core from npm in tests/web/node_modules. The native build needs
#              none.
#   --windows  also what the Windows build and its tests need: MinGW-w64 (posix threads), Wine,
#              dpkg-dev (to unpack Debian's source packages of the libraries), zip.
set -euo pipefail
cd "$(dirname "$0")/.."

web=0
windows=0
if [ "${1:-}" = "--web" ]; then
  web=1
  shift
elif [ "${1:-}" = "--windows" ]; then
  windows=1
  shift
fi

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libx11-dev libpng-dev libgif-dev libcli11-dev libspeechd-dev libglib2.0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool speech-dispatcher gifsicle dbus-daemon
  python3 kdeedu-kvtml-data
  speech-dispatcher-espeak-ng speech-dispatcher-audio-plugins espeak-ng pulseaudio
  "$@"
)
if [ "$windows" -eq 1 ]; then
  packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev wine wine64 dpkg-dev zip)
fi
if [ "$web" -eq 1 ]; then
  packages+=(emscripten chromium dpkg-dev)
  # Node.js and npm may come from elsewhere than Debian; only missing commands are installed.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

# playwright-core and axe-core for the browser tests, as the lock file pins them (no browser is
# downloaded: the tests drive Debian's Chromium).
install_web_modules() {
  if [ "$web" -eq 1 ] && { [ ! -f tests/web/node_modules/playwright-core/package.json ] ||
                           [ ! -f tests/web/node_modules/axe-core/package.json ]; }; then
    echo "Installing playwright-core and axe-core into tests/web/node_modules"
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix tests/web --no-audit --no-fund --silent
  fi
}

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  install_web_modules
  exit 0
fi

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_web_modules
