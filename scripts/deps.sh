#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need,
# or those named as arguments, but only those that are missing, so a
# second run costs nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3 ccache
  clang libclang-rt-dev
  googletest libgtest-dev libgmock-dev
  libdeflate-dev
  zlib1g-dev libpng-dev libstb-dev libffi-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libimgui-dev
  libsdl2-dev libopenal-dev libsndfile1-dev libfluidsynth-dev timgm6mb-soundfont libgl-dev libegl-dev libopengl-dev libgl1-mesa-dri libegl-mesa0
  lua5.4 valgrind
  libsqlite3-dev
  nlohmann-json3-dev neovim
  libenet-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  xvfb xauth
  patchelf debootstrap help2man xdg-utils shared-mime-info libfile-mimeinfo-perl desktop-file-utils
  twm
)

# Package names given as arguments are installed instead (scripts/web.sh).
if [ $# -gt 0 ]; then packages=("$@"); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
