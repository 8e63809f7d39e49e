#!/usr/bin/env bash
# Builds and runs every test suite; the last line is "N passed, N failed".
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="$(nproc)"

bash scripts/setup.sh || { echo "setup failed"; echo "0 passed, 1 failed"; exit 1; }
# The page's script bundle is built before the program, which embeds it.
if [ -f package.json ]; then
  npm run --silent build:ui || { echo "front-end build failed"; echo "0 passed, 1 failed"; exit 1; }
fi

passed=0
failed=0
note_failure() { echo "FAILED: $1"; failed=$((failed + 1)); }

# ctest prints "NN% tests passed, F tests failed out of T".
run_ctest() {
  local dir="$1" label="$2" out
  out="$(cd "$dir" && ctest --output-on-failure -j "$jobs" 2>&1)"
  echo "$out" | tail -n 40
  local line total bad
  line="$(echo "$out" | grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' | tail -n 1)"
  if [ -z "$line" ]; then note_failure "$label: ctest ran nothing"; return; fi
  bad="$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')"
  total="$(echo "$line" | sed -E 's/.* failed out of ([0-9]+).*/\1/')"
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}

source scripts/compiler_cache.sh

# build <folder> [<target>...] -- <cmake options>: configures and builds the targets (all when none is named).
build() {
  local dir="$1"; shift
  local targets=()
  while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do targets+=(--target "$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@" >"$dir.configure.log" 2>&1 &&
    cmake --build "$dir" -j "$jobs" "${targets[@]}" >"$dir.build.log" 2>&1
}

mkdir -p build
# The sanitizer tree is built alongside the release build and tests: a build with a warm compiler cache leaves
# cores idle while it links, and so do the tests while they wait on the processes they start. The sanitizer
# build writes only to its own logs, so each stage's lines still come out together.
# The sanitizers watch the core: only it and its tests are built (the command driver they start comes with them).
build build/asan quorix_core_tests -- -DCMAKE_BUILD_TYPE=Debug -DQUORIX_SANITIZE=ON -DQUORIX_HOST=OFF -DQUORIX_BENCH=OFF \
  >/dev/null 2>&1 &
asan_build=$!
echo "== release build"
if build build/release -- -DCMAKE_BUILD_TYPE=Release -DQUORIX_TESTS=ON -DQUORIX_BENCH=ON; then
  run_ctest build/release "core tests (release)"
else
  tail -n 60 build/release.build.log build/release.configure.log 2>/dev/null
  note_failure "release build"
fi

echo "== sanitizer build (ASan + UBSan)"
if wait "$asan_build"; then
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build/asan "core tests (sanitizers)"
else
  tail -n 60 build/asan.build.log build/asan.configure.log 2>/dev/null
  note_failure "sanitizer build"
fi

program=build/release/src/host/quorix
command_driver=build/release/tests/tools/command-driver/command-driver

# node's test runner with the TAP reporter ends with "# pass N" and "# fail N".
# run_node_tests <label> <files at once> <files...>
run_node_tests() {
  local label="$1" concurrency="$2"; shift 2
  local out p f c h
  out="$(node --test --test-concurrency="$concurrency" --test-reporter=tap "$@" 2>&1)"
  # The whole report stays in build/ for a closer look; a failure's own lines are printed here.
  echo "$out" > "build/${label// /-}.tap"
  echo "$out" | grep -E '^(not ok|# (tests|pass|fail))' | tail -n 40
  echo "$out" | grep -A14 -E '^ *not ok' | grep -E 'not ok|location:|error:|Error|expected|actual' | head -n 40
  p="$(echo "$out" | grep -E '^# pass [0-9]+' | tail -n 1 | awk '{print $3}')"
  f="$(echo "$out" | grep -E '^# fail [0-9]+' | tail -n 1 | awk '{print $3}')"
  # A test cancelled by its file's time limit proved nothing: it counts as failed.
  c="$(echo "$out" | grep -E '^# cancelled [0-9]+' | tail -n 1 | awk '{print $3}')"
  # A suite whose own set-up or clean-up failed (a before or after hook) counts as failed too, once, though its
  # tests may all have passed: the runner counts only tests (and a file's own hooks, which it counts already).
  h="$(echo "$out" | awk "/^(not )?ok /{suite=0} /^  type: 'suite'/{suite=1} suite && /^  failureType: 'hookFailed'/{n++} END{print n+0}")"
  # A skipped test proved nothing either. The tests skip only what is not built (the program, the command
  # driver, a test tool), so with the program and the driver built a skip is a gap and counts as failed. Each
  # skipped test or suite is one "ok N - name # SKIP" line at its depth (the runner's "# skipped" total leaves
  # out whole suites, and the tests inside a skipped suite get no line of their own).
  s=0
  if [ -x "$program" ] && [ -x "$command_driver" ]; then
    s="$(echo "$out" | grep -cE '^ *ok [0-9]+ .*# SKIP')"
    [ "$s" -gt 0 ] && echo "$out" | grep -E '^ *ok [0-9]+ .*# SKIP' | sed -E 's/^ */SKIPPED: /' | head -n 40
  fi
  f=$(( ${f:-0} + ${c:-0} + ${h:-0} + s ))
  if [ -z "$p" ]; then note_failure "$label: no result"; return; fi
  passed=$((passed + p))
  failed=$((failed + ${f:-0}))
}

shopt -s nullglob
# Browser test files share nothing (each has its own server port, browser, data folders and temp files) and
# spend most of their time waiting on the page, so several run side by side, even on two cores.
ui_tests=(tests/ui/*.test.mjs)
if [ "${#ui_tests[@]}" -gt 0 ]; then
  ui_concurrency=$(( jobs + 1 > 4 ? 4 : jobs + 1 ))
  echo "== browser tests ($ui_concurrency files at a time)"
  run_node_tests "browser tests" "$ui_concurrency" "${ui_tests[@]}"
fi
# Program test files share nothing either: each starts its own X server (on a display number the server picks
# itself), session bus, runtime and data folders and the real program. They wait on the program most of the
# time, so two run side by side; more would slow each program's first page load past its patience on two cores.
app_tests=(tests/app/*.test.mjs)
if [ "${#app_tests[@]}" -gt 0 ]; then
  app_concurrency=$(( jobs > 1 ? 2 : 1 ))
  echo "== program tests (Xvfb, $app_concurrency files at a time)"
  run_node_tests "program tests" "$app_concurrency" "${app_tests[@]}"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
