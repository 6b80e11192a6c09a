#!/usr/bin/env bash
# Checks for the Debian packages that building, playing and testing need, and installs
# the missing ones. As root it runs apt-get itself; otherwise it prints the command.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libgl1-mesa-dri libgl-dev libegl-dev
  libtinyxml-dev libstb-dev libjpeg62-turbo-dev zlib1g-dev libvorbis-dev
  libfreetype-dev libgtest-dev libgmock-dev libbenchmark-dev
  xauth fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

cmd="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "These Debian packages are missing: ${missing[*]}"
  echo "Install them with:"
  echo "  sudo $cmd"
  exit 1
fi
