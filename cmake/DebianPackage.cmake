# SPDX-License-Identifier: MIT
# The Debian package `cpack` builds from the install rules. Included from
# Install.cmake, whose maintainer, homepage and changelog it names.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlane)
set(CPACK_PACKAGE_VENDOR "Vorlane developers")
set(CPACK_PACKAGE_CONTACT "${vorlane_maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "shows the ID3 tags of one MP3 file")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${vorlane_maintainer}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${vorlane_homepage}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without desktop-file-utils no MIME cache lists the entry, and "Open With"
# does not offer Vorlane; the icon theme gives the icon folders their index;
# Qt's Wayland platform shows the window where there is no X server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, hicolor-icon-theme, qt6-wayland")
# CPack puts the summary first and indents these lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Vorlane is offered in the file manager's Open With menu on MP3 files.
It opens a small always-on-top window with a read-only report of the
file's ID3v1 and ID3v2 tags; a double click on the text closes it.
The file is never written.

vorlane-report prints the same report in a terminal.")
# The time stamps in the package come from the source, found when cpack runs;
# the modes cpack gives the archive's members do not come from the umask.
set(CPACK_VORLANE_SOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
set(CPACK_VORLANE_CHANGELOG "${changelog}")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_SOURCE_DIR}/cmake/PackageDate.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_SOURCE_DIR}/cmake/DebMemberModes.cmake")
include(CPack)
