# The desktop integration and the Debian package.
#
# `cmake --install` puts the desktop entry, the icon and the package documents beside the
# application; `cpack -G DEB` in the build folder installs the same tree (stripped) into its
# staging folder and packs it. In the package the application's own tree (bin/Tavlin and
# share/tavlin, which holds programs) lives in /usr/lib/tavlin, and /usr/bin/Tavlin links to it.

# The desktop entry registers the application as the handler of "tavlin:" URLs (its MimeType).
install(FILES "${PROJECT_SOURCE_DIR}/dist/pro.tavlin.Tavlin.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PROJECT_SOURCE_DIR}/dist/pro.tavlin.Tavlin.svg"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

set(TAVLIN_PACKAGE_NAME "tavlin")
set(TAVLIN_PACKAGE_MAINTAINER "Tavlin <support@tavlin.pro>")
set(TAVLIN_PACKAGE_VERSION "${PROJECT_VERSION}-${TAVLIN_BUILD_NUMBER}")
if(NOT TAVLIN_BUILD_NUMBER MATCHES "^[0-9]+$")
  message(FATAL_ERROR "TAVLIN_BUILD_NUMBER must be a number: it is the package's revision")
endif()

# The package documents: the copyright, and a changelog entry for this version.
set(_tavlin_doc_dir "${CMAKE_INSTALL_DATADIR}/doc/${TAVLIN_PACKAGE_NAME}")
string(TIMESTAMP _tavlin_changelog_date "%a, %d %b %Y 00:00:00 +0000" UTC)
set(_tavlin_changelog "${CMAKE_BINARY_DIR}/package/changelog.Debian")
file(CONFIGURE OUTPUT "${_tavlin_changelog}" CONTENT
"${TAVLIN_PACKAGE_NAME} (${TAVLIN_PACKAGE_VERSION}) stable; urgency=medium

  * Build ${TAVLIN_BUILD_NUMBER} of Tavlin ${PROJECT_VERSION} (${TAVLIN_SOURCE_REVISION}).

 -- ${TAVLIN_PACKAGE_MAINTAINER}  ${_tavlin_changelog_date}
")
find_program(TAVLIN_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT "${_tavlin_changelog}.gz"
  COMMAND "${TAVLIN_GZIP}" -9 -n -f -k "${_tavlin_changelog}"
  DEPENDS "${_tavlin_changelog}"
  VERBATIM)
add_custom_target(package-documents ALL DEPENDS "${_tavlin_changelog}.gz")
install(FILES "${PROJECT_SOURCE_DIR}/dist/copyright" "${_tavlin_changelog}.gz"
  DESTINATION "${_tavlin_doc_dir}")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${TAVLIN_PACKAGE_NAME}")
set(CPACK_PACKAGE_VENDOR "Tavlin")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${TAVLIN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stories from the interviews of a video timeline")
set(CPACK_PACKAGE_DESCRIPTION
  "Tavlin reads a timeline exported from a video editor (FCPXML or
XMEML) and mixes its audio down locally. With the Tavlin cloud service
it transcribes the interviews, finds the speakers and generates
stories from them, which the editor refines and exports back to the
editing application as a timeline.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_RELEASE "${TAVLIN_BUILD_NUMBER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "video")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TAVLIN_WEBSITE_URL}")
# The libraries every program links come from dpkg-shlibdeps; what is loaded by name at run time
# it cannot see: the QML modules of the views and the media back end of playback.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, \
qml6-module-qtquick-layouts, qml6-module-qtquick-shapes, qml6-module-qtquick-dialogs, \
qml6-module-qtquick-window, qml6-module-qtqml, qml6-module-qtqml-workerscript, \
qml6-module-qtmultimedia, gstreamer1.0-plugins-good, gstreamer1.0-libav")
# Remembered sign-in needs a Secret Service; reduce motion is read from the desktop portal.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager, xdg-desktop-portal, qt6-translations-l10n")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/PackageLayout.cmake")
include(CPack)
