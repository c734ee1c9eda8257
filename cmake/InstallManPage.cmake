# Run by `cmake --install` (and CPack): installs the manual page built by help2man with the
# documentation's folder written in, as it is for this installation. The page is built once, but
# `cmake --install --prefix` may put the files elsewhere than the build was configured for, so
# the folder is known only now. Takes
#   koravel_man_page     the page as built, holding @KORAVEL_DOCDIR@ where the folder goes
#   koravel_man_staging  a folder of the build to write the finished page in
#   koravel_man_dir      where it goes under the prefix (share/man/man1)
#   koravel_doc_dir      the documentation's folder, under the prefix unless absolute
#   koravel_gzip         gzip, to compress the page as Debian wants it (gzip -9n), or empty
#
# CPack installs with CMAKE_INSTALL_PREFIX at its staging folder unless it uses DESTDIR
# (cmake/Package.cmake sets CPACK_SET_DESTDIR), so the prefix here is the installed one.

if(IS_ABSOLUTE "${koravel_doc_dir}")
  set(koravel_doc_path "${koravel_doc_dir}")
else()
  set(koravel_doc_path "${CMAKE_INSTALL_PREFIX}/${koravel_doc_dir}")
endif()
file(READ "${koravel_man_page}" koravel_text)
# A break point after each slash (\:), so that a long folder may end a line there.
string(REPLACE "/" "/\\:" koravel_doc_roff "${koravel_doc_path}")
string(REPLACE "@KORAVEL_DOCDIR@" "${koravel_doc_roff}" koravel_text "${koravel_text}")
file(MAKE_DIRECTORY "${koravel_man_staging}")
set(koravel_page "${koravel_man_staging}/koravel.1")
file(WRITE "${koravel_page}" "${koravel_text}")
if(koravel_gzip)
  execute_process(COMMAND "${koravel_gzip}" -9nf "${koravel_page}" RESULT_VARIABLE koravel_status)
  if(NOT koravel_status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${koravel_page}")
  endif()
  set(koravel_page "${koravel_page}.gz")
endif()
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${koravel_man_dir}" TYPE FILE FILES "${koravel_page}")
