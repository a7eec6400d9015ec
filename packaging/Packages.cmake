# Debian packages, one per install component (scripts/package.sh builds them
# from a build configured for /usr).
set(CPACK_PACKAGE_NAME kestrin)
set(CPACK_PACKAGE_VENDOR "The Kestrin developers")
set(CPACK_PACKAGE_CONTACT "The Kestrin developers <kestrin@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Each package's description carries its own summary line.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL kestrin libsondral1 libsondral-dev sondral-tag)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kestrin.example.org/")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Kestrin developers <kestrin@example.org>")
set(_exact "(= ${PROJECT_VERSION})")

set(CPACK_DEBIAN_KESTRIN_PACKAGE_NAME kestrin)
set(CPACK_DEBIAN_KESTRIN_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_KESTRIN_DESCRIPTION "repairs file names that carry percent escapes\n\
Kestrin renames files and folders whose names carry percent escapes\n\
(My%20Song.mp3 becomes My Song.mp3), logs every rename and can undo any\n\
one. kestrin is the desktop window, kestrin-cli the same run for\n\
terminals and scripts.")

set(CPACK_DEBIAN_LIBSONDRAL1_PACKAGE_NAME libsondral1)
set(CPACK_DEBIAN_LIBSONDRAL1_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# ldconfig runs through dpkg's trigger after the library is unpacked.
set(CPACK_DEBIAN_LIBSONDRAL1_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/debian/libsondral1/triggers)
set(CPACK_COMPONENT_LIBSONDRAL1_DESCRIPTION "ID3v1 and ID3v2 tag library\n\
Sondral reads, edits and writes ID3v1 and ID3v2.3/2.4 tags of audio files\n\
through 60 plain C functions. This package holds the shared library.")

set(CPACK_DEBIAN_LIBSONDRAL-DEV_PACKAGE_NAME libsondral-dev)
set(CPACK_DEBIAN_LIBSONDRAL-DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_LIBSONDRAL-DEV_PACKAGE_DEPENDS "libsondral1 ${_exact}")
set(CPACK_COMPONENT_LIBSONDRAL-DEV_DESCRIPTION "ID3v1 and ID3v2 tag library (development files)\n\
Sondral reads, edits and writes ID3v1 and ID3v2.3/2.4 tags of audio files\n\
through 60 plain C functions. This package holds the header, the\n\
pkg-config file and the CMake package (find_package(Sondral)).")

# sondral-tag binds the library at run time, so shlibdeps cannot see it.
set(CPACK_DEBIAN_SONDRAL-TAG_PACKAGE_NAME sondral-tag)
set(CPACK_DEBIAN_SONDRAL-TAG_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_SONDRAL-TAG_PACKAGE_DEPENDS "libsondral1 ${_exact}")
set(CPACK_COMPONENT_SONDRAL-TAG_DESCRIPTION "prints and edits ID3 tags from the command line\n\
sondral-tag prints and edits the ID3v1 and ID3v2 tags of audio files\n\
(title, artist, album, year, comment, track, genre, pictures) through the\n\
Sondral library.")

include(CPack)
