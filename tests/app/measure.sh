#!/usr/bin/env bash
# Start-up to first paint and idle memory of the program under Xvfb. Usage: bash tests/app/measure.sh [runs]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j 8 >/dev/null
exec node tests/app/measure.mjs "${1:-5}"
