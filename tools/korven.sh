#!/bin/sh
# Installs what is missing, builds KORVEN in ./build and opens its window.
# Later runs only build what changed: the build folder is configured once
# (the build itself re-runs cmake when a CMakeLists.txt changes).
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
if [ ! -f build/build.ninja ] ||
   ! grep -qs '^KORVEN_BUILD_UI:BOOL=ON$' build/CMakeCache.txt; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEN_BUILD_UI=ON >/dev/null
fi
cmake --build build --target korven korven-calc korven-calc-man
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "KORVEN is built (build/app/korven) but there is no display to open its window on." >&2
  echo "Run it on a desktop, or under a virtual display: xvfb-run -a build/app/korven" >&2
  exit 1
fi
exec build/app/korven
