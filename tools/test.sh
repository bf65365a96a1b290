#!/bin/sh
# Installs what is missing, builds KORVEN and runs every test: the ordinary
# build (with the Debian package built and checked), then the whole suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer, then the
# browser page's WebAssembly build with the calculation's suites under node,
# and the page in chromium against the ordinary build's korven-calc.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
jobs=$(nproc)

echo "== build and test"
[ -f build/build.ninja ] ||
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
[ -f build-asan/build.ninja ] ||
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVEN_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== build and test the browser page: its calculation under node, the page in chromium"
[ -f build-web/build.ninja ] || cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
ctest --preset web -j "$jobs"
sh tests/web/run.sh build-web/web/korven.html build/calc/korven-calc
