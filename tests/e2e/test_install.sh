#!/usr/bin/env bash
# cmake --install into a fresh prefix: the programs, the pinned PDFium in their private folder,
# the desktop entry and metainfo (validated by the desktop's own tools), the icon at its sizes and
# the manual pages; the installed programs run from any folder, also after the prefix is moved.
set -euo pipefail

BIN=$1
FIXTURES=$2
BUILD=$(cd "$BIN/.." && pwd)
ID=io.github.corvane.Corvane
WORK=$(mktemp -d /tmp/corvane-install.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 ||
  fail "the install failed: $(cat "$WORK/install.log")"

for program in corvane corvane-pdf corvane-pdf-print; do
  [ -x "$PREFIX/bin/$program" ] || fail "bin/$program is not installed"
done
cmp -s "$PREFIX/lib/corvane/libpdfium.so" "$BIN/libpdfium.so" ||
  fail "lib/corvane/libpdfium.so is not the pinned library"
[ ! -e "$PREFIX/bin/libpdfium.so" ] || fail "libpdfium.so lies beside the programs"
# No empty entry in a run path, built or installed: the loader reads one as the current folder,
# where anyone may have put a library of the same name.
for program in corvane corvane-pdf corvane-pdf-print; do
  for file in "$BIN/$program" "$PREFIX/bin/$program"; do
    runpath=$(readelf -d "$file" | grep -oP '(RUNPATH|RPATH).*\[\K[^]]*') ||
      fail "$file has no run path"
    [[ ":$runpath:" != *::* ]] || fail "the run path of $file has an empty entry: $runpath"
  done
done

# The desktop entry and the metainfo pass the desktop's validators and name what is installed.
desktop=$PREFIX/share/applications/$ID.desktop
metainfo=$PREFIX/share/metainfo/$ID.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $ID.desktop"
appstreamcli validate --no-net "$metainfo" >"$WORK/appstream.log" 2>&1 ||
  fail "appstreamcli rejects the metainfo: $(cat "$WORK/appstream.log")"
for line in "Exec=corvane %F" "Icon=$ID" "MimeType=application/pdf;" "Categories=Office;Viewer;"; do
  grep -qxF "$line" "$desktop" || fail "the desktop entry lacks $line"
done
grep -qF "<launchable type=\"desktop-id\">$ID.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not name the desktop entry"
release=$(grep -oP '<release version="\K[^"]+' "$metainfo" | sed -n 1p)

# The icon: scalable, and each PNG at the size its folder names.
[ -s "$PREFIX/share/icons/hicolor/scalable/apps/$ID.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
  png=$PREFIX/share/icons/hicolor/${size}x${size}/apps/$ID.png
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  got=$(python3 -c '
import struct, sys
head = open(sys.argv[1], "rb").read(24)
assert head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", "not a PNG"
print("%dx%d" % struct.unpack(">II", head[16:24]))' "$png") || fail "$png is not a PNG"
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done

# The manual pages format without a warning.
for page in corvane corvane-pdf; do
  man=$PREFIX/share/man/man1/$page.1
  [ -f "$man" ] || fail "no manual page for $page"
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$man" 2>&1)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
done

# The programs run from another folder, and still after the whole prefix has moved: the library
# is found through the run path, relative to the program.
mv "$PREFIX" "$WORK/moved"
PREFIX=$WORK/moved
mkdir "$WORK/elsewhere"
cd "$WORK/elsewhere"
unset LD_LIBRARY_PATH
"$PREFIX/bin/corvane-pdf" info "$FIXTURES/multipage.pdf" >"$WORK/info.json" 2>"$WORK/info.err" ||
  fail "the installed corvane-pdf info failed: $(cat "$WORK/info.err")"
grep -q '"pages": 4' "$WORK/info.json" || fail "corvane-pdf info printed: $(cat "$WORK/info.json")"
"$PREFIX/bin/corvane-pdf" print "$FIXTURES/multipage.pdf" --out "$WORK/printed.pdf" --dpi 36 \
  2>"$WORK/print.err" || fail "the installed corvane-pdf print failed: $(cat "$WORK/print.err")"
[ -s "$WORK/printed.pdf" ] || fail "corvane-pdf print wrote nothing"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$PREFIX/bin/corvane" --version) ||
  fail "the installed corvane --version failed"
[ "$version" = "corvane $release" ] ||
  fail "corvane --version says \"$version\", the metainfo's release is $release"
echo "PASS"
