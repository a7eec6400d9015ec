# Warnings are errors in our own code; third-party code is built without this.
add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE -Wall -Wextra -Werror)

# project_add_gtest(target)
# Native builds list each test case in ctest; the Windows build runs each test
# program once under Wine, since starting Wine per case costs seconds.
function(project_add_gtest target)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target})
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
