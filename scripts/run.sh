#!/usr/bin/env bash
# Sets up, builds and starts the tuner. Extra arguments go to the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build/release" -DCMAKE_BUILD_TYPE=Release -DKORAVEL_TESTS=OFF -DKORAVEL_BENCH=OFF >/dev/null
cmake --build "$top/build/release" -j"$(nproc)" --target koravel
exec "$top/build/release/koravel" "$@"
