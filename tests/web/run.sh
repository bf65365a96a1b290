#!/bin/sh
# The browser tests: the page of the web build driven in Debian's chromium
# by puppeteer-core, its results compared with the native korven-calc's.
#
#   sh tests/web/run.sh build-web/web/korven.html build/calc/korven-calc
#
# puppeteer-core is installed once into tests/web/node_modules, at the
# version package-lock.json pins (again whenever the lock file changes);
# it downloads no browser, and install scripts are not run.
set -eu
if [ $# -ne 2 ] || [ ! -f "$1" ] || [ ! -x "$2" ]; then
  echo "usage: sh tests/web/run.sh KORVEN.HTML KORVEN-CALC" >&2
  exit 2
fi
page=$(realpath "$1")
calc=$(realpath "$2")
cd "$(dirname "$0")"
if [ ! -f node_modules/.package-lock.json ] ||
   [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
fi
exec node page_test.mjs "$page" "$calc"
