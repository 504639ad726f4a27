#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Gildmere needs,
# skipping those already present. Run it as yourself or as root: it asks for
# sudo only when something is missing and it is not root already.
#   scripts/install-deps.sh            what building the programs needs
#   scripts/install-deps.sh --release  and what making every download needs
#   scripts/install-deps.sh --test     and what every test and check needs
#   scripts/install-deps.sh --listen   and Orca and its voice, for scripts/listen.sh
set -euo pipefail

packages=(
    # build
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
    libcli11-dev nlohmann-json3-dev rapidjson-dev fonts-wine
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth fonts-dejavu-core imagemagick
)
if [[ $# -gt 1 || ! "${1:-}" =~ ^(|--release|--test|--listen)$ ]]; then
    echo "usage: scripts/install-deps.sh [--release | --test | --listen]" >&2
    exit 2
fi
if [[ -n "${1:-}" ]]; then
    # The downloads: the source archive, the .deb, the Windows packages, the site.
    packages+=(git dpkg-dev file g++-mingw-w64-x86-64-posix nsis zip emscripten esbuild)
fi
if [[ "${1:-}" == --test || "${1:-}" == --listen ]]; then
    packages+=(
        clang libclang-rt-14-dev clang-format-14 valgrind hyperfine
        desktop-file-utils appstream man-db python3
        wine wine64 x11-utils xdotool openbox unzip
        weston qt6-wayland xfwm4 xfconf dbus-daemon wmctrl
        at-spi2-core python3-pyatspi
        chromium webkit2gtk-driver python3-selenium firefox-esr nginx-light
        lintian devscripts mandoc bash-completion zsh fish cmark pandoc libreoffice-calc-nogui
        shellcheck diffoscope-minimal poppler-utils
    )
    # The browser tests install Playwright with npm. Node.js from NodeSource
    # brings its own npm and conflicts with Debian's package.
    command -v npm >/dev/null || packages+=(npm)
fi
if [[ "${1:-}" == --listen ]]; then
    # Not in --test: no check listens, and Orca is large.
    packages+=(orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
        echo "install-deps.sh: missing packages: ${missing[*]}" >&2
        echo "install-deps.sh: installing them needs root: run this as root, or install sudo" >&2
        exit 1
    fi
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
# Through env: sudo would drop the variable.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
