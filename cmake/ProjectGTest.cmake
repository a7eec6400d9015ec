# GoogleTest: the installed package natively; built from Debian's source
# package for the Windows cross build.
if(CMAKE_CROSSCOMPILING)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  # Not our code: its warnings are never errors here.
  set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  unset(CMAKE_COMPILE_WARNING_AS_ERROR)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# Test programs may get their own compiler options, which reach every program
# and helper library that links GoogleTest (and GoogleTest itself, where it is
# built here). CI compiles them unoptimised: it waits for their compilation,
# three times longer at -O2 than at -O0, and hardly for their run.
set(TEST_COMPILE_OPTIONS "" CACHE STRING
  "Compiler options for the test programs only (a list), after the build type's")
option(TEST_UNITY_BUILD "Compile each test program's sources in batches (project_add_gtest)" OFF)
if(TEST_COMPILE_OPTIONS)
  if(CMAKE_CROSSCOMPILING)
    target_compile_options(gtest PUBLIC ${TEST_COMPILE_OPTIONS})
  else()
    set_property(TARGET GTest::gtest APPEND PROPERTY INTERFACE_COMPILE_OPTIONS ${TEST_COMPILE_OPTIONS})
  endif()
endif()
