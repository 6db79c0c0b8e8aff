# The release, in ${CMAKE_BINARY_DIR}/dist (make release copies it to dist/):
#   <package>-<version>.zip          ZIP_MEMBERS below: what a demo archive carries today
#   <package>_<version>_<arch>.deb   what `cmake --install` installs, under /usr
# Both need every part but the tests: the target is there only when they are all built.

# The Debian package, from the install rules above.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE DEB_ARCH
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT DEB_ARCH)
  set(DEB_ARCH amd64)
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${INTRO_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${INTRO_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "classic MS-DOS VGA intro, in a window and as a DOS program")
# The long description in lines of at most 80 characters, as Debian's control files keep them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A re-creation of a small MS-DOS VGA intro of the early nineties: a title"
  "screen in a five-colour bitmap font, an interference pattern and closing lines"
  "over a five-layer parallax starfield, in VGA mode 13h (320x200, 256 colours)."
  "intro plays it on a small virtual VGA PC in a window; intro-capture writes its"
  "frames as PNG and records it as MP4, animated PNG or GIF at the VGA's exact"
  "frame rate. The package also carries INTRO.COM, the same intro as a DOS"
  "program for DOSBox or a real PC, and intro.html, the same virtual PC in one"
  "self-contained web page.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME ${INTRO_PACKAGE}_${PROJECT_VERSION}_${DEB_ARCH}.deb)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS dosbox)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
include(CPack)

if(NOT (INTRO_WINDOW AND INTRO_CAPTURE AND INTRO_DOS AND INTRO_WEB AND INTRO_WIN32))
  return()
endif()

set(DIST ${CMAKE_BINARY_DIR}/dist)
set(RELEASE_ZIP ${DIST}/${INTRO_PACKAGE}-${PROJECT_VERSION}.zip CACHE INTERNAL "")
set(RELEASE_DEB ${DIST}/${CPACK_DEBIAN_FILE_NAME} CACHE INTERNAL "")
file(MAKE_DIRECTORY ${DIST})

# The archive's members in their order, each NAME=FILE: its name in the archive (8.3 where DOS
# reads it) and the file it is. ZIP_DEPENDS: the targets that make them.
set(ZIP_TEXTS ${OUT}/zip)
set(ZIP_MEMBERS
  INTRO.COM=${CMAKE_BINARY_DIR}/INTRO.COM
  INTROWIN.EXE=${INTRO_WIN32_PROGRAM}
  FILE_ID.DIZ=${ZIP_TEXTS}/FILE_ID.DIZ
  README.TXT=${ZIP_TEXTS}/README.TXT
  LICENSE.TXT=${ZIP_TEXTS}/LICENSE.TXT
  dosbox.conf=${ZIP_TEXTS}/dosbox.conf
  intro.html=${CMAKE_BINARY_DIR}/web/intro.html
  intro.mp4=${OUT}/intro.mp4)
set(ZIP_DEPENDS intro_com win32 web release_video)

# The archive's texts, for someone who unpacked it: DOS's CR LF line ends, the version filled in.
configure_file(${HERE}/FILE_ID.DIZ.in ${ZIP_TEXTS}/FILE_ID.DIZ @ONLY NEWLINE_STYLE CRLF)
configure_file(${HERE}/README.TXT.in ${ZIP_TEXTS}/README.TXT @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${ZIP_TEXTS}/LICENSE.TXT @ONLY NEWLINE_STYLE CRLF)
configure_file(${HERE}/dosbox.conf ${ZIP_TEXTS}/dosbox.conf @ONLY NEWLINE_STYLE CRLF)
# The whole show with six seconds of starfield.
add_custom_command(OUTPUT ${OUT}/intro.mp4
  COMMAND intro-capture --video ${OUT}/intro.mp4 --key 565 > /dev/null
  DEPENDS intro-capture VERBATIM)
add_custom_target(release_video DEPENDS ${OUT}/intro.mp4)

# Made anew by every release build: its time stamps are those of the commit it is built from.
add_custom_target(release_zip
  COMMAND ${HERE}/make-zip.sh ${RELEASE_ZIP} ${PROJECT_SOURCE_DIR} ${ZIP_MEMBERS}
  DEPENDS ${ZIP_DEPENDS}
  BYPRODUCTS ${RELEASE_ZIP}
  VERBATIM)

# cpack installs the build into a staging tree of its own and packs that.
add_custom_target(release_deb
  COMMAND ${HERE}/make-deb.sh ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}/CPackConfig.cmake
    ${OUT}/cpack ${CPACK_DEBIAN_FILE_NAME} ${RELEASE_DEB} ${PROJECT_SOURCE_DIR}
  DEPENDS intro intro-capture intro_com web debian_changelog
  VERBATIM)
add_custom_target(release)
add_dependencies(release release_zip release_deb)
