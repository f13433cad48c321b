# Shared by the scripts: make sure the Debian packages they need are installed.
# As root the missing ones are installed; otherwise the script stops with the line to run.

require_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg -s "$package" 2>/dev/null | grep -q '^Status: install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing ${missing[*]}" >&2
        apt-get update -q >&2 && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >&2 && return 0
        echo "Installing the packages failed." >&2
        exit 1
    fi
    echo "Missing Debian packages. Run:" >&2
    echo "sudo apt-get install -y ${missing[*]}" >&2
    exit 1
}

BUILD_PACKAGES=(g++ cmake make libncurses-dev)
# The fuzz targets need clang and its libFuzzer runtime, which Debian ships in libclang-rt-14-dev
# (only recommended by clang, so named here). The tsan target needs g++'s ThreadSanitizer
# runtime, libtsan2, which g++ brings along; named so that its absence is said plainly.
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" g++-multilib lib32ncurses-dev googletest tmux xboard xvfb xdotool fairymax mandoc groff-base
               polyglot scid gnome-chess pychess dbus clang libclang-rt-14-dev libtsan2)
# The Debian package (scripts/deb): Debian's tools to build it, check it (lintian, and blhc on
# the build log) and run its own test (autopkgtest), and what debian/control names to build it
# and run its tests, which dpkg-checkbuilddeps then confirms.
DEB_PACKAGES=("${BUILD_PACKAGES[@]}" dpkg-dev debhelper fakeroot lintian blhc autopkgtest
              googletest groff-base mandoc tmux)
# tools/calibrate.sh: the anchors it rates the playing levels against, and its rating fit.
CALIBRATION_PACKAGES=(stockfish python3)
