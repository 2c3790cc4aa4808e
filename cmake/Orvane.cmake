# Helpers shared by the subsystem folders.

# orvane_library(<name> DEPS <libs...>)
# Builds every .cpp of the calling folder into the static library orvane_<name>.
# The project root is the public include path, so headers are included as "core/String.h".
# A folder without sources yet (a layer whose code is still to come) is a library of headers only.
function(orvane_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    add_library(orvane_${name} INTERFACE)
    target_include_directories(orvane_${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(orvane_${name} INTERFACE ${ARG_DEPS})
  else()
    add_library(orvane_${name} STATIC ${sources})
    target_include_directories(orvane_${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(orvane_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    orvane_unity_batches(orvane_${name})
  endif()
  orvane_register_library(${name} ${ARG_DEPS})
endfunction()

# orvane_unity_batches(<target>)
# With ORVANE_UNITY_BUILD, the target's sources are compiled in batches of ORVANE_UNITY_BATCH_SIZE (0: all in
# one). Sources of one library then share a translation unit: names at file scope (anonymous namespaces, statics,
# macros) must differ between a library's sources.
function(orvane_unity_batches target)
  if(ORVANE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVANE_UNITY_BATCH_SIZE})
  endif()
endfunction()

# orvane_register_library(<name> <orvane_ libs it uses directly...>)
# Records a subsystem library, its folder and the libraries it may use, for the layer checks.
function(orvane_register_library name)
  set_property(GLOBAL APPEND PROPERTY ORVANE_LIBRARIES ${name})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL PROPERTY ORVANE_FOLDER_${name} ${folder})
  set(deps)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^orvane_(.*)$")
      list(APPEND deps ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY ORVANE_DEPS_${name} "${deps}")
endfunction()

# orvane_video_module_beside(<program>)
# A program looks for the video module in the "lib" folder beside its own file: this links that folder, in
# the build folder of the calling CMakeLists.txt where the program is built, to the build's module folder, and
# builds the module with the program.
function(orvane_video_module_beside program)
  add_dependencies(${program} orvane_video_ffmpeg)
  file(CREATE_LINK ${ORVANE_MODULE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/lib SYMBOLIC)
endfunction()

# Every library a subsystem library may use: its declared ones and theirs, down to the bottom.
function(orvane_library_closure name out)
  get_property(direct GLOBAL PROPERTY ORVANE_DEPS_${name})
  set(all ${direct})
  foreach(dep IN LISTS direct)
    orvane_library_closure(${dep} below)
    list(APPEND all ${below})
  endforeach()
  list(REMOVE_DUPLICATES all)
  set(${out} "${all}" PARENT_SCOPE)
endfunction()

# The layer checks, once every library is declared:
# - each library links on its own: a tiny program takes every object of the library and only the libraries it
#   declares, so an upward call fails the build;
# - no source of a library includes a header of a library it may not use (a test, cmake/CheckLayers.cmake);
# - every object of every library links into one program, so a name defined in two libraries fails the build
#   whichever way the sources are compiled (one by one, a library's unused object is never pulled in).
function(orvane_layer_checks)
  get_property(libraries GLOBAL PROPERTY ORVANE_LIBRARIES)
  add_executable(layercheck_all ${CMAKE_SOURCE_DIR}/cmake/LayerCheckMain.cpp)
  set(table_file ${CMAKE_BINARY_DIR}/layers.txt)
  file(WRITE ${table_file} "")
  foreach(name IN LISTS libraries)
    get_target_property(type orvane_${name} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      add_executable(layercheck_${name} ${CMAKE_SOURCE_DIR}/cmake/LayerCheckMain.cpp)
      target_link_libraries(layercheck_${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,orvane_${name}>")
      target_sources(layercheck_all PRIVATE $<TARGET_OBJECTS:orvane_${name}>)
      target_link_libraries(layercheck_all PRIVATE orvane_${name})
    endif()
    get_property(folder GLOBAL PROPERTY ORVANE_FOLDER_${name})
    orvane_library_closure(${name} allowed)
    set(allowed_folders)
    foreach(dep IN LISTS allowed)
      get_property(dep_folder GLOBAL PROPERTY ORVANE_FOLDER_${dep})
      list(APPEND allowed_folders ${dep_folder})
    endforeach()
    string(REPLACE ";" "," allowed_folders "${allowed_folders}")
    file(APPEND ${table_file} "${folder}=${allowed_folders}\n")
  endforeach()
  if(ORVANE_TESTS AND NOT ORVANE_FUZZ)
    add_test(NAME LayerIncludes COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DTABLE=${table_file}
                                        -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
    if(NOT ORVANE_UNITY_BUILD)
      foreach(name IN LISTS libraries)
        orvane_unity_clash_test(${name})
      endforeach()
    endif()
  endif()
endfunction()

# A test that a library's sources still compile as one translation unit (the batches of ORVANE_UNITY_BUILD),
# for builds that compile them one by one: a file-scope name repeated in two sources fails it. Only the front
# end runs, so it costs seconds.
function(orvane_unity_clash_test name)
  get_target_property(type orvane_${name} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    orvane_target_clash_test(orvane_${name} ${name})
  endif()
endfunction()

# orvane_target_clash_test(<target> <test name> [BATCHES] [FIRST <headers...>])
# The same for any target, under UnityBatches:<test name>; FIRST: headers that each of its sources gets
# before its own text (a precompiled header). BATCHES: also each batch as the batched build makes it, in
# tests UnityBatches:<test name>:<n>, where a file-scope name can also hide a name of a header that a later
# source of the batch includes.
function(orvane_target_clash_test target name)
  cmake_parse_arguments(ARG "BATCHES" "" "FIRST" ${ARGN})
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(first "")
  foreach(header IN LISTS ARG_FIRST)
    string(APPEND first "#include ${header}\n")
  endforeach()
  set(all "${first}")
  set(batches)
  set(batch "${first}")
  set(in_batch 0)
  foreach(src IN LISTS sources)
    if(src MATCHES "\\.cpp$")
      if(NOT IS_ABSOLUTE ${src})
        set(src ${folder}/${src})
      endif()
      string(APPEND all "#include \"${src}\"\n")
      string(APPEND batch "#include \"${src}\"\n")
      math(EXPR in_batch "${in_batch} + 1")
      if(in_batch EQUAL ORVANE_UNITY_BATCH_SIZE)
        list(APPEND batches "${batch}")
        set(batch "${first}")
        set(in_batch 0)
      endif()
    endif()
  endforeach()
  if(in_batch GREATER 0)
    list(APPEND batches "${batch}")
  endif()
  set(units ${name})
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/unity_clash/${name}.cpp CONTENT "${all}")
  if(ARG_BATCHES)
    list(LENGTH batches count)
    if(count GREATER 1)
      set(n 0)
      foreach(batch IN LISTS batches)
        file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/unity_clash/${name}_${n}.cpp CONTENT "${batch}")
        list(APPEND units ${name}_${n})
        math(EXPR n "${n} + 1")
      endforeach()
    endif()
  endif()
  foreach(unit IN LISTS units)
    add_test(NAME UnityBatches:${unit}
             COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
                     "-I$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,;-I>"
                     "$<$<BOOL:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>>:-D$<JOIN:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,;-D>>"
                     ${CMAKE_BINARY_DIR}/unity_clash/${unit}.cpp
             COMMAND_EXPAND_LISTS)
  endforeach()
endfunction()

# orvane_test_program(<name> DEPS <libs...>)
# One GoogleTest program per subsystem. Starting a program of the sanitizer build costs more than most tests,
# so CTest runs the tests of several suites (all the TESTs of one fixture or one suite name) in one process,
# named <name>:<Suite>+<Suite>+..., up to 32 tests; a suite of one test runs in a process of its own, whole-
# program runs in processes of eight of one suite (cmake/TestSuites.cmake). Adding tests:
# - a TEST goes into the suite of the behaviour it checks; one TEST with a table of cases, not near-copies;
# - the tests of several suites share their process, so each leaves no process-wide state behind (the string
#   cache, class registry, ids, log sink, settings, VFS, Root's objects and hooks go back through their
#   reset hooks or a fixture's TearDown), and none relies on running first or alone; a test that needs a
#   fresh process (a library that reads its settings once per process) is the only test of its suite;
# - a suite's tests together stay short (seconds, not minutes): split a slow suite by what it checks.
# GAME_HOSTS: the game's hooks and hosts are installed for every test of the program (its tests run code
# that reaches up into the game's libraries). SOURCES: these test files instead of the folder's.
# ENVIRONMENT: more variables for its tests. WHOLE_PROGRAM_RUNS: its tests start the program and take many
# seconds each (CTest starts them first).
function(orvane_test_program name)
  cmake_parse_arguments(ARG "GAME_HOSTS;WHOLE_PROGRAM_RUNS" "" "DEPS;SOURCES;ENVIRONMENT" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT sources)
    return()
  endif()
  if(ARG_GAME_HOSTS)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/support/hosts/GameHostsEnvironment.cpp)
    list(APPEND ARG_DEPS orvane_game)
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} orvane_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  orvane_video_module_beside(test_${name})
  # Test code itself is built without optimisation (the sanitizers work the same) and with the test framework's
  # headers precompiled: that is most of the build's time otherwise.
  target_compile_options(test_${name} PRIVATE -O0)
  # One precompiled header serves every test program: each is over 100 MB with the sanitizers and debug data.
  # The flags must match the header's own target; the source folder's define is not used by these headers.
  set(test_pch_headers <gtest/gtest.h> <gmock/gmock.h> <string> <vector>)
  if(NOT TARGET orvane_test_pch)
    add_library(orvane_test_pch OBJECT ${CMAKE_SOURCE_DIR}/tests/support/pch/PrecompiledHeader.cpp)
    target_link_libraries(orvane_test_pch PRIVATE GTest::gtest GTest::gmock)
    target_compile_options(orvane_test_pch PRIVATE -O0)
    target_precompile_headers(orvane_test_pch PRIVATE ${test_pch_headers})
  endif()
  target_precompile_headers(test_${name} REUSE_FROM orvane_test_pch)
  # Test files are batched like the libraries' sources (their file-scope names must differ within a program),
  # and checked for it where they are compiled one by one.
  orvane_unity_batches(test_${name})
  if(NOT ORVANE_UNITY_BUILD)
    orvane_target_clash_test(test_${name} test_${name} BATCHES FIRST ${test_pch_headers})
  endif()
  set(environment "ORVANE_RENDER=null;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ALSOFT_DRIVERS=null")
  list(APPEND environment ${ARG_ENVIRONMENT})
  set(cost 1)
  if(ARG_WHOLE_PROGRAM_RUNS)
    set(cost 20)
  endif()
  set(suites_script ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_suites.cmake)
  string(CONCAT content
    "set(PROGRAM \"$<TARGET_FILE:test_${name}>\")\n"
    "set(NAME ${name})\n"
    "set(ENVIRONMENT \"${environment}\")\n"
    "set(COST ${cost})\n"
    "include(${CMAKE_SOURCE_DIR}/cmake/TestSuites.cmake)\n")
  file(GENERATE OUTPUT ${suites_script} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${suites_script})
endfunction()
