#!/usr/bin/env bash
# Start-up time and memory of Scenora with sixteen slots (eight Rivo mixers, eight Duna range
# switchers) connected over TCP to the simulator. Prints one line per run.
#   bench/startup.sh [BUILD_DIR] [RUNS]
# The simulated devices take TCP ports SCENORA_BENCH_PORT..+15 (19200.. by default).
set -euo pipefail
build="${1:-build/release}"
runs="${2:-3}"
port="${SCENORA_BENCH_PORT:-19200}"
show="$(mktemp -d)"
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$show"' EXIT
{
    echo "Version=Tzoba_1_0"
    for i in $(seq 1 16); do
        printf 'Name Device%d=Device %d\nDEVICE_TYPE%d=%d\nCON_TYPE%d=TCP\nREMOTE_IP%d=127.0.0.1\nREMOTE_PORT%d=%d\n' \
            "$i" "$i" "$i" "$(( i > 8 ))" "$i" "$i" "$i" "$(( port + i - 1 ))"
    done
} | sed 's/$/\r/' > "$show/PARAM_rivo.ini"
"$build/bin/scenora-devsim" --rivo 8 --duna 8 --tcp "$port" > /dev/null &
sim=$!
sleep 0.5
echo "steps alone: 67 ticks of 125 ms = 8375 ms before the window is shown"
for _ in $(seq 1 "$runs"); do
    QT_QPA_PLATFORM=offscreen "$build/bin/scenora" --show-dir "$show" --exit-after-startup 2>/dev/null
done
