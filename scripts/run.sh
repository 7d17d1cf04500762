#!/usr/bin/env bash
# Installs what building and running need (not the test tools), builds and starts the application.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" --target orbek
exec "${BUILD_DIR:-$root/build}/orbek-abrechnungen"
