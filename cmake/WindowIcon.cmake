# The live window's icon is the 48-pixel PNG of data/icons, turned into a header of its pixels
# at build time (generated/WindowIcon.h), so no copy of the pixels is kept in the sources.

set(koravel_window_icon_png ${CMAKE_SOURCE_DIR}/data/icons/48x48/koravel.png)
add_executable(koravel_png_to_header ${CMAKE_SOURCE_DIR}/tools/PngToHeader.cpp)
target_link_libraries(koravel_png_to_header PRIVATE PkgConfig::PNG)
add_custom_command(OUTPUT ${KORAVEL_GENERATED_DIR}/WindowIcon.h
  COMMAND koravel_png_to_header ${koravel_window_icon_png} ${KORAVEL_GENERATED_DIR}/WindowIcon.h
  DEPENDS koravel_png_to_header ${koravel_window_icon_png}
  COMMENT "Generating the window icon's pixels"
  VERBATIM)
add_custom_target(koravel_window_icon DEPENDS ${KORAVEL_GENERATED_DIR}/WindowIcon.h)
