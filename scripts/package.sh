#!/usr/bin/env bash
# Builds corvane_<version>_<arch>.deb from a release build, with Debian's own tools: the
# programs are installed by CMake into a staging root, dpkg-shlibdeps computes the dependencies
# from the binaries, dpkg-deb packs the root.
#
#   scripts/package.sh [--reuse] [BUILD_DIR] [OUT_DIR]
#
# BUILD_DIR (default build-release) is configured as a release build with Debian's hardening
# flags and built; with --reuse it is taken as it is (an already built tree, e.g. the tests'
# own). OUT_DIR (default the source folder) receives the .deb; its path is the last line
# printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

reuse=0
if [ "${1:-}" = --reuse ]; then
  reuse=1
  shift
fi
build=$(realpath -m "${1:-$root/build-release}")
out=$(realpath -m "${2:-$root}")

fail() {
  echo "package: $*" >&2
  exit 1
}

version=$(sed -nE 's/^project\(Corvane VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"
arch=$(dpkg --print-architecture)
id=io.github.corvane.Corvane
release_date=$(grep -oP "<release version=\"$version\" date=\"\K[^\"]+" \
  "$root/data/$id.metainfo.xml") || fail "the metainfo has no release $version"

if [ "$reuse" -eq 0 ]; then
  "$root/scripts/setup.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
  cmake --build "$build" -j "$(nproc)" --target corvane corvane-pdf corvane-pdf-print
fi
[ -f "$build/CMakeCache.txt" ] || fail "$build is not a build folder"

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.log" ||
  fail "the install failed: $(cat "$work/install.log")"

# What a Debian binary package looks like: stripped binaries, compressed manual pages and
# changelog, the licence beside them.
for elf in "$stage"/usr/bin/* "$stage"/usr/lib/corvane/libpdfium.so; do
  strip --remove-section=.comment --remove-section=.note --strip-unneeded "$elf"
done
chmod 0644 "$stage"/usr/lib/corvane/libpdfium.so
man=$stage/usr/share/man/man1
gzip -9n "$man"/*.1
# corvane-pdf runs its print command as corvane-pdf-print: the same page describes both.
ln -s corvane-pdf.1.gz "$man/corvane-pdf-print.1.gz"
doc=$stage/usr/share/doc/corvane
install -d "$doc" "$stage/usr/share/lintian/overrides"
install -m 0644 "$root/data/package/copyright" "$doc/copyright"
install -m 0644 "$root/data/package/lintian-overrides" "$stage/usr/share/lintian/overrides/corvane"
# Notices that a future pin of the PDFium package may carry, as fetched by setup.sh.
if compgen -G "$root/third_party/pdfium/notices/*" >/dev/null; then
  install -d "$doc/pdfium"
  install -m 0644 "$root"/third_party/pdfium/notices/* "$doc/pdfium/"
fi
cat >"$work/changelog" <<EOF
corvane ($version) unstable; urgency=medium

  * Release $version.

 -- Corvane developers <corvane@users.noreply.github.com>  $(LC_ALL=C date -R -u -d "$release_date 12:00")
EOF
gzip -9n -c "$work/changelog" >"$doc/changelog.gz"
chmod 0644 "$doc/changelog.gz"
find "$stage" -type d -exec chmod 0755 {} +

# Dependencies from the binaries; dpkg-shlibdeps reads the package names from a control file.
mkdir -p "$work/debian"
printf 'Source: corvane\n\nPackage: corvane\nArchitecture: any\n' >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O -e"$stage"/usr/bin/corvane -e"$stage"/usr/bin/corvane-pdf \
  -e"$stage"/usr/bin/corvane-pdf-print -e"$stage"/usr/lib/corvane/libpdfium.so 2>"$work/shlibdeps.log" |
  sed -n 's/^shlibs:Depends=//p') || fail "dpkg-shlibdeps failed: $(cat "$work/shlibdeps.log")"
[ -n "$depends" ] || fail "dpkg-shlibdeps found no dependencies: $(cat "$work/shlibdeps.log")"

install -d "$stage/DEBIAN"
(cd "$stage" && find usr -type f -printf '%P\0' | sort -z | sed -z 's|^|usr/|' | xargs -0 md5sum) \
  >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/md5sums"
# Recommends: what the programs load at run time by name, which no binary's links can show:
# a font with Japanese glyphs for the captions, Qt's own translations for its dialogs, and the
# system's certificate store that signers' certificates are judged against.
cat >"$stage/DEBIAN/control" <<EOF
Package: corvane
Version: $version
Architecture: $arch
Maintainer: Corvane developers <corvane@users.noreply.github.com>
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends
Recommends: fonts-noto-cjk | fonts-ipafont-gothic, qt6-translations-l10n, ca-certificates
Section: graphics
Priority: optional
Description: fast multiple-document PDF viewer with a Japanese interface
 Corvane shows any number of PDF documents in one frame, listed in a tab bar,
 cascaded or tiled. Each document window closes by itself when its file is
 deleted or renamed. Text can be selected and copied, links followed and form
 fields filled in.
 .
 The command-line tool corvane-pdf prints a document's text, finds words,
 renders pages to PNG, and fills, merges or prints documents.
EOF

mkdir -p "$out"
deb=$out/corvane_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
