#!/usr/bin/env bash
# Installs what building, running and testing KORAVEL needs on Debian 12, and only what is missing.
# --test adds what the test suite needs, --package what building the Debian package needs.
set -euo pipefail

packages=(
  build-essential cmake pkg-config gzip
  libsdl2-dev libx11-dev libsndfile1-dev libsoxr-dev libpng-dev libcli11-dev nlohmann-json3-dev
  console-setup-linux python3-dev python3-pybind11 python3-numpy
)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev libkissfft-dev
    clang clang-format libclang-rt-14-dev xvfb xdotool x11-utils imagemagick sox pulseaudio pulseaudio-utils
    help2man desktop-file-utils appstream man-db groff-base dpkg-dev util-linux
    python3-pytest python3-matplotlib
  )
fi
if [[ "${1:-}" == "--package" ]]; then
  packages+=(help2man dpkg-dev file lintian)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
