# What `cmake --install` puts under the prefix (DESTDIR is honoured): the program and the module
# it loads for a window or an audio device, its manual page, the desktop entry, the icons, the
# AppStream metainfo and the documentation.
#
# KORAVEL_DEBIAN_LAYOUT lays the documentation out as a Debian package wants it: the manual page
# and the changelog compressed, the licence in the copyright file. scripts/package.sh turns it on.

include(GNUInstallDirs)

option(KORAVEL_DEBIAN_LAYOUT "Lay the installed documentation out as a Debian package wants it" OFF)
set(KORAVEL_APP_ID org.koravel.Koravel)
set(KORAVEL_HOMEPAGE "" CACHE STRING
  "The project's home page; the metainfo's screenshot is docs/screenshot.png under it")
# The placeholder an older default left in a build folder's cache is no home page either.
if(KORAVEL_HOMEPAGE STREQUAL "https://example.org/koravel")
  set_property(CACHE KORAVEL_HOMEPAGE PROPERTY VALUE "")
endif()
# The project has no home page of its own yet: without one the metainfo names none, rather than
# a placeholder a software centre would show as a link.
set(KORAVEL_HOMEPAGE_XML "")
if(KORAVEL_HOMEPAGE)
  string(REGEX REPLACE "/+$" "" koravel_homepage "${KORAVEL_HOMEPAGE}")
  string(CONCAT KORAVEL_HOMEPAGE_XML
    "  <url type=\"homepage\">${koravel_homepage}</url>\n"
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>Tuning: the note on the staff, the cents meter, the frequency and the pitch over time</caption>\n"
    "      <image type=\"source\" width=\"640\" height=\"480\">${koravel_homepage}/docs/screenshot.png</image>\n"
    "    </screenshot>\n"
    "  </screenshots>\n")
endif()
set(koravel_data ${CMAKE_SOURCE_DIR}/data)
set(koravel_built ${CMAKE_BINARY_DIR}/data)
file(MAKE_DIRECTORY ${koravel_built})
find_program(KORAVEL_GZIP gzip REQUIRED)

install(TARGETS koravel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The part of the program that needs SDL goes to the program's own folder under the library
# folder (KORAVEL_LIVE_MODULE_DIR), where the program looks for it from its own path.
install(TARGETS koravel-live LIBRARY DESTINATION ${KORAVEL_LIVE_MODULE_DIR})

# A man page compressed as Debian wants it: gzip -9n, no name or time stamp inside.
function(koravel_gzipped source target)
  add_custom_command(OUTPUT ${target}
    COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${KORAVEL_GZIP} ${source} ${target}
    DEPENDS ${source}
    VERBATIM)
endfunction()

# The manual page: help2man reads `koravel --help` and `--version`, and data/koravel.h2m adds the
# sections the help has no room for. The program is run through a small wrapper that puts a
# blank line before the help's "Options:", so that the options become a section of their own.
find_program(KORAVEL_HELP2MAN help2man)
if(KORAVEL_HELP2MAN AND NOT CMAKE_CROSSCOMPILING AND NOT KORAVEL_FUZZ)
  set(koravel_man ${koravel_built}/koravel.1)
  file(GENERATE OUTPUT ${koravel_built}/help2man/koravel
    CONTENT "#!/bin/sh\nif [ \"$1\" = --help ]; then\n  \"$<TARGET_FILE:koravel>\" --help | sed 's/^Options:$/\\nOptions:/'\nelse\n  exec \"$<TARGET_FILE:koravel>\" \"$@\"\nfi\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # The page keeps @KORAVEL_DOCDIR@ of data/koravel.h2m: the documentation's folder is written
  # in when the page is installed (cmake/InstallManPage.cmake).
  add_custom_command(OUTPUT ${koravel_man}
    COMMAND ${KORAVEL_HELP2MAN} --no-info --include=${koravel_data}/koravel.h2m
            --output=${koravel_man} ${koravel_built}/help2man/koravel
    DEPENDS koravel ${koravel_data}/koravel.h2m ${koravel_built}/help2man/koravel
    COMMENT "Generating the manual page koravel.1 with help2man"
    VERBATIM)
  add_custom_target(koravel_manual_page ALL DEPENDS ${koravel_man})
  set(koravel_man_gzip "")
  if(KORAVEL_DEBIAN_LAYOUT)
    set(koravel_man_gzip ${KORAVEL_GZIP})
  endif()
  install(CODE "set(koravel_man_page [[${koravel_man}]])
    set(koravel_man_staging [[${koravel_built}/installed-man]])
    set(koravel_man_dir [[${CMAKE_INSTALL_MANDIR}/man1]])
    set(koravel_doc_dir [[${CMAKE_INSTALL_DOCDIR}]])
    set(koravel_gzip [[${koravel_man_gzip}]])
    include([[${CMAKE_SOURCE_DIR}/cmake/InstallManPage.cmake]])")
  set(KORAVEL_MAN_PAGE ON)
else()
  message(STATUS "help2man not found: the manual page koravel.1 is neither built nor installed "
    "(apt-get install help2man, then configure again)")
  set(KORAVEL_MAN_PAGE OFF)
endif()

install(FILES ${koravel_data}/${KORAVEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The MIME type of the data files, which the desktop entry names; the system's MIME database is
# rebuilt from share/mime/packages by the package manager's trigger (update-mime-database).
install(FILES ${koravel_data}/koravel.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
configure_file(${koravel_data}/${KORAVEL_APP_ID}.metainfo.xml.in ${koravel_built}/${KORAVEL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${koravel_built}/${KORAVEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The PNGs are rendered from the SVG by data/icons/render.sh and kept in the sources.
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${koravel_data}/icons/${size}x${size}/koravel.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${koravel_data}/icons/koravel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(FILES ${CMAKE_SOURCE_DIR}/docs/settings.md ${CMAKE_SOURCE_DIR}/docs/output.md ${koravel_data}/KORAVEL.INI.example
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(KORAVEL_DEBIAN_LAYOUT)
  koravel_gzipped(${koravel_data}/debian/changelog ${koravel_built}/changelog.Debian.gz)
  add_custom_target(koravel_debian_changelog ALL DEPENDS ${koravel_built}/changelog.Debian.gz)
  install(FILES ${koravel_data}/debian/copyright ${koravel_built}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
