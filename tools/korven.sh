#!/bin/sh
# Installs what is needed, builds KORVEN in ./build and opens its window.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target korven korven-calc
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "KORVEN is built (build/app/korven) but there is no display to open its window on." >&2
  echo "Run it on a desktop, or under a virtual display: xvfb-run -a build/app/korven" >&2
  exit 1
fi
exec build/app/korven
