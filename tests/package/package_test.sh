#!/bin/sh
# The Debian package as a user gets it: builds it with cpack from a built
# tree, checks it with lintian, lists it, unpacks it into a scratch folder
# (nothing is installed on this machine), checks that it holds the two
# programs, the menu entry, the icon, the AppStream metadata, the manual
# pages, the copyright and the changelog, runs the unpacked korven-calc on
# the worked example and the unpacked korven without a display, and
# validates the desktop entry and the metadata.
#
# Usage: package_test.sh BUILD_DIR VERSION SCRATCH_DIR
set -u

build=${1:?usage: package_test.sh BUILD_DIR VERSION SCRATCH_DIR}
version=${2:?usage: package_test.sh BUILD_DIR VERSION SCRATCH_DIR}
scratch=${3:?usage: package_test.sh BUILD_DIR VERSION SCRATCH_DIR}

failures=0
fail() {
  echo "package test FAILED: $*" >&2
  failures=$((failures + 1))
}
need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || {
      echo "package test: $tool is missing (sh tools/install-deps.sh installs it)" >&2
      exit 1
    }
  done
}
need cpack dpkg dpkg-deb dpkg-shlibdeps dpkg-parsechangelog file \
  desktop-file-validate appstreamcli lintian update-mime-database

rm -rf "$scratch"
mkdir -p "$scratch/root"

echo "== cpack -G DEB"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log" >&2
  fail "cpack -G DEB"
  exit 1
}
deb="$scratch/korven_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$scratch" >&2; fail "no package $deb"; exit 1; }

echo "== dpkg-deb -I $(basename "$deb")"
dpkg-deb -I "$deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = korven ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Section)" = science ] || fail "Section is '$(field Section)'"
# Dependencies computed from the programs: the C library and Qt's widgets.
for dep in libc6 libstdc++6 libqt6widgets6 libqt6svg6 libqt6printsupport6; do
  field Depends | grep -q "\\b$dep\\b" || fail "Depends lacks $dep: $(field Depends)"
done
# A one-line summary and a long description after it.
[ "$(field Description | wc -l)" -ge 3 ] || fail "no long description"

echo "== lintian $(basename "$deb")"
# An error or a warning fails. What lintian still reports as information
# stays, for these reasons:
#   hardening-no-bindnow, hardening-no-fortify-functions,
#   binary-has-unneeded-section .comment: the programs are built with the
#     project's compiler and linker flags, not Debian's build flags, and
#     cpack strips only the symbols;
#   spelling-error-in-binary ment: "ment" is a piece of a longer word.
lintian --display-info --fail-on error,warning "$deb" || fail "lintian: an error or a warning"

echo "== dpkg-deb -c $(basename "$deb")"
dpkg-deb -c "$deb" | tee "$scratch/contents.txt"
for path in \
    usr/bin/korven \
    usr/bin/korven-calc \
    usr/share/applications/com.example.korven.desktop \
    usr/share/icons/hicolor/scalable/apps/korven.svg \
    usr/share/metainfo/com.example.korven.metainfo.xml \
    usr/share/mime/packages/com.example.korven.xml \
    usr/share/man/man1/korven-calc.1.gz \
    usr/share/man/man1/korven.1.gz \
    usr/share/doc/korven/copyright \
    usr/share/doc/korven/changelog.gz; do
  grep -q " \./$path\$" "$scratch/contents.txt" || fail "the package lacks /$path"
done

echo "== dpkg-deb -x, the unpacked programs"
dpkg-deb -x "$deb" "$scratch/root" || { fail "dpkg-deb -x"; exit 1; }
usr="$scratch/root/usr"

# The worked example: the minimum steel governs, As = Asm = 5.65 cm2;
# Mm = 9500 kN.cm.
"$usr/bin/korven-calc" --pileDiameter 60 --pileDepth 1000 --axialLoad 1000 \
    --moment 5000 --horizontalLoad 50 --barCount 8 --cover 5 --epsUd 1 \
    >"$scratch/example.txt" || fail "korven-calc on the worked example: status $?"
cat "$scratch/example.txt"
grep -q '^As *= *5\.65 cm²$' "$scratch/example.txt" || fail "As is not 5.65 cm²"
grep -q '^Mm *= *9500 kN\.cm$' "$scratch/example.txt" || fail "Mm is not 9500 kN.cm"

# The window program answers --version and --help without a display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/korven" --version) ||
  fail "korven --version without a display: status $?"
[ "$out" = "korven $version" ] || fail "korven --version says '$out'"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/korven" --help |
  grep -q '^Usage: ' || fail "korven --help without a display"

# Each manual page is its program's own --help: the title line of the
# program and its version, and an option of its own.
for page in 'korven-calc drawing\\-file' 'korven help\\-all'; do
  program=${page% *}
  option=${page#* }
  gzip -dc "$usr/share/man/man1/$program.1.gz" >"$scratch/$program.1" ||
    fail "the manual page of $program is not gzip"
  title=$(echo "$program" | tr a-z A-Z)
  grep -q '^\.TH '"$title"' "1" .*"'"$program $version"'"' "$scratch/$program.1" ||
    fail "the manual page has no title line of $program $version"
  grep -q -e "$option" "$scratch/$program.1" ||
    fail "the manual page of $program does not list --$(echo "$option" | tr -d '\\')"
done

# The changelog's newest entry is this version; the copyright names the
# licences of what korven-calc has compiled in.
gzip -dc "$usr/share/doc/korven/changelog.gz" >"$scratch/changelog" ||
  fail "the changelog is not gzip"
entry=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version 2>&1)
[ "$entry" = "$version" ] || fail "the changelog's newest entry is '$entry', not $version"
for licence in BSD-3-Clause MIT; do
  grep -q "^$licence\$" "$usr/share/doc/korven/copyright" ||
    fail "the copyright lacks the text of the $licence licence"
done

echo "== desktop-file-validate, appstreamcli validate --no-net"
desktop-file-validate "$usr/share/applications/com.example.korven.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/com.example.korven.metainfo.xml" ||
  fail "appstreamcli validate --no-net"
# A design file is of KORVEN's type, and the menu entry opens that type.
mime="$scratch/mime"
mkdir -p "$mime/packages"
cp "$usr/share/mime/packages/com.example.korven.xml" "$mime/packages/"
update-mime-database "$mime" || fail "update-mime-database"
grep -q ':application/x-korven:\*\.korven$' "$mime/globs2" ||
  fail "*.korven is not application/x-korven"
grep -q '^MimeType=application/x-korven;$' \
  "$usr/share/applications/com.example.korven.desktop" ||
  fail "the desktop entry does not open application/x-korven"
# The metadata, the menu entry it launches and the icon, together.
appstreamcli validate-tree --no-net "$scratch/root" || fail "appstreamcli validate-tree --no-net"

if [ "$failures" -ne 0 ]; then
  echo "package test: $failures failure(s); package and files kept in $scratch" >&2
  exit 1
fi
rm -rf "$scratch/root"
echo "package test passed: $deb"
