#!/usr/bin/env bash
# Installs what building and testing need on Debian 12; safe to run again.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  libcurl4-openssl-dev nlohmann-json3-dev libyaml-cpp-dev libpugixml-dev
  libhpdf-dev libqrencode-dev libpng-dev librsvg2-dev libcairo2-dev libzip-dev
  libkainjow-mustache-dev fonts-liberation2
  googletest libgtest-dev libgmock-dev libcpp-httplib-dev
  libxml2-utils poppler-utils zbar-tools xdg-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
