#!/usr/bin/env bash
# The installed program and its files, one check a call:
#   install_test.sh CHECK BUILD_DIR SOURCE_DIR WORK_DIR
# "setup" installs the build into WORK_DIR/prefix (and through DESTDIR into WORK_DIR/destdir);
# the other checks look at that installation. A tool that is missing skips the check (exit 77),
# or fails it on CI (CI=true).
set -euo pipefail
check=$1 build=$2 source=$3 work=$4
prefix="$work/prefix"
export LC_ALL=C.UTF-8

fail() { echo "FAIL: $*" >&2; exit 1; }
need() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is missing (scripts/setup.sh --test installs it)" >&2
      [[ ${CI:-} == true ]] && exit 1
      exit 77
    fi
  done
}
# The regular files and links under a folder, relative to it, sorted.
files_under() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort); }
# The library folder as the build was configured (lib, or lib/<multiarch> under /usr).
libdir() { sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt"; }
# The Python module's folder under the prefix, when the build has the module.
pythondir() { grep -q '^KORAVEL_PYTHON:BOOL=ON' "$build/CMakeCache.txt" && sed -n 's/^KORAVEL_PYTHON_DIR:STRING=//p' "$build/CMakeCache.txt"; }
python_files() {
  local dir
  dir=$(pythondir) || return 0
  echo "$dir/koravel/__init__.py"
  (cd "$build/python" && ls koravel/_koravel.*.so) | sed "s|^|$dir/|"
}
expected_files() {
  {
    if [[ -f "$build/data/koravel.1" ]]; then cat "$source/tests/install/expected-files.txt"
    else grep -v '^share/man/' "$source/tests/install/expected-files.txt"; fi
    python_files
  } | sed "s|@LIBDIR@|$(libdir)|" | LC_ALL=C sort
}
# save_script FILE [LINE]: a script, readable by all, that runs the pitch view, then presses the
# save button; "take1" typed over "noname", the "e" left deleted; Enter. LINE (at 3.5 s) goes
# between the run and the save.
save_script() {
  {
    echo "at 1.5 click 238 337"
    [[ -z ${2:-} ]] || echo "$2"
    printf '%s\n' "at 3.6 click 309 337" "at 4.0 type take1" "at 4.3 key Del" "at 4.4 key Enter" "at 7.5 quit"
  } >"$1"
  chmod a+r "$1"
}
# save_run WHAT PROGRAM...: PROGRAM headless on a 440 Hz tone, driven by save.script in the
# current folder, exits 0 having saved take1.ptc (in DATADIR when KORAVEL.INI names one); WHAT
# starts the failure's message.
save_run() {
  local what=$1 status=0 saved=take1.ptc
  shift
  "$@" --headless --input=tone:440 --script=save.script >out.txt 2>err.txt || status=$?
  [[ $status -eq 0 ]] || fail "${what}exit status $status: $(cat err.txt)"
  [[ -f KORAVEL.INI ]] && saved=data/take1.ptc
  [[ -s $saved ]] || fail "${what}no $saved; standard error: $(cat err.txt)"
}
said() { [[ $(cat err.txt) == "$1" ]] || fail "standard error says '$(cat err.txt)', not '$1'"; }
said_nothing() { [[ ! -s err.txt ]] || fail "${1}standard error: $(cat err.txt)"; }
# A fresh folder for one check, under the work folder.
scratch() { local dir="$work/$check"; chmod -R u+w "$dir" 2>/dev/null || true; rm -rf "$dir"; mkdir -p "$dir"; echo "$dir"; }

case $check in
setup)
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
  mkdir -p "$work"
  cmake --install "$build" --prefix "$prefix" >"$work/install.log"
  cp "$build/install_manifest.txt" "$work/manifest.txt"
  DESTDIR="$work/destdir" cmake --install "$build" >"$work/destdir.log"
  cp "$build/install_manifest.txt" "$work/destdir-manifest.txt"
  ;;

layout)
  expected=$(expected_files)
  [[ $(files_under "$prefix") == "$expected" ]] ||
    fail "the prefix holds other files than expected:"$'\n'"$(diff <(echo "$expected") <(files_under "$prefix"))"
  [[ $(sed "s|^$prefix/||" "$work/manifest.txt" | LC_ALL=C sort) == "$expected" ]] ||
    fail "the install manifest lists other files than expected"
  # DESTDIR puts the same files under the configured prefix inside it.
  configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
  [[ $(files_under "$work/destdir$configured") == "$expected" ]] || fail "DESTDIR holds other files than expected"
  [[ -x "$prefix/bin/koravel" ]] || fail "bin/koravel is not executable"
  ;;

run)
  # From another folder, with nothing of the build around it.
  here=$(scratch)
  cd "$here"
  status=0
  "$prefix/bin/koravel" --headless --input=tone:440 --seconds=2 --log=- >log.txt 2>err.txt || status=$?
  [[ $status -eq 0 ]] || fail "exit status $status: $(cat err.txt)"
  # With the log on standard output the program's console lines go to standard error, alone.
  [[ $(cat err.txt) == $'KORAVEL 1.03\n\nWait while calibrating timers' ]] || fail "standard error: $(cat err.txt)"
  ok=$(awk -F'\t' '$8 == "A4" && $11 == "ok" && $5 > 439.5 && $5 < 440.5' log.txt | wc -l)
  ((ok >= 5)) || fail "only $ok frames read A4 at 440 Hz:"$'\n'"$(cat log.txt)"
  "$prefix/bin/koravel" --version | grep -qx 'koravel [0-9.]*' || fail "--version says $("$prefix/bin/koravel" --version)"
  ;;

live-part)
  # SDL is in the module the program loads for a window, a capture device or the list of them,
  # not in the program: a run over a file or a tone never loads it.
  need readelf
  module="$prefix/$(libdir)/koravel/koravel-live.so"
  [[ -f $module ]] || fail "no $module"
  ! readelf -d "$prefix/bin/koravel" | grep -q 'NEEDED.*libSDL2' || fail "bin/koravel needs SDL itself"
  readelf -d "$module" | grep -q 'NEEDED.*libSDL2' || fail "the module does not need SDL"
  here=$(scratch)
  cd "$here"
  status=0
  SDL_AUDIODRIVER=dummy "$prefix/bin/koravel" --list-devices >out.txt 2>err.txt || status=$?
  [[ $status -eq 0 ]] || fail "--list-devices: exit status $status: $(cat err.txt)"
  [[ $(head -n 1 out.txt) == "Audio driver: dummy" ]] || fail "--list-devices says: $(cat out.txt)"
  # A copy of the tree without the module: what needs it says so in one line; the rest runs.
  cp -a "$prefix" without
  rm "without/$(libdir)/koravel/koravel-live.so"
  status=0
  SDL_AUDIODRIVER=dummy without/bin/koravel --list-devices >out.txt 2>err.txt || status=$?
  [[ $status -eq 1 ]] || fail "--list-devices without the module: exit status $status"
  [[ $(wc -l <err.txt) -eq 1 ]] && grep -q "koravel-live.so" err.txt ||
    fail "--list-devices without the module says: $(cat err.txt)"
  status=0
  without/bin/koravel --headless --input=tone:440 --seconds=1 --log=- >log.txt 2>err.txt || status=$?
  [[ $status -eq 0 && -s log.txt ]] || fail "a tone without the module: exit status $status: $(cat err.txt)"
  ;;

save-here)
  # The program's folder cannot be written to: a save goes to the current folder and says so.
  # The superuser writes anywhere, so it runs the program as nobody, who must be able to reach
  # the program and the folder it runs in: the installed tree lies inside the build, which may
  # be in a folder only its owner may enter, so the check runs a copy of it in a scratch folder
  # of its own that everyone may pass through.
  need setpriv
  tree=$(mktemp -d "${TMPDIR:-/tmp}/koravel-save-here.XXXXXX")
  tree=$(cd "$tree" && pwd -P)
  trap 'chmod -R u+w "$tree"; rm -rf "$tree"' EXIT
  chmod 755 "$tree"
  cp -a "$prefix" "$tree/prefix"
  program="$tree/prefix/bin/koravel"
  here="$tree/here"
  mkdir "$here"
  as=()
  if [[ $(id -u) -eq 0 ]]; then
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    chmod 777 "$here"
    if ! "${as[@]}" test -x "$program"; then
      echo "nobody cannot reach $tree (a folder above it is closed to others)" >&2
      [[ ${CI:-} == true ]] && exit 1
      exit 77
    fi
  fi
  chmod a-w "$tree/prefix/bin"
  save_script "$here/save.script" "at 3.5 move 130 300"
  cd "$here"
  save_run "" "${as[@]}" "$program"
  [[ ! -e "$tree/prefix/bin/take1.ptc" ]] || fail "take1.ptc went to the program's folder"
  grep -q "440\.0" take1.ptc || fail "take1.ptc does not hold the tone's 440 Hz"
  expected="koravel: saved ./take1.ptc in the current folder, $here, as the program's folder $tree/prefix/bin/ cannot be written to"
  said "$expected"

  # With DATADIR the files go there, and nothing is said.
  mkdir -p data && chmod 777 data
  echo "DATADIR = $here/data" >KORAVEL.INI
  chmod a+r KORAVEL.INI
  rm -f take1.ptc
  save_run "with DATADIR: " "${as[@]}" "$program"
  [[ ! -e take1.ptc ]] || fail "with DATADIR the file is not in it"
  said_nothing "with DATADIR, "
  ;;

save-installed)
  # The installed program's folder can be written to (by root, as here when the tests run as
  # root, or in a prefix of one's own): its saves still go to the current folder and say so,
  # and never into the install's bin folder. DATADIR still wins.
  # A copy of the installation of its own, since save-here takes the write bit off the prefix's.
  here=$(scratch)
  cp -a "$prefix" "$here/tree"
  installed="$here/tree"
  chmod u+w "$installed/bin"
  save_script "$here/save.script"
  cd "$here"
  [[ -w "$installed/bin" ]] || fail "$installed/bin cannot be written to"
  save_run "" "$installed/bin/koravel"
  [[ ! -e "$installed/bin/take1.ptc" ]] || { rm -f "$installed/bin/take1.ptc"; fail "take1.ptc went to the program's folder"; }
  expected="koravel: saved ./take1.ptc in the current folder, $here, as the program is installed in $installed/bin/"
  said "$expected"
  mkdir -p data
  echo "DATADIR = $here/data" >KORAVEL.INI
  rm -f take1.ptc
  save_run "with DATADIR: " "$installed/bin/koravel"
  [[ ! -e take1.ptc && ! -e "$installed/bin/take1.ptc" ]] || fail "with DATADIR the file is not in it"
  said_nothing "with DATADIR, "
  ;;

desktop)
  need desktop-file-validate
  out=$(desktop-file-validate "$prefix"/share/applications/*.desktop 2>&1) || fail "$out"
  [[ -z $out ]] || fail "$out"
  entry="$prefix/share/applications/org.koravel.Koravel.desktop"
  # A file manager opens a recording or a data file with it; a dock pairs it with the window
  # (whose class the window-icon check reads).
  for line in 'Exec=koravel %f' Icon=koravel Terminal=false StartupWMClass=koravel 'Categories=AudioVideo;Audio;Music;' \
    'MimeType=audio/x-wav;audio/flac;audio/ogg;audio/x-vorbis+ogg;application/x-koravel-data;'; do
    grep -qxF "$line" "$entry" || fail "the desktop entry has no line $line"
  done
  ;;

mime)
  # The data files the program writes are of the MIME type the desktop entry names, by their
  # names and by their first line, in a MIME database built from the installed description
  # beside the system's (whose PKCS#7 bundles are *.spc too).
  need update-mime-database gio
  here=$(scratch)
  mkdir -p "$here/share/mime/packages" "$here/data"
  cp "$prefix/share/mime/packages/koravel.xml" "$here/share/mime/packages/"
  update-mime-database "$here/share/mime" >"$here/update.log" 2>&1 || fail "update-mime-database: $(cat "$here/update.log")"
  # A save from each view: run, then save; the spectrum, save; the waveform, save. Each name
  # is typed over "noname", the "e" left deleted.
  cat >"$here/save.script" <<'SCRIPT'
at 1.5 click 238 337
at 3.5 click 309 337
at 3.8 type pitch
at 3.9 key Del
at 4.0 key Enter
at 4.5 click 473 337
at 5.0 click 309 337
at 5.3 type spect
at 5.4 key Del
at 5.5 key Enter
at 6.0 click 494 337
at 6.5 click 309 337
at 6.8 type waves
at 6.9 key Del
at 7.0 key Enter
at 8.0 quit
SCRIPT
  cd "$here"
  echo "DATADIR = $here/data" >KORAVEL.INI
  status=0
  "$prefix/bin/koravel" --headless --input=tone:440 --script=save.script >out.txt 2>err.txt || status=$?
  [[ $status -eq 0 ]] || fail "exit status $status: $(cat err.txt)"
  type_of() { XDG_DATA_HOME="$here/none" XDG_DATA_DIRS="$here/share:/usr/share" gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
  for file in data/pitch.ptc data/spect.spc data/waves.osc; do
    [[ -s $file ]] || fail "the program wrote no $file: $(cat err.txt)"
    [[ $(type_of "$file") == application/x-koravel-data ]] || fail "$file is of type $(type_of "$file")"
    # Its first line alone tells it, under another name.
    cp "$file" data/unnamed
    [[ $(type_of data/unnamed) == application/x-koravel-data ]] || fail "$file's contents are of type $(type_of data/unnamed)"
  done
  ;;

metainfo)
  need appstreamcli
  appstreamcli validate --no-net "$prefix"/share/metainfo/org.koravel.Koravel.metainfo.xml || fail "metainfo"
  appstreamcli validate-tree --no-net "$prefix" || fail "the installed tree"
  # Without a home page of the project's own the metainfo names none, and no placeholder.
  metainfo="$prefix/share/metainfo/org.koravel.Koravel.metainfo.xml"
  homepage=$(sed -n 's/^KORAVEL_HOMEPAGE:STRING=//p' "$build/CMakeCache.txt")
  if [[ -z $homepage ]]; then
    ! grep -q '<url\|<screenshot' "$metainfo" || fail "the metainfo names a home page: $(grep '<url' "$metainfo")"
  else
    grep -qF "<url type=\"homepage\">$homepage</url>" "$metainfo" || fail "the metainfo does not name $homepage"
  fi
  ! grep -q 'example\.org\|@[A-Z_]*@' "$metainfo" || fail "the metainfo holds a placeholder"
  ;;

man)
  need man groff
  page="$prefix/share/man/man1/koravel.1"
  [[ -f $page ]] || fail "no manual page"
  warnings=$(MANWIDTH=80 man -l --warnings "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man warns: $warnings"
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [[ -z $warnings ]] || fail "groff warns: $warnings"
  text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "SETTINGS FILE" OUTPUT ENVIRONMENT FILES "EXIT STATUS" SIGNALS EXAMPLES; do
    grep -qx "$section" <<<"$text" || fail "no section $section"
  done
  grep -q -- "--headless" <<<"$text" || fail "the options are not in the page"
  # The page names the documentation's folder of the installation it is in: the prefix given
  # to `cmake --install`, or the configured one under DESTDIR.
  configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
  for pair in "$page $prefix" "$work/destdir$configured/share/man/man1/koravel.1 $configured"; do
    read -r file docs <<<"$pair"
    named=$(MANWIDTH=400 man -l "$file" 2>/dev/null | grep -o '/[^ ;]*/share/doc/koravel/[A-Za-z.]*' | sort -u)
    [[ $named == "$(printf '%s\n' "$docs/share/doc/koravel/" "$docs/share/doc/koravel/KORAVEL.INI.example" "$docs/share/doc/koravel/output.md" "$docs/share/doc/koravel/settings.md" | sort)" ]] ||
      fail "$file names the documentation as: $named"
  done
  for doc in KORAVEL.INI.example output.md settings.md; do [[ -f $prefix/share/doc/koravel/$doc ]] || fail "no $doc"; done
  ;;

icons)
  for size in 16 22 24 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/koravel.png"
    read -r -a wh <<<"$(od -An -tu1 -j16 -N8 "$png")"
    width=$(( (wh[0] << 24) | (wh[1] << 16) | (wh[2] << 8) | wh[3] ))
    height=$(( (wh[4] << 24) | (wh[5] << 16) | (wh[6] << 8) | wh[7] ))
    [[ $width -eq $size && $height -eq $size ]] || fail "$png is $width x $height"
  done
  grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/koravel.svg" || fail "the SVG icon"
  ;;

window-icon)
  # The live window shows the program's icon, in a private X server.
  need Xvfb xdotool xprop pulseaudio
  here=$(scratch)
  trap '"$source/tests/e2e/live_session.sh" down "$here/session"' EXIT
  KORAVEL_PACER_MSEC=0 "$source/tests/e2e/live_session.sh" up "$here/session" >"$here/session.log" 2>&1 ||
    fail "no X server: $(cat "$here/session.log")"
  # shellcheck disable=SC1091
  . "$here/session/env"
  # Under LeakSanitizer: what the desktop bus and sound server libraries keep is not the program's.
  export LSAN_OPTIONS="suppressions=$source/tests/e2e/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  cd "$here"
  "$prefix/bin/koravel" --input=silence --seconds=6 >out.txt 2>err.txt &
  program=$!
  window=$(timeout 5 xdotool search --sync --name '^Koravel$' | head -n 1) || true
  # The icon is set just after the window is named, so it is looked for until it is there. The
  # property is read whole: cut short by a pipe, xprop would die of SIGPIPE and end the check.
  icon=""
  if [[ -n $window ]]; then
    for _ in $(seq 50); do
      icon=$(xprop -id "$window" _NET_WM_ICON 2>&1) || true
      grep -q "Icon (48 x 48)" <<<"$icon" && break
      sleep 0.1
    done
  fi
  class=""
  [[ -z $window ]] || class=$(xprop -id "$window" WM_CLASS 2>&1) || true
  wait "$program" || fail "the program failed: $(cat err.txt)"
  [[ -n $window ]] || fail "no window named Koravel"
  grep -q "Icon (48 x 48)" <<<"$icon" || fail "the window's icon: $(head -c 300 <<<"$icon")"
  # The desktop entry's StartupWMClass is the window's class, so a dock pairs them.
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/org.koravel.Koravel.desktop")
  grep -q "= \"[^\"]*\", \"$wm_class\"$" <<<"$class" || fail "the window's class is $class, the entry's $wm_class"
  ;;

python)
  # The installed Python module, from another folder, with nothing of the build around it.
  dir=$(pythondir) || fail "the build has no Python module"
  here=$(scratch)
  cd "$here"
  python=$(sed -n "s/^Python_EXECUTABLE:[A-Z]*=//p" "$build/CMakeCache.txt")
  PYTHONPATH="$prefix/$dir" "${python:-python3}" -c '
import numpy as np, koravel
assert koravel.__file__.startswith("'"$prefix"'"), koravel.__file__
t = np.arange(44100 * 2) / 44100
f = koravel.frames(np.sin(2 * np.pi * 440 * t) / 2, 44100)
assert (f["name"] == "A4").sum() >= 15, f
print(koravel.__version__)
' >out.txt 2>err.txt || fail "the installed module: $(cat err.txt)"
  ;;

package)
  # The Debian package holds what the install rules put, under /usr, and depends on the
  # runtime libraries.
  need cpack dpkg-deb dpkg-shlibdeps
  out=$(scratch)
  (cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log") || fail "cpack: $(cat "$out/cpack.log")"
  deb=$(ls "$out"/koravel_*.deb)
  listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | LC_ALL=C sort)
  # The Python module is a package of its own.
  python=$(python_files | LC_ALL=C sort)
  installed=$(sed "s|^$prefix/||" "$work/manifest.txt" | LC_ALL=C sort | comm -23 - <(echo "$python"))
  [[ $listed == "$installed" ]] || fail "the package holds other files than the install:"$'\n'"$(diff <(echo "$installed") <(echo "$listed"))"
  if [[ -n $python ]]; then
    module=$(ls "$out"/python3-koravel_*.deb)
    listed=$(dpkg-deb -c "$module" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | LC_ALL=C sort)
    [[ $listed == "$python" ]] || fail "python3-koravel holds other files than the module:"$'\n'"$(diff <(echo "$python") <(echo "$listed"))"
    depends=$(dpkg-deb -f "$module" Depends)
    for needed in python3 python3-numpy libsndfile1 libsoxr0 libstdc++6; do
      grep -q "\b$needed\b" <<<"$depends" || fail "python3-koravel's Depends: $depends has no $needed"
    done
    [[ $(dpkg-deb -f "$module" Section) == python ]] || fail "python3-koravel's section $(dpkg-deb -f "$module" Section)"
  fi
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libsdl2-2.0-0 libx11-6 libsndfile1 libsoxr0 libpng16-16 libc6 libstdc++6; do
    grep -q "\b$library\b" <<<"$depends" || fail "Depends: $depends has no $library"
  done
  [[ $(dpkg-deb -f "$deb" Section) == sound ]] || fail "section $(dpkg-deb -f "$deb" Section)"
  [[ $(dpkg-deb -f "$deb" Package) == koravel ]] || fail "package name"
  [[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "no maintainer"
  ;;

*)
  fail "unknown check $check"
  ;;
esac
