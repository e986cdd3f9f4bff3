#!/usr/bin/env bash
# Installs what a fresh machine lacks: the Debian packages and the pinned PDFium build.
# Idempotent: a second run installs nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev libgtest-dev libgmock-dev libbenchmark-dev
  qt6-translations-l10n fonts-noto-cjk xvfb xdotool openbox xclip imagemagick x11-utils
  at-spi2-core gir1.2-atspi-2.0 python3-gi dbus-daemon orca speech-dispatcher
  poppler-utils mupdf-tools qpdf python3 libdeflate-dev libssl-dev ca-certificates
  desktop-file-utils appstream groff-base strace ccache
  dpkg-dev lintian file
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# npm may come from elsewhere than Debian (the machine's own Node.js); only add it when absent.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# PDFium: only the pinned tarball, only when its integrity matches.
source <(grep -E '^(package|version|integrity)=' "$root/scripts/pdfium.pin")
dest="$root/third_party/pdfium"
stamp="$dest/.integrity"
if [ -f "$dest/libpdfium.so" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$integrity" ]; then
  exit 0
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "setup: fetching $package@$version"
(cd "$tmp" && npm pack --silent "$package@$version" >/dev/null)
tarball=$(ls "$tmp"/*.tgz)
actual="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
if [ "$actual" != "$integrity" ]; then
  echo "setup: PDFium package integrity mismatch; refusing it." >&2
  echo "  expected $integrity" >&2
  echo "  got      $actual" >&2
  exit 1
fi
tar -xzf "$tarball" -C "$tmp" package/libpdfium.so
mkdir -p "$dest"
install -m 0644 "$tmp/package/libpdfium.so" "$dest/libpdfium.so"
# The notices the package carries travel with the library into the Debian package. The pinned
# version carries none (only package.json and README.md): data/package/copyright holds them.
rm -rf "$dest/notices"
mapfile -t notices < <(tar -tzf "$tarball" | grep -iE '^package/[^/]*(licen[cs]e|notice|copying|authors)[^/]*$' || true)
if [ ${#notices[@]} -gt 0 ]; then
  tar -xzf "$tarball" -C "$tmp" "${notices[@]}"
  mkdir -p "$dest/notices"
  for notice in "${notices[@]}"; do install -m 0644 "$tmp/$notice" "$dest/notices/"; done
fi
echo "$integrity" > "$stamp"
echo "setup: PDFium installed in third_party/pdfium"
