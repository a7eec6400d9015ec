# kestrin-cli: the program, its man page and the marker of an installed tree;
# kestrin: the window, the private dialog library, the menu entry, the icons
# and its man page.

if(BUILD_KESTRIN)
  install(TARGETS kestrin-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT kestrin-cli)
  install_man_page(kestrin-cli.1 kestrin-cli)
  cmake_path(RELATIVE_PATH KESTRIN_INSTALL_MARKER_FILE BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
    OUTPUT_VARIABLE _marker)
  cmake_path(GET _marker PARENT_PATH _marker_dir)
  cmake_path(GET _marker FILENAME _marker_name)
  install(FILES installed DESTINATION ${_marker_dir} RENAME ${_marker_name} COMPONENT kestrin-cli)
endif()

if(BUILD_KESTRIN AND BUILD_KESTRIN_APP)
  install(TARGETS kestrin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT kestrin)
  # libvantrel.so is Kestrin's own: a private folder, found through RUNPATH.
  set_property(TARGET kestrin PROPERTY INSTALL_RPATH "")
  install_runpath(kestrin ${KESTRIN_PRIVATE_LIBDIR})
  install(TARGETS vantrel LIBRARY DESTINATION ${KESTRIN_PRIVATE_LIBDIR} COMPONENT kestrin)
  install_man_page(kestrin.1 kestrin)
  install(FILES kestrin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT kestrin)
  # What software centres list (AppStream): its id follows the home page the
  # About box names; it launches kestrin.desktop.
  install(FILES org.example.kestrin.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT kestrin)

  # The program icon: the drawing itself, and bitmaps at the usual sizes
  # drawn from it by Qt's SVG renderer.
  set(_icon ${PROJECT_SOURCE_DIR}/kestrin/app/resources/icons/kestrin.svg)
  install(FILES ${_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT kestrin)
  find_package(Qt6 REQUIRED COMPONENTS Gui Svg)
  add_executable(kestrin_icon_render render_icon.cpp)
  target_link_libraries(kestrin_icon_render PRIVATE Qt6::Svg Qt6::Gui project_warnings)
  set(_pngs "")
  foreach(size 16 22 24 32 48 64 128 256)
    set(_png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}/kestrin.png)
    add_custom_command(OUTPUT ${_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              $<TARGET_FILE:kestrin_icon_render> ${_icon} ${size} ${_png}
      DEPENDS kestrin_icon_render ${_icon} VERBATIM)
    list(APPEND _pngs ${_png})
    install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      COMPONENT kestrin)
  endforeach()
  add_custom_target(kestrin_icons ALL DEPENDS ${_pngs})
endif()
