#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the main job need, only when
# something is missing. Uses sudo only when not root.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libglew-dev libegl-dev libgl-dev libopengl-dev libegl-mesa0 libgl1-mesa-dri
  libpng-dev libgtest-dev libgmock-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libavdevice-dev
  glslang-tools
  # A decimal-comma locale a test makes with localedef, as a host program may set one.
  locales
  libglfw3-dev libimgui-dev xvfb xauth
  frei0r-plugins-dev
  # The frei0r module's tests run it in the real host programs.
  ffmpeg gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-bad melt
  # The editors' tests drive Shotcut under Xvfb with xdotool.
  shotcut xdotool
  # Kdenlive's own effect descriptions, which the module's Kdenlive description follows.
  kdenlive-data
  # The OBS Studio filter is built against libobs and tested in OBS itself.
  obs-studio libobs-dev
)
# The programs only the tests run their modules in. The main job and the preview pass
# --no-test-programs and leave them out (hundreds of megabytes a newcomer does not need yet).
test_programs=(gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-bad melt shotcut xdotool
  kdenlive-data obs-studio)
# The web build (scripts/web.sh) needs only these: Emscripten with the acorn its tools
# load, Node.js and npm (the package); its tests add the browser. --web and --web-tests
# install them instead of the desktop list.
web_packages=(cmake make python3 emscripten node-acorn nodejs)
# Debian's npm, unless the Node.js installed brings an npm of its own.
command -v npm >/dev/null 2>&1 || web_packages+=(npm)
web_test_packages=(chromium)
case "${1-}" in
  --web) packages=("${web_packages[@]}"); shift ;;
  --web-tests) packages=("${web_packages[@]}" "${web_test_packages[@]}"); shift ;;
esac
skip_test_programs=0
if [ "${1-}" = --no-test-programs ]; then
  skip_test_programs=1
  shift
fi
# Extra packages a caller asks for.
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if [ "$skip_test_programs" -eq 1 ] && [[ " ${test_programs[*]} " == *" $p "* ]]; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
