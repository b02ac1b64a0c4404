# Shared steps of run.sh and test.sh: install what is missing, then build.
# Sourced, not run.

VLM_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
VLM_BUILD="${VLM_BUILD:-$VLM_ROOT/build}"
# ccache reuses objects across clones of the repository.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$VLM_ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

VLM_PACKAGES=(
    cmake ninja-build g++ pkg-config ccache lld clang-format clang-tidy python3
    qtbase5-dev libqt5svg5-dev qtmultimedia5-dev qttools5-dev qttools5-dev-tools
    libqt5multimedia5-plugins gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    gstreamer1.0-libav gstreamer1.0-alsa
    liblog4cxx-dev libxml2-dev libsqlite3-dev
    libboost-thread-dev libboost-date-time-dev libboost-system-dev
    libmbedtls-dev libtinyxml-dev libcjson-dev libssl-dev libsodium-dev
    libmicrohttpd-dev libcurl4-openssl-dev libzip-dev
    libavformat-dev libavcodec-dev libswscale-dev
    googletest libgtest-dev libgmock-dev
    xvfb xauth openbox fonts-liberation2 fonts-wqy-microhei faketime
)

vlm_install_packages() {
    local missing=()
    local pkg
    for pkg in "${VLM_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Velmora needs these Debian packages: ${missing[*]}" >&2
        echo "Install them with: sudo apt-get install ${missing[*]}" >&2
        return 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

vlm_jobs() {
    nproc 2>/dev/null || echo 2
}

# vlm_build [extra cmake arguments...]
vlm_build() {
    cmake -S "$VLM_ROOT" -B "$VLM_BUILD" -G Ninja "$@" || return 1
    cmake --build "$VLM_BUILD" -j "$(vlm_jobs)"
}
