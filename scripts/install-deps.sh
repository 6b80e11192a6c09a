#!/usr/bin/env bash
# Checks for the Debian packages that building, playing and testing need, and installs
# the missing ones. As root it runs apt-get itself; otherwise it prints the command.
set -euo pipefail
. "$(dirname "$0")/lib/apt-ensure.sh"

ensure_packages \
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev \
  libsdl2-dev libgl1-mesa-dri libgl-dev libegl-dev \
  libtinyxml-dev libstb-dev libjpeg62-turbo-dev zlib1g-dev libvorbis-dev libsoxr-dev \
  libfreetype-dev libgtest-dev libgmock-dev libbenchmark-dev \
  xvfb xauth fonts-dejavu-core python3 desktop-file-utils appstream
