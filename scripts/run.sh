#!/usr/bin/env bash
# Sets up, builds and starts Vindle with COM 1 connected to a simulated player.
# Pass --real to skip the simulator and use the ports as configured (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

bin=build/default
args=()
real=0
for a in "$@"; do
  if [ "$a" = "--real" ]; then real=1; else args+=("$a"); fi
done

if [ $real -eq 0 ]; then
  link="${XDG_RUNTIME_DIR:-/tmp}/vindle-player-$(id -u)"
  "$bin/sim/vindle-player" --link "$link" --banner --chip SST39SF040 &
  player=$!
  trap 'kill $player 2>/dev/null || true' EXIT
  for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
  export VINDLE_COM1="$link"
fi
"$bin/program/vindle" "${args[@]}"
