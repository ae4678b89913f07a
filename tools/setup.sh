#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing. Sourced by ./play and ./check.
set -euo pipefail

# What building and playing needs (./play).
RPS_PLAY_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libcli11-dev
  libpng-dev libjpeg62-turbo-dev libwebp-dev libgif-dev zlib1g-dev
  fonts-dejavu-core fonts-droid-fallback fonts-noto-color-emoji fonts-nanum
  libgtk-3-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
)
# What the tests and benchmarks add (./check): the test libraries, a virtual display for the
# window tests, the desktop-file and AppStream checkers, the manual reader and the Debian
# packaging tools for the install tests, clang with its fuzzer runtime for the fuzz targets,
# clang-format for the formatting check, FFmpeg's programs (ffprobe) to look into recorded videos,
# and Slurm, munge and GNU parallel for the batch-study tools' tests on a one-node cluster.
RPS_CHECK_PACKAGES=(
  googletest libgtest-dev libbenchmark-dev
  xvfb xauth desktop-file-utils appstream man-db dpkg-dev binutils
  clang libclang-rt-14-dev clang-format
  python3
  ffmpeg
  slurm-wlm munge parallel
)
# What the browser version adds (./play --web): emscripten, the tools that fetch and unpack
# Debian's source packages of its libraries, the font cutter; and for its test (./check) the
# browser it runs in.
RPS_WEB_PACKAGES=(emscripten node-acorn dpkg-dev python3-fonttools)
RPS_WEB_CHECK_PACKAGES=(chromium)

# Installs the packages of the named sets ("play", "check", "web", "web-check"; play and check
# when none is named).
rps_install_missing() {
  local sets=("$@")
  [ ${#sets[@]} -eq 0 ] && sets=(play check)
  local wanted=()
  for set in "${sets[@]}"; do
    case $set in
      play) wanted+=("${RPS_PLAY_PACKAGES[@]}") ;;
      check) wanted+=("${RPS_CHECK_PACKAGES[@]}") ;;
      web) wanted+=("${RPS_WEB_PACKAGES[@]}") ;;
      web-check) wanted+=("${RPS_WEB_CHECK_PACKAGES[@]}") ;;
      *) echo "rps_install_missing: no package set '$set'" >&2; return 1 ;;
    esac
  done
  local missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures a build folder once (again only when its settings change) and builds it.
rps_build() {
  local dir=$1; shift
  local stamp="$dir/.rps-configure-args"
  local args="$*"
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$args" ]; then
    cmake -S "${RPS_SOURCE:-.}" -B "$dir" -G Ninja "$@"
    echo "$args" > "$stamp"
  fi
  cmake --build "$dir" ${RPS_TARGET:+--target "$RPS_TARGET"}
}

# Lets apt fetch Debian's source packages (the browser version's libraries are built from them):
# adds deb-src entries for the system's own Debian suites when there are none.
rps_enable_sources() {
  [ -n "$(apt-cache showsrc libsdl2 2>/dev/null | sed -n 's/^Version: //p')" ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  local suite
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  echo "Adding Debian's source package entries (deb-src) for $suite"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$suite" "$suite" | "${sudo[@]}" tee /etc/apt/sources.list.d/rps-arena-deb-src.sources >/dev/null
  "${sudo[@]}" apt-get update -qq
}

# Builds the browser version (Release) into a folder: its libraries first (tools/web-deps.sh,
# cached outside the tree), then the page, in <dir>/page.
rps_web_build() {
  local dir=$1
  rps_enable_sources
  local deps
  deps=$(tools/web-deps.sh)
  # Emscripten's optimiser needs Debian's node-acorn, which a node from elsewhere does not find.
  export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
  local stamp="$dir/.rps-configure-args"
  local args="-DCMAKE_BUILD_TYPE=Release -DRPS_WEB_DEPS=$deps"
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$args" ]; then
    # shellcheck disable=SC2086
    emcmake cmake -S "${RPS_SOURCE:-.}" -B "$dir" -G Ninja $args >/dev/null
    echo "$args" > "$stamp"
  fi
  cmake --build "$dir"
}
