# Every folder's sources are picked up by pattern, so adding a file to a subsystem needs no
# edit here. Headers are included relative to src/ ("machine/IoBus.h").

# ONLY and EXCEPT keep or drop the sources whose path matches a pattern; KIND is the kind of
# library (STATIC unless given).
function(koravel_folder_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ONLY;EXCEPT;KIND" "")
  set(sources "")
  foreach(folder IN LISTS arg_UNPARSED_ARGUMENTS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(arg_ONLY)
    list(FILTER sources INCLUDE REGEX "${arg_ONLY}")
  endif()
  if(arg_EXCEPT)
    list(FILTER sources EXCLUDE REGEX "${arg_EXCEPT}")
  endif()
  if(NOT arg_KIND)
    set(arg_KIND STATIC)
  endif()
  if(NOT sources)
    set(placeholder ${CMAKE_BINARY_DIR}/generated/${name}_empty.cpp)
    file(WRITE ${placeholder} "// no sources yet\n")
    set(sources ${placeholder})
  endif()
  add_library(${name} ${arg_KIND} ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
endfunction()

# One test program per tests/ folder, each file of the folder a part of it. Files named
# Live*Test.cpp run on the wall clock and time real sound and screens: they make a program of
# their own whose tests run one at a time, with no other test loading the machine meanwhile.
function(koravel_folder_tests folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  set(live_sources ${sources})
  list(FILTER live_sources INCLUDE REGEX "/Live[^/]*Test\\.cpp$")
  if(live_sources)
    list(REMOVE_ITEM sources ${live_sources})
  endif()
  koravel_test_program(tests_${folder} ${folder} "${sources}" OFF ${ARGN})
  koravel_test_program(tests_${folder}_live ${folder} "${live_sources}" ON ${ARGN})
endfunction()

function(koravel_test_program name folder sources serial)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    KORAVEL_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    KORAVEL_BINARY="$<TARGET_FILE:koravel>")
  if(folder MATCHES "^(e2e|app|host)$")
    add_dependencies(${name} koravel koravel-live)  # these run the real program
  endif()
  if(koravel_live IN_LIST ARGN)
    # The host finds the live parts linked into the program by their entry's name.
    set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES RUN_SERIAL ${serial})
endfunction()
