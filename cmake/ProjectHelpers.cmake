# Warnings are errors in our own code; third-party code is built without this.
add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE -Wall -Wextra -Werror)

# project_add_gtest(target)
# Native builds list each test case in ctest; the Windows build runs each test
# program once under Wine, since starting Wine per case costs seconds.
# Under Wine they all need the build's prefix, which one test creates first.
if(CMAKE_CROSSCOMPILING AND BUILD_TESTING)
  add_test(NAME wine_prefix_init COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-prefix-init.sh
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(wine_prefix_init PROPERTIES FIXTURES_SETUP WinePrefix TIMEOUT 2700)
  add_test(NAME wine_prefix_stop COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-prefix-stop.sh
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP WinePrefix)
endif()

function(project_add_gtest target)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED WinePrefix)
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
