#!/bin/sh
# Installs what KORVEN needs to build, run and test on Debian 12 (as root).
set -eu
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: run as root (or with sudo) to install packages" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  ca-certificates g++ cmake ninja-build \
  qt6-base-dev qt6-svg-dev libqt6svg6 libgl-dev \
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev \
  fonts-dejavu-core xvfb xauth xdotool x11-utils imagemagick python3 \
  >/dev/null
