# SPDX-License-Identifier: MIT
# What `cmake --install` puts where; debian/ builds the Debian package from
# the same install. Included from the top-level CMakeLists.txt after the
# targets.
include(GNUInstallDirs)

# Folders the install makes get the usual modes whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS vorlane-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(vorlane_man_pages vorlane-report.1)

# The desktop part comes with the window program: the entry that offers it in
# the file managers' "Open With" menu on MP3 files, and its icon.
if(TARGET vorlane)
  install(TARGETS vorlane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND vorlane_man_pages vorlane.1)

  install(FILES resources/vorlane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # What software centres show of the program, with this release.
  set(metainfo "${CMAKE_CURRENT_BINARY_DIR}/org.example.vorlane.metainfo.xml")
  configure_file(resources/org.example.vorlane.metainfo.xml.in "${metainfo}" @ONLY)
  install(FILES "${metainfo}" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # Rendered from resources/vorlane.xpm and kept beside it (the install
  # tests check that they still are its rendering).
  foreach(size 32 48)
    install(FILES resources/icons/${size}x${size}/vorlane.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES resources/vorlane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# The manual pages name the version and the release's date in their header. A package compresses
# them (dh_compress); a plain install leaves them as they are.
foreach(page IN LISTS vorlane_man_pages)
  configure_file("resources/man/${page}.in" "${CMAKE_CURRENT_BINARY_DIR}/man/${page}" @ONLY)
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/man/${page}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
