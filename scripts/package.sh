#!/usr/bin/env bash
# Builds the Debian package of KORAVEL, build/package/koravel_<version>-1_<arch>.deb, and of its
# Python module, build/package/python3-koravel_<version>-1_<arch>.deb: a release
# build with Debian's hardening flags (dpkg-buildflags), installed under /usr by CPack with the
# documentation laid out as Debian wants it, its library dependencies found by dpkg-shlibdeps.
# lintian checks the package when it is installed. Installs what it needs with apt-get.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" --package
dir="$top/build/package"

eval "$(dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS" LDFLAGS
cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DKORAVEL_DEBIAN_LAYOUT=ON -DKORAVEL_TESTS=OFF -DKORAVEL_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)"
rm -f "$dir"/koravel_*.deb "$dir"/python3-koravel_*.deb
(cd "$dir" && cpack -G DEB)
deb=$(ls "$dir"/koravel_*.deb)
# The Python module's package, when the build has the module.
module=$(ls "$dir"/python3-koravel_*.deb 2>/dev/null || true)
if command -v lintian >/dev/null; then
  lintian --info "$deb" $module || true
fi
echo "The package is $deb"
echo "Install it with: sudo apt-get install $deb   (or sudo dpkg -i $deb)"
if [[ -n $module ]]; then
  echo "The Python module's package is $module: sudo apt-get install $module"
fi
