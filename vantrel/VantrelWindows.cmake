# Vantrel.dll: the system's item dialogs behind the eight entry points, under
# their undecorated names (vantrel.def; stdcall on 32-bit Windows), with the
# C++ runtime inside, so that it imports system DLLs only.

# vantrel_dll(<target> <output folder> [WITHOUT_SETTINGS_WINDOW])
function(vantrel_dll target output_dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "WITHOUT_SETTINGS_WINDOW" "" "")
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/vantrel.def def)
  # 64-bit Windows has one calling convention and no decoration.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    string(REGEX REPLACE "=[A-Za-z0-9_]+@[0-9]+" "" def "${def}")
  endif()
  if(arg_WITHOUT_SETTINGS_WINDOW)
    string(REGEX REPLACE "[^\n]*Vantrel_SettingsWindow[^\n]*\n" "" def "${def}")
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}.def CONTENT "${def}")
  add_library(${target} SHARED VantrelWin32.cpp ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
  target_link_libraries(${target} PRIVATE vantrel_headers project_warnings ole32 shell32 uuid)
  target_compile_definitions(${target} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME Vantrel PREFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${output_dir}
    LIBRARY_OUTPUT_DIRECTORY ${output_dir}
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${target})
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(${target} PRIVATE -Wl,--enable-stdcall-fixup)
  endif()
  if(arg_WITHOUT_SETTINGS_WINDOW)
    target_compile_definitions(${target} PRIVATE VANTREL_WITHOUT_SETTINGS_WINDOW)
  endif()
endfunction()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/vantrel.def)

vantrel_dll(vantrel ${CMAKE_BINARY_DIR}/bin)
enable_language(RC)
add_version_resource(vantrel Vantrel.dll "Vantrel: the folder and file dialogs of Kestrin" Kestrin DLL)

if(BUILD_TESTING)
  # A build without one entry point, for hosts' tests that check it is refused.
  vantrel_dll(vantrel_incomplete ${CMAKE_BINARY_DIR}/bin/vantrel-incomplete WITHOUT_SETTINGS_WINDOW)
  add_subdirectory(tests)
endif()
