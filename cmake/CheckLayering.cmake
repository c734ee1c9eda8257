# Fails when a folder of src/ includes one above it, when the program includes the whole machine
# rather than its page (machine/Pc.h), when a folder of host/ includes one above it within
# host/, when anything but host/live/ includes SDL or X11, or when anything but host/ includes
# libsndfile, libsoxr or libpng.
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
#
# host/ has an order of its own, the same way, lowest first:
#
#   base/                           what all of the host shares: the input's name, the opened
#                                   source, the messages, the numbers, the options
#   sources/ outputs/ settings/     the card's inputs; the log, the notes and the recording; the
#   script/                         settings file's lookup; the script's timed inputs
#   run/                            the host that runs the program on the machine, and the loader
#                                   of the live parts
#   headless/ live/                 the host without a window; the window, the capture devices,
#                                   everything that calls SDL or X11 (the module koravel-live.so)
#   batch/  embed/                  many inputs in one call: each file's headless run, in order;
#                                   a headless run inside another program (the Python module)
#   host/ itself                    the command line
set(layers
  "machine"
  "settings"
  "analysis"
  "audio|platform"
  "screen"
  "views"
  "app"
  "host")

set(host_layers
  "base"
  "sources|outputs|settings|script"
  "run"
  "headless|live"
  "batch|embed")

set(rank 0)
foreach(line IN LISTS host_layers)
  string(REPLACE "|" ";" folders_on_line "${line}")
  foreach(folder IN LISTS folders_on_line)
    set(host_rank_of_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()
# The files at host/'s root (the command line) stand above all of its folders.
set(host_rank_of_. ${rank})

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
  set(own_in_host "")
  if(rel MATCHES "^host/([A-Za-z0-9_]+)/")
    set(own_in_host ${CMAKE_MATCH_1})
  elseif(own STREQUAL "host")
    set(own_in_host ".")
  endif()
  if(own_in_host AND NOT DEFINED host_rank_of_${own_in_host})
    list(APPEND failures "${rel}: in a folder of host/ without a layer")
    continue()
  endif()
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(NOT own_in_host STREQUAL "live" AND line MATCHES "SDL|X11/")
      list(APPEND failures "${rel}: ${line} (only host/live/ sees SDL and X11)")
    endif()
    if(NOT own STREQUAL "host" AND line MATCHES "sndfile|soxr|png\\.h")
      list(APPEND failures "${rel}: ${line}")
    endif()
    if(own_in_host AND line MATCHES "\"host/([A-Za-z0-9_]+/)?[A-Za-z0-9_]+\\.h\"")
      set(included_in_host ".")
      if(CMAKE_MATCH_1)
        string(REGEX REPLACE "/$" "" included_in_host "${CMAKE_MATCH_1}")
      endif()
      if(NOT DEFINED host_rank_of_${included_in_host})
        list(APPEND failures "${rel}: ${line} (a folder of host/ without a layer)")
      elseif(NOT included_in_host STREQUAL own_in_host
             AND NOT host_rank_of_${included_in_host} LESS host_rank_of_${own_in_host})
        set(shown "host/${included_in_host}/")
        if(included_in_host STREQUAL ".")
          set(shown "host/'s own files")
        endif()
        list(APPEND failures "${rel}: ${line} (${shown} is not below host/${own_in_host}/)")
      endif()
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
