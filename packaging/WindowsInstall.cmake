# The Windows zips: Sondral's (the component "Unspecified") has one folder
# per architecture (x86 for the 32-bit stdcall build, x64), each holding the
# files of its build's list below, and the header, the binding unit,
# README.txt and the licence once; Kestrin's is the component "kestrin".
# scripts/package.sh installs each component of both cross builds into one
# tree per zip and zips it. Further programs of a build install into
# ${WINDOWS_ZIP_ARCH_DIR} (or a folder of their own) the same way.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(WINDOWS_ZIP_ARCH_DIR x64)
else()
  set(WINDOWS_ZIP_ARCH_DIR x86)
endif()

if(BUILD_SONDRAL)
  # Sondral.dll, libSondral.dll.a (MinGW) and Sondral.lib (MSVC), and the
  # .def file that Sondral.lib is made from: the export names and ordinals,
  # on x86 with their stdcall decoration (Name@bytes), as `lib /def:` needs
  # them to make an import library that callers' objects link against.
  set(_def ${PROJECT_BINARY_DIR}/sondral/sondral_msvc.def)
  set(_sondral_zip_files ${SONDRAL_MSVC_IMPLIB})
  install(TARGETS sondral RUNTIME DESTINATION ${WINDOWS_ZIP_ARCH_DIR} ARCHIVE DESTINATION ${WINDOWS_ZIP_ARCH_DIR}
    PUBLIC_HEADER DESTINATION include)
  # The binding unit beside the header, and the two example programs.
  install(FILES ${SONDRAL_BINDING_UNIT_FILES} DESTINATION include)
  install(FILES ${PROJECT_SOURCE_DIR}/examples/set_title.c ${PROJECT_SOURCE_DIR}/examples/set_title_defs.cpp
    DESTINATION examples)
  install(FILES ${_def} DESTINATION ${WINDOWS_ZIP_ARCH_DIR} RENAME Sondral.def)
  install(FILES ${_sondral_zip_files} DESTINATION ${WINDOWS_ZIP_ARCH_DIR})

  # README.txt and the licence, with Windows line ends for Notepad.
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows/README.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README.txt
    @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
endif()

# Kestrin, portable: its own zip, kestrin-<version>-windows.zip (the
# component "kestrin"), with a folder per architecture (x86\, x64\) holding
# kestrin-cli.exe, Vantrel.dll and, where the build has the window,
# kestrin.exe, beside README.txt and the licence. It carries no "installed"
# marker, so the programs keep kestrin.ini and Logs\ beside themselves. The
# Windows Installer packages (windows/kestrin.wxs) install the same files.
if(BUILD_KESTRIN)
  set(_kestrin_dir ${WINDOWS_ZIP_ARCH_DIR})
  set(_kestrin_programs kestrin-cli vantrel)
  if(BUILD_KESTRIN_APP)
    list(APPEND _kestrin_programs kestrin)
  endif()
  install(TARGETS ${_kestrin_programs} RUNTIME DESTINATION ${_kestrin_dir} COMPONENT kestrin)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . COMPONENT kestrin)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows/kestrin-README.txt.in
    ${CMAKE_CURRENT_BINARY_DIR}/kestrin/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kestrin/README.txt DESTINATION . COMPONENT kestrin)
endif()

# The zip's folder and the 64-bit Windows Installer package, built from the
# just-built files, tested under wine64 on every test run.
if(BUILD_TESTING AND NOT WINDOWS_SMOKE_ONLY AND CMAKE_SIZEOF_VOID_P EQUAL 8 AND BUILD_KESTRIN)
  add_subdirectory(windows)
endif()
