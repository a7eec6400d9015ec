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
