#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, the sanitizer build and the fuzzers.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# LeakSanitizer reports the fontconfig and Qt plugin caches that live until exit.
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0

jobs=$(nproc)
preset=default
[ "${CI:-}" = "true" ] && preset=ci

passed=0; failed=0; status=0
run_preset() {
  local name=$1
  echo "== $name: configure and build"
  if ! cmake --preset "$name" >/dev/null || ! cmake --build --preset "$name" -j "$jobs"; then
    echo "== $name: build failed"; status=1; failed=$((failed + 1)); return
  fi
  echo "== $name: tests"
  local log; log=$(mktemp)
  ctest --preset "$name" -j "$jobs" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local total nfail
  total=$(sed -nE 's/.*tests failed out of ([0-9]+).*/\1/p' "$log" | tail -1)
  nfail=$(sed -nE 's/.* ([0-9]+) tests failed out of.*/\1/p' "$log" | tail -1)
  rm -f "$log"
  passed=$((passed + ${total:-0} - ${nfail:-0}))
  failed=$((failed + ${nfail:-0}))
  [ "$rc" -eq 0 ] || status=1
}

run_preset "$preset"
run_preset asan
run_preset fuzz

echo "all: $passed passed, $failed failed"
exit $status
