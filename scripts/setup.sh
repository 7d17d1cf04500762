#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing; safe to run again.
#   setup.sh          what building and running the application need
#   setup.sh --test   that, and what the tests need besides
set -euo pipefail

# Building and running. The build configures the tests as well, so GoogleTest and cpp-httplib
# belong here too.
packages=(
  build-essential
  cmake
  pkg-config
  qt6-base-dev
  qt6-svg-dev
  libgl-dev
  libcurl4-openssl-dev
  nlohmann-json3-dev
  libyaml-cpp-dev
  libpugixml-dev
  libhpdf-dev
  libqrencode-dev
  libpng-dev
  librsvg2-dev
  libcairo2-dev
  libzip-dev
  libkainjow-mustache-dev
  fonts-liberation2
  googletest
  libgtest-dev
  libgmock-dev
  libcpp-httplib-dev
  xdg-utils
  qt6-translations-l10n  # Qt's own texts (context menus, file dialog) in German
)

# Tests only: the external oracles (UBL schema, official XRechnung rules, PDF text, QR codes)
# and LibreOffice to open the ODT documents.
test_packages=(
  libxml2-utils
  default-jre-headless
  libsaxonhe-java
  poppler-utils
  zbar-tools
  libreoffice-writer-nogui
)

case "${1:-}" in
  "") ;;
  --test) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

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
