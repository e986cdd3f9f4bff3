#!/usr/bin/env bash
# The Debian package, made by scripts/package.sh from this build tree's programs: lintian finds
# no error, it holds the programs, the private PDFium, the desktop files and the documents, its
# copies of the desktop entry and the metainfo pass the desktop's validators, its dependencies
# came from the binaries, and the unpacked programs find their library. Nothing is installed:
# everything happens in a folder of the test's own.
set -euo pipefail

SOURCE=$1
BUILD=$2
FIXTURES=$3
ID=io.github.corvane.Corvane
WORK=$(mktemp -d /tmp/corvane-package-test.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

TMPDIR=$WORK "$SOURCE/scripts/package.sh" --reuse "$BUILD" "$WORK/out" >"$WORK/package.log" 2>&1 ||
  fail "package.sh failed: $(cat "$WORK/package.log")"
deb=$(tail -n 1 "$WORK/package.log")
version=$(sed -nE 's/^project\(Corvane VERSION ([0-9.]+).*/\1/p' "$SOURCE/CMakeLists.txt")
[ "$deb" = "$WORK/out/corvane_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "the package is not named corvane_<version>_<arch>.deb: $deb"
[ -f "$deb" ] || fail "no package at $deb"

# lintian: no error. Its warnings are printed for whoever reads the log.
lintian --no-cfg --fail-on error --display-level '>=warning' "$deb" >"$WORK/lintian.log" 2>&1 ||
  fail "lintian reports errors:
$(cat "$WORK/lintian.log")"
if [ -s "$WORK/lintian.log" ]; then
  echo "lintian warnings:"
  cat "$WORK/lintian.log"
fi

# The files, and PDFium nowhere but in the private folder.
dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$WORK/contents"
expected=(
  /usr/bin/corvane /usr/bin/corvane-pdf /usr/bin/corvane-pdf-print
  /usr/lib/corvane/libpdfium.so
  "/usr/share/applications/$ID.desktop" "/usr/share/metainfo/$ID.metainfo.xml"
  "/usr/share/icons/hicolor/scalable/apps/$ID.svg"
  /usr/share/man/man1/corvane.1.gz /usr/share/man/man1/corvane-pdf.1.gz
  /usr/share/man/man1/corvane-pdf-print.1.gz
  /usr/share/doc/corvane/copyright /usr/share/doc/corvane/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/$ID.png")
done
for file in "${expected[@]}"; do
  grep -qxF "$file" "$WORK/contents" || fail "the package lacks $file"
done
pdfium=$(grep -c 'libpdfium' "$WORK/contents" || true)
[ "$pdfium" -eq 1 ] || fail "libpdfium is in the package $pdfium times: $(grep libpdfium "$WORK/contents")"

# Dependencies from the binaries: Qt and the C library, never our private library; run-time data
# that no binary links to is only recommended.
control=$(dpkg-deb --field "$deb")
depends=$(dpkg-deb --field "$deb" Depends)
for package in libc6 libqt6widgets6 libqt6gui6 libqt6dbus6 libqt6printsupport6 libdeflate0; do
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
    fail "Depends lacks $package: $depends"
done
[[ $depends != *pdfium* ]] || fail "Depends names PDFium: $depends"
grep -qx "Version: $version" <<<"$control" || fail "the control file's version is not $version"

# The package's copies of the desktop files pass the desktop's validators.
root=$WORK/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$ID.desktop" >"$WORK/desktop.log" 2>&1 ||
  fail "desktop-file-validate rejects the packaged entry: $(cat "$WORK/desktop.log")"
appstreamcli validate --no-net "$root/usr/share/metainfo/$ID.metainfo.xml" >"$WORK/appstream.log" 2>&1 ||
  fail "appstreamcli rejects the packaged metainfo: $(cat "$WORK/appstream.log")"
grep -qF '<project_license>MIT</project_license>' "$root/usr/share/metainfo/$ID.metainfo.xml" ||
  fail "the metainfo states no project licence"
grep -q '^License: MIT$' "$root/usr/share/doc/corvane/copyright" ||
  fail "the copyright file lacks the MIT licence"
grep -q '^Files: usr/lib/corvane/libpdfium.so$' "$root/usr/share/doc/corvane/copyright" ||
  fail "the copyright file does not cover PDFium"

# The unpacked programs are stripped and find PDFium through their run path.
file "$root/usr/bin/corvane" | grep -q 'stripped' && ! file "$root/usr/bin/corvane" | grep -q 'not stripped' ||
  fail "corvane is not stripped"
(cd "$WORK" && env -u LD_LIBRARY_PATH "$root/usr/bin/corvane-pdf" info "$FIXTURES/multipage.pdf") \
  >"$WORK/info.json" 2>"$WORK/info.err" || fail "the packaged corvane-pdf failed: $(cat "$WORK/info.err")"
grep -q '"pages": 4' "$WORK/info.json" || fail "the packaged corvane-pdf printed: $(cat "$WORK/info.json")"
echo "PASS"
