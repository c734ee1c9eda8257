#!/usr/bin/env bash
# The scripts of scripts/, one check a call:
#   scripts_test.sh CHECK SOURCE_DIR WORK_DIR
set -euo pipefail
check=$1 source=$2 work=$3
export LC_ALL=C.UTF-8

fail() { echo "FAIL: $*" >&2; exit 1; }
scratch() { local dir="$work/$check"; rm -rf "$dir"; mkdir -p "$dir"; echo "$dir"; }

case $check in
setup-without-sudo)
  # An ordinary user on a system without sudo: setup.sh names what is missing and the line to
  # run as root, and installs nothing. Its commands come from a folder of their own, whose
  # dpkg-query knows two packages as missing and whose PATH has no sudo.
  here=$(scratch)
  mkdir "$here/bin"
  for tool in bash id grep; do ln -s "$(command -v "$tool")" "$here/bin/$tool"; done
  cat >"$here/bin/dpkg-query" <<'QUERY'
#!/bin/bash
case ${!#} in
  cmake | libsdl2-dev) echo "unknown ok not-installed" ;;
  *) echo "install ok installed" ;;
esac
QUERY
  cat >"$here/bin/apt-get" <<'APT'
#!/bin/bash
echo "apt-get ran: $*" >&2
exit 100
APT
  chmod a+rx "$here" "$here/bin" "$here/bin/dpkg-query" "$here/bin/apt-get"
  as=()
  if [[ $(id -u) -eq 0 ]]; then
    command -v setpriv >/dev/null || { echo "setpriv is missing (scripts/setup.sh --test installs it)" >&2; exit 77; }
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  fi
  status=0
  "${as[@]}" env -i PATH="$here/bin" "$here/bin/bash" "$source/scripts/setup.sh" >"$here/out.txt" 2>"$here/err.txt" || status=$?
  [[ $status -eq 1 ]] || fail "exit status $status, not 1: $(cat "$here/err.txt")"
  [[ ! -s "$here/out.txt" ]] || fail "standard output: $(cat "$here/out.txt")"
  expected="These Debian packages are missing: cmake libsdl2-dev
sudo is not installed, so they cannot be installed from here. As root, run:
  apt-get update && apt-get install --no-install-recommends cmake libsdl2-dev
then run this again."
  [[ $(cat "$here/err.txt") == "$expected" ]] || fail "standard error says:"$'\n'"$(cat "$here/err.txt")"
  ;;

*)
  fail "unknown check $check"
  ;;
esac
