#!/usr/bin/env bash
# Builds and runs every benchmark on a private X server (Xvfb), the program and the simulated
# player as processes of their own. Not part of scripts/test.sh: they take minutes.
#
# usage: bench/run.sh [quick]   (quick: shorter runs, for a first look)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j8 >/dev/null

bin=build/default/bench
quick=${1:-}
if [ "$quick" = quick ]; then
  startRuns=5 idle=10 flood=10 rounds=1 watch=10 dumpIdle=10
  flashRounds=1 flashSizes="512"
else
  startRuns=11 idle=30 flood=30 rounds=3 watch=60 dumpIdle=30
  # 2 MB at 115200 baud takes minutes a run: two rounds of 512 KB, one of 2 MB.
  flashRounds=2 flashSizes="512"
fi
x() { xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; }

echo "== start-up and idle, the program as its own process (bench/program)"
x "$bin/program/program_bench" "$startRuns" "$idle"
echo "== log window shown and hidden under a print flood, the program as its own process (bench/windows/log)"
x "$bin/windows/log/logwindow_bench" "$flood" "$rounds"
echo "== watch list, the program as its own process (bench/windows/register)"
x "$bin/windows/register/register_bench" "$watch"
echo "== map file (bench/inspect)"
x "$bin/inspect/inspect_bench"
echo "== log memo, print store and send box (bench/controls, bench/link)"
QT_QPA_PLATFORM=offscreen "$bin/controls/logmemo_bench"
"$bin/link/log_bench"
echo "== memory dump window and write-back, the program as its own process (bench/windows/memdump)"
x "$bin/windows/memdump/memdump_bench" "$dumpIdle"
echo "== two-stage upgrade (bench/flash/twostage)"
"$bin/flash/twostage/two_stage_bench"
echo "== flash backup and upgrade, the program as its own process (bench/flash/run)"
x "$bin/flash/run/flash_bench" "$flashRounds" $flashSizes
if [ "$quick" != quick ]; then
  x "$bin/flash/run/flash_bench" 1 2048
fi
