#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing. Sourced by ./play and ./check.
set -euo pipefail

RPS_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libcli11-dev
  googletest libgtest-dev libbenchmark-dev
  fonts-dejavu-core fonts-droid-fallback fonts-noto-color-emoji fonts-nanum
  xvfb xauth
  python3
  libgtk-3-dev
)

rps_install_missing() {
  local missing=()
  for p in "${RPS_PACKAGES[@]}"; do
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
    cmake -S . -B "$dir" -G Ninja "$@"
    echo "$args" > "$stamp"
  fi
  cmake --build "$dir" ${RPS_TARGET:+--target "$RPS_TARGET"}
}
