#!/usr/bin/env bash
# A start with nobody to answer: every message goes to the console, names the path it is about,
# and a check (--exit-after-startup) ends on its own, non-zero after an error. Also: --version
# prints the version the build files give.
#
#   startup_console.sh SCENORA VERSION
set -uo pipefail
scenora="$1" version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen HOME="$work/home"
fail() { echo "FAIL: $*"; exit 1; }

out="$("$scenora" --version)" || fail "--version exited $?"
[ "$out" = "scenora $version" ] || fail "--version printed \"$out\", not \"scenora $version\""

# --show-dir naming a file: the check ends, with an error that names the file.
: > "$work/not a folder"
timeout 120 "$scenora" --show-dir "$work/not a folder" --exit-after-startup \
    > "$work/out" 2> "$work/err"
status=$?
cat "$work/err"
[ "$status" -ne 124 ] || fail "still waiting after 120 s"
[ "$status" -ne 0 ] || fail "exited 0 after an error"
grep -q "error: .*\"$work/not a folder\"" "$work/err" || fail "no error naming the path"
grep -q "^startup: main window shown" "$work/out" || fail "start-up did not go on"

# No display at all, no platform chosen: the program runs offscreen by itself and says what is
# wrong with its arguments instead of ending in the platform's abort.
out="$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$scenora" \
    --playlist "$work/none.hpl" 2>&1)"
status=$?
[ "$status" -eq 2 ] || fail "a missing playlist without a display exited $status: $out"
grep -q "\"$work/none.hpl\" is not a file" <<<"$out" || fail "no line naming the playlist: $out"

# A good show folder: the check passes and says nothing on the error output.
mkdir -p "$work/show"
timeout 120 "$scenora" --show-dir "$work/show" --exit-after-startup > "$work/out" 2> "$work/err" ||
    fail "a good start exited $?: $(cat "$work/err")"
grep -q "error" "$work/err" && fail "errors on a good start: $(cat "$work/err")"
echo "ok"
