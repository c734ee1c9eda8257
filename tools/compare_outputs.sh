#!/bin/bash
# Compares two builds' --notes and --log outputs byte for byte over every WAV file of the given
# folders, for a change that must leave them as they are (a faster analysis, a refactoring).
#
#   tools/compare_outputs.sh PROGRAM_A PROGRAM_B DIR... [-- EXTRA ARGS...]
#
# e.g. tools/compare_outputs.sh /tmp/koravel-main build/test/koravel /tmp/mel -- --set ESTIMATOR=PEAK
# Prints each file whose outputs differ and a count; exits 1 when any differ.
set -u
if [ $# -lt 3 ]; then
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
a=$1 b=$2
shift 2
dirs=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do dirs+=("$1"); shift; done
[ $# -gt 0 ] && shift
extra=("$@")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
files=0 differ=0
for dir in "${dirs[@]}"; do
    for wav in "$dir"/*.wav; do
        [ -e "$wav" ] || continue
        files=$((files + 1))
        for side in a b; do
            program=$a
            [ $side = b ] && program=$b
            "$program" --headless "$wav" --notes="$scratch/$side.notes" --log="$scratch/$side.log" "${extra[@]}" \
                >"$scratch/$side.out" 2>&1
            echo "exit $?" >>"$scratch/$side.out"
        done
        for kind in notes log out; do
            if ! cmp -s "$scratch/a.$kind" "$scratch/b.$kind"; then
                echo "differs: $wav ($kind)"
                differ=$((differ + 1))
                break
            fi
        done
    done
done
echo "$differ of $files files differ"
[ $differ -eq 0 ]
