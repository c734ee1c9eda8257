# Fails when a folder of src/ includes one above it, when the program includes the whole machine
# rather than its page (machine/Pc.h), or when anything but host/ includes SDL, X11 or libsndfile.
#
# The folders, lowest first; a folder may include its own headers and those of any folder on a
# lower line, never one on its own line or above:
#
#   machine/              the virtual PC; sees nothing of the program or the host
#   settings/             the settings file and its values
#   analysis/             the FFT, the note table, the pitch estimate
#   audio/  platform/     the sound card and timer; the graph library, mouse kit, video layer
#                         (side by side: neither includes the other)
#   screen/               primitives, glyphs, palette, graphics mode, the drawing kit
#   views/                the windows inside the main window and their data files
#   app/                  the program: start-up, main window, toolbar, commands, frame cycle
#   host/                 the real world: SDL2, audio files, the command line
#   main.cpp              the entry point
#
# A new folder of src/ must be given its line here before anything may include it. Folders on
# one line are joined by "|".
set(layers
  "machine"
  "settings"
  "analysis"
  "audio|platform"
  "screen"
  "views"
  "app"
  "host")

set(rank 0)
foreach(line IN LISTS layers)
  string(REPLACE "|" ";" folders_on_line "${line}")
  foreach(folder IN LISTS folders_on_line)
    set(rank_of_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()
# The command line's entry point stands above the host it starts.
set(rank_of_main.cpp ${rank})

set(failures "")
file(GLOB_RECURSE files ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
foreach(file IN LISTS files)
  file(RELATIVE_PATH rel ${SOURCE_DIR}/src ${file})
  string(REGEX REPLACE "/.*" "" own ${rel})
  if(NOT DEFINED rank_of_${own})
    list(APPEND failures "${rel}: in a folder without a layer")
    continue()
  endif()
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(NOT own MATCHES "^(host|main.cpp)$" AND line MATCHES "SDL|X11/|sndfile|soxr|png\\.h")
      list(APPEND failures "${rel}: ${line}")
    endif()
    if(NOT line MATCHES "\"([A-Za-z0-9_]+)/")
      continue()
    endif()
    set(included ${CMAKE_MATCH_1})
    if(included STREQUAL own)
      continue()
    endif()
    if(NOT DEFINED rank_of_${included})
      list(APPEND failures "${rel}: ${line} (a folder without a layer)")
    elseif(NOT rank_of_${included} LESS rank_of_${own})
      list(APPEND failures "${rel}: ${line} (${included}/ is not below ${own}/)")
    endif()
    # The program sees the machine through its page, machine/Pc.h; the whole Machine is the host's.
    if(rel MATCHES "^(app|settings|audio|analysis|views|screen|platform)/" AND line MATCHES "\"machine/Machine\\.h\"")
      list(APPEND failures "${rel}: ${line}")
    endif()
  endforeach()
endforeach()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "layering broken:\n  ${text}")
endif()
message(STATUS "layering ok")
