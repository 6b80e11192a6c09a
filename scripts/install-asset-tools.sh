#!/usr/bin/env bash
# Checks for the Debian packages that regenerate the data set from assets/ (pictures,
# sounds, music, fonts) and installs the missing ones. Neither playing nor testing needs
# them. As root it runs apt-get itself; otherwise it prints the command.
set -euo pipefail

packages=(
  librsvg2-bin imagemagick python3 python3-pil python3-mido python3-numpy
  fluidsynth fluid-soundfont-gm vorbis-tools sox libsox-fmt-all
  fonts-dejavu-core fonts-lobster fonts-comfortaa fonts-sil-andika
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
