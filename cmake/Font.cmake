# The graphics library's built-in 8x8 text font is generated at build time from the VGA console
# font of Debian's console-setup-linux package; no copy of the font is kept in the sources.
# Sets KORAVEL_GENERATED_SOURCES for the program library.

set(KORAVEL_FONT_FILE /usr/share/consolefonts/Lat15-VGA8.psf.gz CACHE FILEPATH
  "Gzipped 8x8 PSF console font that the built-in text font is made from")
if(NOT EXISTS ${KORAVEL_FONT_FILE})
  message(FATAL_ERROR "The 8x8 text font ${KORAVEL_FONT_FILE} is missing. "
    "Install Debian's console-setup-linux package (apt-get install console-setup-linux), "
    "or point KORAVEL_FONT_FILE at another gzipped 8x8 PSF font.")
endif()
find_program(KORAVEL_GZIP gzip REQUIRED)

add_executable(koravel_font_to_cpp ${CMAKE_SOURCE_DIR}/tools/FontToCpp.cpp)

set(koravel_font_psf ${KORAVEL_GENERATED_DIR}/Font8x8.psf)
add_custom_command(OUTPUT ${koravel_font_psf}
  COMMAND sh -c "\"$0\" -dc \"$1\" > \"$2\"" ${KORAVEL_GZIP} ${KORAVEL_FONT_FILE} ${koravel_font_psf}
  DEPENDS ${KORAVEL_FONT_FILE}
  COMMENT "Unpacking the 8x8 console font"
  VERBATIM)
add_custom_command(OUTPUT ${KORAVEL_GENERATED_DIR}/Font8x8.cpp
  COMMAND koravel_font_to_cpp ${koravel_font_psf} ${KORAVEL_GENERATED_DIR}/Font8x8.cpp
  DEPENDS koravel_font_to_cpp ${koravel_font_psf}
  COMMENT "Generating the 8x8 text font table"
  VERBATIM)
set(KORAVEL_GENERATED_SOURCES ${KORAVEL_GENERATED_DIR}/Font8x8.cpp)
