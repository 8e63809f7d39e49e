#!/usr/bin/env bash
# Installs what the project needs on Debian 12: everything to build, run and test it, or with --program only
# what the program needs to be built and run. Safe to run again: packages already present are left as they are.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

program_only=0
case "${1:-}" in
  --program) program_only=1 ;;
  "") ;;
  *) echo "usage: setup.sh [--program]" >&2; exit 2 ;;
esac

# What the program needs to be built and run.
apt_packages=(
  # build
  build-essential cmake ninja-build pkg-config
  # core libraries
  libsodium-dev liboath-dev libasio-dev libidn2-dev libunistring-dev
  # host: webview, window, tray
  libwebkit2gtk-4.1-dev libayatana-appindicator3-dev gstreamer1.0-libav
)
# What the tests, benchmarks and fuzzing need besides.
test_packages=(
  git
  # rebuilding only what changed
  ccache
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev oathtool
  # fuzzing: clang 16 is the first that builds the core (std::expected) with libFuzzer
  clang-16 libclang-rt-16-dev
  # real-program and browser tests
  xvfb xauth dbus-daemon dbus-x11 xdotool xclip x11-utils libglib2.0-bin webkit2gtk-driver chromium
  # the desktop the journey runs on: a window manager, and pictures of its windows
  openbox imagemagick
)
if [ "$program_only" -eq 0 ]; then apt_packages+=("${test_packages[@]}"); fi

missing=()
for p in "${apt_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Node.js and npm may come from elsewhere; take Debian's only when there is none.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then missing+=(nodejs npm); fi
if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -q
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi

# Front-end build tools (the bundler, the fonts) and the browser tests' driver, which brings no browser.
if [ -f "$here/package.json" ]; then
  if [ ! -d "$here/node_modules" ] || [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
    (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
