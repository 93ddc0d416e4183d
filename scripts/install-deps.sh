#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the station need; with --fuzz
# also those of the fuzz targets (clang and its sanitizer runtime).
# Safe to run again: when everything is present it neither updates nor installs anything.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config mold
  qt6-base-dev qt6-svg-dev qt6-serialport-dev libqt6svg6
  # The overview page: Qt HTTP Server (whose CMake files ask for Qt WebSockets), and the browser
  # its test drives.
  qt6-httpserver-dev qt6-websockets-dev chromium chromium-driver python3-selenium
  unixodbc unixodbc-dev tdsodbc libsqliteodbc
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils faketime
  fontconfig fonts-dejavu-core fonts-liberation fonts-urw-base35
  dpkg-dev file desktop-file-utils
)
if [ "${1:-}" = --fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi

# One query for all of them; a package never installed is not listed at all.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p install ok installed" <<< "$installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
