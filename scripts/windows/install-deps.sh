#!/usr/bin/env bash
# Installs what the Windows build and its Wine run need, only when something is missing:
# the MinGW-w64 cross compiler, Wine (64-bit), a virtual X server, the source-package
# tools, and zip and unzip (the package for users and its check). Adds deb-src entries
# mirroring the machine's own Debian entries when there are none, so that `apt-get
# source` can fetch third-party sources of the same release.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine64 xvfb
  dpkg-dev
  zip unzip
)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
updated=0
apt_update() {
  [ "$updated" -eq 1 ] && return
  "${sudo_cmd[@]}" apt-get update -qq
  updated=1
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  apt_update
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Source entries: one deb-src per deb entry of this release, same archive, same suites.
has_deb_src() { apt-cache showsrc glew >/dev/null 2>&1; }
if ! has_deb_src; then
  apt_update
  if ! has_deb_src; then
    . /etc/os-release
    list=/etc/apt/sources.list.d/fx-deb-src
    echo "Adding deb-src entries for ${VERSION_CODENAME} (${list}.*)" >&2
    # One-line format (sources.list and *.list).
    { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
      awk -v rel="$VERSION_CODENAME" '$1 == "deb" && $0 ~ ("[ \t]" rel "([-/ \t]|$)") { $1 = "deb-src"; print }' |
      "${sudo_cmd[@]}" tee "$list.list" >/dev/null
    # Deb822 format (*.sources): copy each "deb" stanza of this release as "deb-src".
    { cat /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } |
      awk -v rel="$VERSION_CODENAME" '
        function flush() {
          if (isDeb && ofRelease) { print stanza; print "" }
          stanza = ""; isDeb = 0; ofRelease = 0
        }
        /^[ \t]*$/ { flush(); next }
        /^Types:/ { isDeb = ($0 ~ /[ \t]deb([ \t]|$)/); $0 = "Types: deb-src" }
        /^Suites:/ { ofRelease = ($0 ~ ("[ \t]" rel "([- \t]|$)")) }
        { stanza = stanza (stanza == "" ? "" : "\n") $0 }
        END { flush() }' |
      "${sudo_cmd[@]}" tee "$list.sources" >/dev/null
    [ -s "$list.list" ] || "${sudo_cmd[@]}" rm -f "$list.list"
    [ -s "$list.sources" ] || "${sudo_cmd[@]}" rm -f "$list.sources"
    "${sudo_cmd[@]}" apt-get update -qq
    has_deb_src || { echo "install-deps: no source package entries for ${VERSION_CODENAME}" >&2; exit 1; }
  fi
fi
