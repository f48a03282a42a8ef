#!/bin/sh
# check_package.sh BUILD_DIR
#
# Makes the Debian package of BUILD_DIR in a scratch folder and checks that it holds the
# programs, the desktop entry, the icon and the demo show, that it depends on Qt and on the Qt
# platform plugins, that its desktop entry starts scenora with its icon, and that the packed
# program answers --version without a display. Nothing is installed.
set -eu

if [ $# -ne 1 ] || [ ! -f "$1/CPackConfig.cmake" ]; then
    echo "usage: $0 BUILD_DIR (a configured build folder holding CPackConfig.cmake)" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
cpack="${CPACK_COMMAND:-cpack}"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/scenora-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if ! "$cpack" -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake" \
        >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    echo "FAIL: cpack could not make the package" >&2
    exit 1
fi
set -- "$scratch"/out/*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    cat "$scratch/cpack.log" >&2
    echo "FAIL: expected one .deb in the cpack output, found: $*" >&2
    exit 1
fi
deb=$1
echo "package: $(basename "$deb")"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# dpkg-deb lists each entry as its last field (no file here has a space in its name).
dpkg-deb -c "$deb" | awk '{ print $NF }' >"$scratch/contents"
for path in \
    ./usr/bin/scenora \
    ./usr/bin/scenora-devsim \
    ./usr/bin/scenora-linkmon \
    ./usr/bin/scenora-demo \
    ./usr/share/applications/scenora.desktop \
    ./usr/share/icons/hicolor/scalable/apps/scenora.svg \
    ./usr/share/scenora/demo-show/PARAM_rivo.ini \
    ./usr/share/scenora/demo-show/demo.hpl \
    ./usr/share/scenora/demo-show/opening.seq \
    ./usr/share/scenora/demo-show/interval.seq; do
    grep -qxF "$path" "$scratch/contents" || fail "the package lacks $path"
done

# The programs and the launcher must be executable once installed.
dpkg-deb -c "$deb" | awk '$NF ~ /^\.\/usr\/bin\/./ { print $1, $NF }' >"$scratch/programs"
while read -r mode path; do
    case "$mode" in
    -rwx*) ;;
    *) fail "$path is not executable ($mode)" ;;
    esac
done <"$scratch/programs"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# A package name is followed by a space, a comma, a version or the end of the field.
printf '%s\n' "$depends" | grep -Eq '(^|[ ,])libqt6[a-z0-9]*6([ ,(]|$)' \
    || fail "Depends names no Qt library: $depends"
printf '%s\n' "$depends" | grep -Eq '(^|[ ,])qt6-qpa-plugins([ ,(]|$)' \
    || fail "Depends lacks qt6-qpa-plugins: $depends"

dpkg-deb -x "$deb" "$scratch/root"
desktop="$scratch/root/usr/share/applications/scenora.desktop"
if [ -f "$desktop" ]; then
    for line in Exec=scenora Icon=scenora; do
        grep -qxF "$line" "$desktop" || fail "the desktop entry lacks the line $line"
    done
fi

# The packed program starts and says its version even on a machine without a display.
program="$scratch/root/usr/bin/scenora"
if [ -x "$program" ]; then
    version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version \
        2>"$scratch/version.err") || fail "the packed scenora --version failed: $(cat "$scratch/version.err")"
    case "$version" in
    "scenora "[0-9]*) echo "packed program: $version" ;;
    *) fail "the packed scenora --version said: $version" ;;
    esac
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed for $(basename "$deb")" >&2
    exit 1
fi
echo "package contents OK"
