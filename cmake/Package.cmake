# The Debian packages, made by CPack from the install rules: `cpack -G DEB` in the build folder,
# or scripts/package.sh, which builds them as Debian packages should be built. `koravel` holds
# the program (the install's component "program"); the runtime libraries it depends on are found
# by dpkg-shlibdeps from the program and from the module it loads for a window or an audio
# device, which alone needs SDL: the package depends on both. `python3-koravel` holds the Python
# module (the component "python"), when the build has it.

set(CPACK_PACKAGE_NAME koravel)
set(CPACK_PACKAGE_VENDOR "The KORAVEL developers")
set(CPACK_PACKAGE_CONTACT "KORAVEL maintainers <maintainers@users.noreply.c-seed-cde4a753.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time instrument tuner and sound analyser")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed through DESTDIR, the install rules see the package's prefix, /usr, and not CPack's
# staging folder: the manual page names the documentation's folder from it.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(KORAVEL_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KORAVEL_HOMEPAGE})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded only to write or read a picture, so the libraries the program is linked with do not name
# it; the rest of the dependencies are found from them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpng16-16")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The summary above is the first line; this is the rest.
set(koravel_program_description "KORAVEL listens to the audio input, finds the fundamental of each block of
sound, names the nearest note with its deviation in cents, and shows it on a
grand staff, a cents meter and a frequency read-out, beside the pitch over
time, the spectrum or the waveform.
.
It was written for a DOS PC with a Sound Blaster card and VGA, and runs as it
was designed on a small virtual PC of its own, backed by SDL2. It also tunes
audio files (WAV, FLAC, Ogg) and runs headless, logging every reading.")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME koravel)
# Each package's description starts with its own summary, so CPack is given none of its own to
# put before both.
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${koravel_program_description}")
unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
if(KORAVEL_PYTHON)
  list(APPEND CPACK_COMPONENTS_ALL python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-koravel)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  # Built for one version of Python 3, whose numpy it hands its tables in.
  math(EXPR koravel_python_next "${Python_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}~), \
python3 (<< ${Python_VERSION_MAJOR}.${koravel_python_next}), python3-numpy")
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Python module of the KORAVEL instrument tuner
`import koravel` runs the analysis of KORAVEL, the real-time instrument
tuner, inside Python: koravel.frames() gives the pitch, the note and its
deviation in cents of every block of an audio file or a numpy array of
samples, koravel.notes() the notes played, as numpy structured arrays, the
same field by field as the program's --log and --notes. Each call runs on a
virtual PC of its own and releases the interpreter's lock while it runs.")
endif()

include(CPack)
