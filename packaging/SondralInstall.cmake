# libsondral1: the library; libsondral-dev: the header, the link for the
# linker, the pkg-config and CMake files, and the binding unit SondralDefs
# (source that client programs compile in, in share/sondral/);
# sondral-tag: the program.
include(CMakePackageConfigHelpers)

if(BUILD_SONDRAL)
  install(TARGETS sondral EXPORT SondralTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libsondral1 NAMELINK_COMPONENT libsondral-dev
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT libsondral-dev)
  install(EXPORT SondralTargets NAMESPACE Sondral:: FILE SondralTargets.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Sondral COMPONENT libsondral-dev)
  configure_package_config_file(SondralConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/SondralConfig.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Sondral)
  # The exports stay compatible within one major version (the SONAME's).
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/SondralConfigVersion.cmake
    VERSION ${SONDRAL_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/SondralConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/SondralConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Sondral COMPONENT libsondral-dev)

  # The .pc file names the installed prefix itself, so pkg-config recognises
  # the system's folders (/usr/include, /usr/lib/<triplet>) and leaves them
  # out of the flags. An install under another --prefix than the configured
  # one rewrites the first line (see below).
  configure_file(sondral.pc.in ${CMAKE_CURRENT_BINARY_DIR}/sondral.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/sondral.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT libsondral-dev)
  install(FILES ${SONDRAL_BINDING_UNIT_FILES}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/sondral COMPONENT libsondral-dev)
  # `cmake --install --prefix P` installs under P: the .pc file names P.
  install(CODE "
    set(_pc \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/sondral.pc\")
    file(READ \"\${_pc}\" _text)
    string(REGEX REPLACE \"^prefix=[^\\n]*\" \"prefix=\${CMAKE_INSTALL_PREFIX}\" _text \"\${_text}\")
    file(WRITE \"\${_pc}\" \"\${_text}\")
  " COMPONENT libsondral-dev)
endif()

if(BUILD_SONDRAL)
  install(TARGETS sondral-tag RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT sondral-tag)
  if(_libdir_is_system EQUAL -1)
    install_runpath(sondral-tag ${CMAKE_INSTALL_LIBDIR})
  endif()
  install_man_page(sondral-tag.1 sondral-tag)
endif()
