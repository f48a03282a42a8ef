# Shared by scripts/run and scripts/test: install what is missing, then configure and build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Paths inside the checkout are hashed relative to it, and the build folder is left out of the
# hash of a build with debug information, so a clone at another path reuses the compiler cache
# (its objects' debug information may then name the folder they were first built in).
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=true

# Debian packages the build, the tests and the run need.
PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-serialport-dev qt6-websockets-dev libgl-dev
    libbenchmark-dev liblo-dev libqrencode-dev file dpkg-dev
    xvfb xauth
    chromium
    clang libclang-rt-14-dev
)

ensure_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo apt-get update
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

# build_tree DIR BUILD_TYPE [extra cmake args...]
build_tree() {
    local dir="$1" type="$2"
    shift 2
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    local started=$SECONDS
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" "$@"
    cmake --build "$dir" --parallel "$(nproc)"
    echo "built ${dir#"$ROOT"/} in $(elapsed "$started")"
}

# elapsed START: the time since START (a value of $SECONDS), as "12 min 5 s".
elapsed() {
    local s=$((SECONDS - $1))
    echo "$((s / 60)) min $((s % 60)) s"
}

# demo_ports FIRST: the demo show's files from standard input with its devices' ports
# 19100..19105 moved to FIRST..FIRST+5, so two demos can run side by side.
demo_ports() {
    awk -v base="$1" 'BEGIN { FS = OFS = "=" }
        /^REMOTE_PORT[0-9]+=1910[0-9]\r?$/ { sub(/\r$/, "", $2); $2 = base + ($2 - 19100) "\r" }
        { print }'
}
