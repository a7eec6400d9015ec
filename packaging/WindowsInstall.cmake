# The Windows zip: Sondral.dll of each build in its own folder (x86 for the
# 32-bit stdcall build, x64), with its import library and .def file; the
# header and the licence once. scripts/package.sh installs both cross builds
# into one tree and zips it.
if(TARGET sondral)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_arch x64)
    set(_def ${PROJECT_BINARY_DIR}/sondral/sondral64.def)
  else()
    set(_arch x86)
    set(_def ${PROJECT_SOURCE_DIR}/sondral/exports/sondral.def)
  endif()
  install(TARGETS sondral RUNTIME DESTINATION ${_arch} ARCHIVE DESTINATION ${_arch}
    PUBLIC_HEADER DESTINATION include)
  install(FILES ${_def} DESTINATION ${_arch} RENAME Sondral.def)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
endif()

# Kestrin, portable: a kestrin folder per architecture (x86\kestrin\,
# x64\kestrin\) with kestrin-cli.exe, Vantrel.dll and, where the build has
# the window, kestrin.exe. It carries no "installed" marker, so the programs
# keep kestrin.ini and Logs\ beside themselves. The setup program
# (windows/kestrin-setup.nsi) installs the same files.
if(TARGET kestrin-cli)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_kestrin_dir x64/kestrin)
  else()
    set(_kestrin_dir x86/kestrin)
  endif()
  set(_kestrin_programs kestrin-cli)
  foreach(_program IN ITEMS kestrin vantrel)
    if(TARGET ${_program})
      list(APPEND _kestrin_programs ${_program})
    endif()
  endforeach()
  install(TARGETS ${_kestrin_programs} RUNTIME DESTINATION ${_kestrin_dir} COMPONENT kestrin)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . COMPONENT kestrin)
endif()

# The zip's folder and the 64-bit setup program, built from the just-built
# files, tested under wine64 on every test run.
if(BUILD_TESTING AND NOT WINDOWS_SMOKE_ONLY AND CMAKE_SIZEOF_VOID_P EQUAL 8 AND TARGET kestrin-cli AND TARGET vantrel)
  add_subdirectory(windows)
endif()
