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
    help2man desktop-file-utils appstream shared-mime-info libglib2.0-bin man-db groff-base dpkg-dev util-linux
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
  sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    # Without sudo only root can install them: say what is missing and the line to run.
    if ! command -v sudo >/dev/null; then
      {
        echo "These Debian packages are missing: ${missing[*]}"
        echo "sudo is not installed, so they cannot be installed from here. As root, run:"
        echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}"
        echo "then run this again."
      } >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
