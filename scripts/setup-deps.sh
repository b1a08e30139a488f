#!/usr/bin/env bash
# Installs the Debian packages the project needs, when they are missing.
# Safe to run again: it only calls apt-get when something is absent.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config ccache clang-format
  qt6-base-dev libqt6sql6-ibase libqt6sql6-mysql
  firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
  libxlsxwriter-dev libsodium-dev
  fonts-thai-tlwg xvfb xauth poppler-utils imagemagick
  # the keyboard walk (scripts/keyboard-walk.sh): key events and a window manager
  xdotool openbox
  python3-openpyxl python3-xlrd unzip
  qt6-l10n-tools
  # the Debian package: dpkg-shlibdeps names its libraries, desktop-file-validate checks its menu entry
  dpkg-dev desktop-file-utils
  # the server tests; mariadb-server is also what the private MySQL kind runs
  firebird3.0-server mariadb-server
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
