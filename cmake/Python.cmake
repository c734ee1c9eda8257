# The Python module `koravel` (python/): built with Debian's pybind11 for Debian's own Python
# (/usr/bin/python3, not another one first on the PATH), from the same libraries the program
# links, which are then built as position-independent code. Left out, with a message, when
# pybind11 or Python's headers are missing, and in the sanitizer and fuzzing builds, whose
# runtime an interpreter would have to load first.
#
# KORAVEL_PYTHON_DIR is where `cmake --install` puts it under the prefix: Debian's
# lib/python3/dist-packages under /usr, else the folder of that Python's version that Debian's
# Python looks in under /usr/local (lib/python3.X/dist-packages).

set(koravel_python_default ON)
if(KORAVEL_SANITIZE OR KORAVEL_FUZZ)
  set(koravel_python_default OFF)
endif()
option(KORAVEL_PYTHON "Build the Python module koravel" ${koravel_python_default})
if(NOT KORAVEL_PYTHON)
  return()
endif()

if(NOT DEFINED Python_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python the module is built for")
endif()
find_package(Python 3 COMPONENTS Interpreter Development.Module)
if(Python_FOUND)
  set(PYBIND11_FINDPYTHON ON)
  find_package(pybind11 CONFIG QUIET)
endif()
if(NOT Python_FOUND OR NOT pybind11_FOUND)
  message(STATUS "pybind11 or Python's headers not found: the Python module koravel is not built "
    "(scripts/setup.sh installs python3-pybind11 and python3-dev)")
  set(KORAVEL_PYTHON OFF)
  return()
endif()

if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(koravel_python_dir_default lib/python3/dist-packages)
else()
  set(koravel_python_dir_default lib/python${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}/dist-packages)
endif()
set(KORAVEL_PYTHON_DIR ${koravel_python_dir_default} CACHE STRING
  "Where the Python module koravel is installed, under the prefix")

# The module holds the libraries: they are built to be loaded anywhere, and calls inside them are
# still bound as the program's are.
set_target_properties(koravel_machine koravel_program koravel_host PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_compile_options(koravel_machine PRIVATE -fno-semantic-interposition)
target_compile_options(koravel_program PRIVATE -fno-semantic-interposition)
target_compile_options(koravel_host PRIVATE -fno-semantic-interposition)

add_subdirectory(python)
