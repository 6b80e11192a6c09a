#!/usr/bin/env bash
# Checks for the Debian packages that regenerate the data set from assets/ (pictures,
# sounds, music, fonts) and installs the missing ones. Neither playing nor testing needs
# them. As root it runs apt-get itself; otherwise it prints the command.
set -euo pipefail
. "$(dirname "$0")/lib/apt-ensure.sh"

ensure_packages \
  librsvg2-bin imagemagick python3 python3-pil python3-mido python3-numpy \
  fluidsynth fluid-soundfont-gm vorbis-tools sox libsox-fmt-all ffmpeg \
  fonts-dejavu-core fonts-lobster fonts-comfortaa fonts-sil-andika
