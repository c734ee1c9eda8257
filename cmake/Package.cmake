# The Debian package, made by CPack from the install rules: `cpack -G DEB` in the build folder,
# or scripts/package.sh, which builds it as a Debian package should be built. The runtime
# libraries it depends on are found by dpkg-shlibdeps from the program and from the module it
# loads for a window or an audio device, which alone needs SDL: the package depends on both.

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
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "KORAVEL listens to the audio input, finds the fundamental of each block of
sound, names the nearest note with its deviation in cents, and shows it on a
grand staff, a cents meter and a frequency read-out, beside the pitch over
time, the spectrum or the waveform.
.
It was written for a DOS PC with a Sound Blaster card and VGA, and runs as it
was designed on a small virtual PC of its own, backed by SDL2. It also tunes
audio files (WAV, FLAC, Ogg) and runs headless, logging every reading.")

include(CPack)
