#!/bin/sh
# Makes sure what KORVEN needs to build, run, test and package is installed
# on Debian 12. Asks dpkg first: when nothing is missing it does nothing (no
# root, no network). Otherwise root gets the missing packages installed with
# apt-get; anyone else is told which packages and the command to run.
set -eu

packages="
  ca-certificates g++ cmake ninja-build
  qt6-base-dev qt6-svg-dev libqt6svg6 libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev
  fonts-dejavu-core xvfb xauth xdotool xclip x11-utils imagemagick python3
  help2man dpkg-dev file desktop-file-utils appstream lintian shared-mime-info
  libxml2-utils poppler-utils
  libdxflib-dev python3-ezdxf python3-matplotlib
  emscripten nodejs chromium
"
# The browser tests need npm. NodeSource's nodejs brings its own, and
# conflicts with Debian's npm package; Debian's nodejs needs that package.
command -v npm >/dev/null 2>&1 || packages="$packages npm"

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "install-deps: no dpkg here (not Debian?); make sure the equivalents of these are installed:" >&2
  echo "  $(echo $packages)" >&2
  exit 0
fi

# One dpkg-query for the whole list; a package dpkg has never heard of
# prints nothing and so counts as missing.
installed=" $(dpkg-query -W -f='${Package} ${Status}\n' $packages 2>/dev/null |
  awk '$NF == "installed" { printf "%s ", $1 }')"
missing=
for p in $packages; do
  case "$installed" in
    *" $p "*) ;;
    *) missing="$missing $p" ;;
  esac
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: these Debian packages are missing:$missing" >&2
  echo "Install them as root (or with sudo), then run this command again:" >&2
  echo "  apt-get update && apt-get install --no-install-recommends$missing" >&2
  exit 1
fi
echo "install-deps: installing$missing" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086 # one word a package
apt-get install -y -qq --no-install-recommends $missing >/dev/null
