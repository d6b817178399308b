# SPDX-License-Identifier: MIT
# What `cmake --install` puts where; the Debian package that `cpack` builds
# from it is set up in DebianPackage.cmake. Included from the top-level
# CMakeLists.txt after the targets.
include(GNUInstallDirs)

# Who answers for the package, named the same in every file that names them.
set(vorlane_maintainer "Vorlane developers <maintainers@vorlane.example.org>")
set(vorlane_homepage "https://vorlane.example.org/")

# Folders the install makes get the usual modes whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS vorlane-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(vorlane_programs vorlane-report)
set(vorlane_man_pages vorlane-report.1)

# The desktop part comes with the window program: the entry that offers it in
# the file managers' "Open With" menu on MP3 files, and its icon.
if(TARGET vorlane)
  install(TARGETS vorlane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND vorlane_programs vorlane)
  list(APPEND vorlane_man_pages vorlane.1)

  install(FILES resources/vorlane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # What software centres show of the program.
  install(FILES resources/org.example.vorlane.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  find_package(Qt6 REQUIRED COMPONENTS Gui)
  add_executable(render_icon resources/render_icon.cpp)
  target_link_libraries(render_icon PRIVATE Qt6::Gui)
  set(icon_xpm "${CMAKE_CURRENT_SOURCE_DIR}/resources/vorlane.xpm")
  set(icon_pngs "")
  foreach(size 32 48)
    set(png "${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/vorlane.png")
    # Qt's own leaks at exit are not this tool's concern in a sanitized build.
    add_custom_command(
      OUTPUT "${png}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}"
      COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
              $<TARGET_FILE:render_icon> "${icon_xpm}" "${png}" ${size}
      DEPENDS render_icon "${icon_xpm}"
      COMMENT "Rendering the ${size}x${size} icon"
      VERBATIM)
    list(APPEND icon_pngs "${png}")
    install(FILES "${png}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(vorlane_icons ALL DEPENDS ${icon_pngs})
  install(FILES resources/vorlane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# Manual pages are shipped compressed, as Debian expects them.
set(man_gzs "")
foreach(page IN LISTS vorlane_man_pages)
  set(gz "${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz")
  add_custom_command(
    OUTPUT "${gz}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_CURRENT_SOURCE_DIR}/resources/man/${page}"
            "${CMAKE_CURRENT_BINARY_DIR}/man/${page}"
    COMMAND gzip -9nf "${CMAKE_CURRENT_BINARY_DIR}/man/${page}"
    DEPENDS "resources/man/${page}"
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND man_gzs "${gz}")
  install(FILES "${gz}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(vorlane_man_pages ALL DEPENDS ${man_gzs})

# The stripped programs also lose the compiler's notes, as Debian's own
# packages do.
foreach(program IN LISTS vorlane_programs)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(
        COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()

# The licence in Debian's machine-readable form and the release's changelog,
# compressed without a name or time stamp.
set(doc_dir "${CMAKE_CURRENT_BINARY_DIR}/doc")
set(changelog "${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog")
add_custom_command(
  OUTPUT "${doc_dir}/copyright"
  COMMAND "${CMAKE_COMMAND}" -DTEMPLATE=${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright.in
          -DLICENSE=${CMAKE_CURRENT_SOURCE_DIR}/LICENSE "-DMAINTAINER=${vorlane_maintainer}"
          -DHOMEPAGE=${vorlane_homepage} -DOUTPUT=${doc_dir}/copyright
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/DebianCopyright.cmake
  DEPENDS packaging/copyright.in LICENSE cmake/DebianCopyright.cmake
  COMMENT "Writing the package's copyright file"
  VERBATIM)
add_custom_command(
  OUTPUT "${doc_dir}/changelog.gz"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${doc_dir}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${changelog}" "${doc_dir}/changelog"
  COMMAND gzip -9nf "${doc_dir}/changelog"
  DEPENDS "${changelog}"
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(vorlane_docs ALL DEPENDS "${doc_dir}/copyright" "${doc_dir}/changelog.gz")
install(FILES "${doc_dir}/copyright" "${doc_dir}/changelog.gz" DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Where lintian is wrong about the package, and why.
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vorlane)

include(${CMAKE_CURRENT_LIST_DIR}/DebianPackage.cmake)
