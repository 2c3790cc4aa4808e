# Helpers shared by the subsystem folders.

# orvane_library(<name> DEPS <libs...>)
# Builds every .cpp of the calling folder into the static library orvane_<name>.
# The project root is the public include path, so headers are included as "core/String.h".
function(orvane_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(orvane_${name} STATIC ${sources})
  target_include_directories(orvane_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(orvane_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# orvane_test_program(<name> DEPS <libs...>)
# One GoogleTest program per subsystem; every test case runs in its own process through CTest.
function(orvane_test_program name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} orvane_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE ORVANE_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  # Test code itself is built without optimisation (the sanitizers work the same) and with the test framework's
  # headers precompiled: that is most of the build's time otherwise.
  target_compile_options(test_${name} PRIVATE -O0)
  target_precompile_headers(test_${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector>)
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  # gtest_discover_tests splits a list-valued property into separate arguments (only the first variable
  # would be set), so the environment is set by a script that CTest runs once the test list is known.
  set(environment_script ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_environment.cmake)
  file(WRITE ${environment_script}
    "if(test_${name}_TESTS)\n"
    "  set_tests_properties(\${test_${name}_TESTS} PROPERTIES ENVIRONMENT\n"
    "    \"ORVANE_RENDER=null;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ALSOFT_DRIVERS=null\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_script})
endfunction()
