#!/usr/bin/env bash
# Builds the program and starts it. Installs and builds only what the program needs; the build's output is kept
# in build/run-build.log and shown only when the build fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh --program
source scripts/compiler_cache.sh

mkdir -p build
log=build/run-build.log
echo "Building Quorix (the first build takes a few minutes; its output goes to $log), then starting it."
# The page's script bundle is built before the program, which embeds it.
if ! { npm run --silent build:ui &&
       cmake -S . -B build/release -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DQUORIX_TESTS=OFF \
         -DQUORIX_BENCH=OFF &&
       cmake --build build/release -j "$(nproc)" --target quorix; } >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "The build failed; the whole output is in $log."
  exit 1
fi
exec build/release/src/host/quorix "$@"
