#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
# The page's script bundle is built before the program, which embeds it.
if [ -f package.json ]; then npm run --silent build:ui; fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"
if [ -x build/release/src/host/quorix ]; then
  exec build/release/src/host/quorix "$@"
fi
echo "The desktop program is not built yet; the core and its tests are."
