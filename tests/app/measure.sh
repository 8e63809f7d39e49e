#!/usr/bin/env bash
# The program's figures under Xvfb: start-up to first paint, unlock and search with a 10,000-login vault, one
# key derivation at that vault's level, and idle memory. Usage: bash tests/app/measure.sh [runs]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
# The program embeds the page's script bundle, so the bundle is built first.
npm run --silent build:ui >/dev/null
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j 8 >/dev/null
exec node tests/app/measure.mjs "${1:-10}"
