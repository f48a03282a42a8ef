#!/usr/bin/env bash
# Idle CPU of Scenora on each page, and its resident memory, on the demo show with its six
# simulated devices (four Rivo mixers, two Duna range switchers). For each page the program is
# started on that page, left to finish its start-up and connect, then measured while nobody
# touches it. Prints one line per page and run; a program that does not live through its
# measurement is reported with the end of what it printed.
#   bench/idle.sh [BUILD_DIR] [SECONDS] [RUNS] [PAGE...]   (default: every page)
# The simulated devices take TCP ports SCENORA_BENCH_PORT..+5 (19300.. by default), so the
# benchmark runs beside a demo or another run.
set -euo pipefail
build="${1:-build/release}"
seconds="${2:-20}"
runs="${3:-1}"
shift $(( $# < 3 ? $# : 3 ))
pages=("$@")
[ ${#pages[@]} -gt 0 ] || pages=(configuration settings softedge liveshow sequence play)
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/common.sh" # demo_ports
port="${SCENORA_BENCH_PORT:-19300}" # the demo show's 19100..19105 become port..port+5
work="$(mktemp -d)"
sim=""
app=""
cleanup()
{
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$sim" ] && kill "$sim" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

"$build/bin/scenora-devsim" --rivo 4 --duna 2 --tcp "$port" > /dev/null &
sim=$!
sleep 0.5
hz="$(getconf CLK_TCK)"
# utime + stime of a process, in clock ticks.
cputicks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

printf '%-14s %8s %10s\n' page "cpu %" "rss MiB"
for _ in $(seq 1 "$runs"); do
    for page in "${pages[@]}"; do
        show="$work/$page"
        mkdir -p "$show"
        for f in "$root/shows/demo/"*; do
            # The demo's devices on 19100.. are played here on $port..
            sed "s|@SHOW@|$show|g" "$f" | demo_ports "$port" > "$show/$(basename "$f")"
        done
        QT_QPA_PLATFORM=offscreen "$build/bin/scenora" --show-dir "$show" --page "$page" \
            > "$work/$page.log" 2>&1 &
        app=$!
        # The 8.4 s of start-up steps, then the devices' connection and dumps settle.
        sleep 15
        t0="$(cputicks "$app" 2>/dev/null || true)"
        s0="$(date +%s.%N)"
        sleep "$seconds"
        t1="$(cputicks "$app" 2>/dev/null || true)"
        s1="$(date +%s.%N)"
        rss="$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$app/status" 2>/dev/null || true)"
        kill "$app" 2>/dev/null || true
        status=0
        wait "$app" 2>/dev/null || status=$?
        app=""
        if [ -z "$t0" ] || [ -z "$t1" ] || [ -z "$rss" ]; then
            echo "$page: the program ended by itself (status $status):"
            tail -n 5 "$work/$page.log"
            continue
        fi
        awk -v p="$page" -v t="$(( t1 - t0 ))" -v hz="$hz" -v a="$s0" -v b="$s1" -v r="$rss" \
            'BEGIN { printf "%-14s %8.2f %10s\n", p, 100 * t / hz / (b - a), r }'
    done
done
