# One precompiled header for the test programs: the test framework and the
# standard headers they use most, compiled once per build instead of once
# per test source. GCC only (the fuzz build's clang builds no tests).
#
# A test program reuses it when it links the test framework itself and holds
# C++ sources only; programs that take position-independent code (the Qt
# tests), C sources or the macros that shape the Windows headers keep their
# plain compile, as a header compiled with other options cannot serve them.

function(_test_headers_targets dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _test_headers_targets("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_test_headers_fit target out)
  set(${out} FALSE PARENT_SCOPE)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "EXECUTABLE")
    return()
  endif()
  get_target_property(links ${target} LINK_LIBRARIES)
  if(NOT links OR NOT ("GTest::gtest_main" IN_LIST links OR "GTest::gtest" IN_LIST links))
    return()
  endif()
  foreach(property POSITION_INDEPENDENT_CODE AUTOMOC PRECOMPILE_HEADERS PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(value ${target} ${property})
    if(value)
      return()
    endif()
  endforeach()
  # The header was compiled without the macros that shape the Windows
  # headers it includes.
  get_target_property(defines ${target} COMPILE_DEFINITIONS)
  get_target_property(dir ${target} SOURCE_DIR)
  get_property(dir_defines DIRECTORY "${dir}" PROPERTY COMPILE_DEFINITIONS)
  list(APPEND defines ${dir_defines})
  foreach(link IN LISTS links)
    if(TARGET ${link})
      get_target_property(link_defines ${link} INTERFACE_COMPILE_DEFINITIONS)
      list(APPEND defines ${link_defines})
    endif()
  endforeach()
  foreach(define IN LISTS defines)
    if(define MATCHES "^(UNICODE|_UNICODE|NOMINMAX|WIN32_LEAN_AND_MEAN|_WIN32_WINNT)(=|$)")
      return()
    endif()
  endforeach()
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.c$")
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

function(use_test_headers)
  if(NOT BUILD_TESTING OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  add_library(test_headers STATIC "${PROJECT_SOURCE_DIR}/cmake/test_headers.cpp")
  target_link_libraries(test_headers PRIVATE GTest::gtest project_warnings)
  target_precompile_headers(test_headers PRIVATE
    <gtest/gtest.h> <algorithm> <cstdint> <cstring> <filesystem> <fstream>
    <functional> <map> <memory> <optional> <sstream> <string> <string_view>
    <vector>)
  _test_headers_targets("${PROJECT_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    _test_headers_fit(${target} fits)
    if(fits)
      target_precompile_headers(${target} REUSE_FROM test_headers)
      # GCC 12 inlines std::string's copies differently behind the header
      # and then warns of bounds they never reach (known false alarms of that
      # release); silenced in the tests only, whose bounds the sanitizer
      # build checks as they run.
      if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overread
                                                 -Wno-stringop-overflow -Wno-restrict)
      endif()
    endif()
  endforeach()
endfunction()
