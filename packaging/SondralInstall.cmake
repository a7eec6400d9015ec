# libsondral1: the library; libsondral-dev: the header, the link for the
# linker, the pkg-config and CMake files; sondral-tag: the program.
include(CMakePackageConfigHelpers)

if(TARGET sondral)
  install(TARGETS sondral EXPORT SondralTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libsondral1 NAMELINK_COMPONENT libsondral-dev
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT libsondral-dev)
  install(EXPORT SondralTargets NAMESPACE Sondral:: FILE SondralTargets.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Sondral COMPONENT libsondral-dev)
  configure_package_config_file(SondralConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/SondralConfig.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Sondral)
  # The exports stay compatible within one major version (the SONAME's).
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/SondralConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/SondralConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/SondralConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Sondral COMPONENT libsondral-dev)

  # The .pc file names its folders relative to its own place, so the
  # installed tree can be moved.
  cmake_path(RELATIVE_PATH CMAKE_INSTALL_PREFIX BASE_DIRECTORY ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig
    OUTPUT_VARIABLE SONDRAL_PC_PREFIX)
  string(REGEX REPLACE "/$" "" SONDRAL_PC_PREFIX "${SONDRAL_PC_PREFIX}")
  configure_file(sondral.pc.in ${CMAKE_CURRENT_BINARY_DIR}/sondral.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/sondral.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT libsondral-dev)
  install_package_docs(libsondral1)
  install_package_docs(libsondral-dev)
endif()

if(TARGET sondral-tag)
  install(TARGETS sondral-tag RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT sondral-tag)
  if(_libdir_is_system EQUAL -1)
    install_runpath(sondral-tag ${CMAKE_INSTALL_LIBDIR})
  endif()
  install_man_page(sondral-tag.1 sondral-tag)
  install_package_docs(sondral-tag)
endif()
