#!/usr/bin/env bash
# The web remote in a real browser: Scenora on the demo show, with simulated devices and the web
# remote on, and a headless Chromium that loads the page with the token and dumps its document
# once the page's script has run. The document must show the playlist, the state and the
# devices as the WebSocket delivered them.
#
# Then webremote_cdp drives the page's Load, Play, Stop and GO in the browser and checks what it
# shows, and a page of another origin must be refused the WebSocket.
#
#   webremote_browser.sh SCENORA DEVSIM DEMO_SHOW_DIR WEBREMOTE_CDP
#
# Exits 77 (skipped) only when no Chromium is installed.
set -euo pipefail
scenora="$1" devsim="$2" demo="$3" driver="$4"

browser=""
for candidate in chromium chromium-browser; do
    if command -v "$candidate" >/dev/null; then
        browser="$candidate"
        break
    fi
done
if [ -z "$browser" ]; then
    echo "no chromium installed: skipped"
    exit 77
fi

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# Ports of their own, so the test runs beside a running show or another test run.
base=$((20000 + ($$ % 4000) * 8))
web=$((base + 7))
token="browser-test-token-0123456789abcdef"

show="$work/show"
mkdir -p "$show"
for f in "$demo"/*; do
    sed "s|@SHOW@|$show|g" "$f" > "$show/$(basename "$f")"
done
params="$show/PARAM_rivo.ini"
awk -v base="$base" 'BEGIN { FS = OFS = "=" }
    /^REMOTE_PORT[0-9]+=191[0-9][0-9]\r?$/ { sub(/\r$/, "", $2); $2 = base + ($2 - 19100) "\r" }
    { print }' "$params" > "$params.new"
mv "$params.new" "$params"
printf 'Web Enable Remote=1\r\nWeb Remote Port=%s\r\nWeb Remote Bind=127.0.0.1\r\nWeb Remote Token=%s\r\n' \
    "$web" "$token" >> "$params"

"$devsim" --rivo 4 --duna 2 --tcp "$base" > "$work/devsim.log" 2>&1 &
pids+=($!)
QT_QPA_PLATFORM=offscreen "$scenora" --show-dir "$show" --page play > "$work/scenora.log" 2>&1 &
pids+=($!)

# The page is served once the program has set the play page up.
for _ in $(seq 1 300); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$web") 2>/dev/null; then
        break
    fi
    sleep 0.2
done
# Give the devices a moment to connect, so their lines show them ready.
sleep 3

dump() {
    timeout 60 "$browser" --headless --no-sandbox --disable-gpu --no-first-run \
        --user-data-dir="$work/profile" --virtual-time-budget=5000 \
        --dump-dom "http://127.0.0.1:$web/$1" 2>>"$work/chromium.log"
}

fail() {
    echo "FAIL: $1"
    echo "--- document"
    cat "$work/dom.html" 2>/dev/null || true
    echo "--- scenora"
    cat "$work/scenora.log"
    echo "--- chromium (tail)"
    tail -20 "$work/chromium.log" || true
    exit 1
}

expect() {
    grep -q -- "$1" "$work/dom.html" || fail "$2"
}

dump "?token=$token" > "$work/dom.html" || fail "chromium did not load the page"
expect 'data-state="received"' "the page's script did not receive the state"
expect '<span class="name">Opening</span>' "the playlist's first entry is missing"
expect '<span class="name">Interval</span>' "the playlist's second entry is missing"
expect 'id="state" class="state stopped">stopped<' "the play state is missing"
expect '<td>Stage left</td><td>Rivo</td>' "the first device's line is missing"
expect '<td>Foyer</td><td>Duna</td>' "the first Duna device's line is missing"
expect '<span id="access" class="access">Control</span>' "the token did not give control"
expect 'aria-label="Load Opening">Load</button>' "the Load buttons are missing"
grep -q 'aria-label="Load Opening" disabled' "$work/dom.html" && fail "Load is disabled with the token"

# Without the token: the same show, read-only.
dump "" > "$work/dom.html" || fail "chromium did not load the page without the token"
expect 'data-state="received"' "the read-only page did not receive the state"
expect '<span class="name">Interval</span>' "the read-only playlist is missing"
expect 'id="play" class="big play" type="button" disabled' "Play is not disabled without the token"
expect 'Read-only' "the read-only page does not say so"

# The buttons, in the browser, and a page of another origin.
"$driver" "$browser" "$web" "$token" "$work/profile-driven" > "$work/driver.log" 2>&1 ||
    { cat "$work/driver.log"; fail "driving the page"; }
cat "$work/driver.log"
echo "PASS: the page shows the playlist, the state and the devices, and its buttons work"
