#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libfreetype-dev libfontconfig-dev libpng-dev zlib1g-dev libjpeg-dev libgif-dev
  libpcre2-dev libpixman-1-dev libstb-dev libcurl4-openssl-dev libssl-dev
  libcpp-httplib-dev libsqlite3-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  fonts-ipafont-gothic
  clang libclang-rt-14-dev
  xvfb xauth jq
  libwebkit2gtk-4.1-dev xdotool x11-utils imagemagick
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
