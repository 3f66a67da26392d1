# What `cmake --install` puts where (GNUInstallDirs): the binary in bin/, the content in
# share/curbside/ (found from the binary's own location), the menu entry, the icons, the
# AppStream metainfo, the manual page and the package documents.

# The build tree gets its own copy of the content, so that a binary run from there finds
# it the way an installed one does (see ContentLocator). A build copies what changed, and
# anything missing from the copy.
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/data
     ${CMAKE_SOURCE_DIR}/data/*)
set(content_copies)
foreach(file ${content_files})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/data/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/${file} ${CMAKE_BINARY_DIR}/data/${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/${file})
  list(APPEND content_copies ${CMAKE_BINARY_DIR}/data/${file})
endforeach()
add_custom_target(content ALL DEPENDS ${content_copies})
add_dependencies(curbside content)

set(CURBSIDE_SCREENSHOT_URL "https://curbside.example.org/screenshots" CACHE STRING
    "Where the README's screenshots are published, for the AppStream metainfo")
set(dist ${CMAKE_SOURCE_DIR}/dist)
set(generated ${CMAKE_BINARY_DIR}/dist)
configure_file(${dist}/curbside.desktop.in ${generated}/${CURBSIDE_PACKAGE_ID}.desktop @ONLY)
configure_file(${dist}/curbside.metainfo.xml.in
               ${generated}/${CURBSIDE_PACKAGE_ID}.metainfo.xml @ONLY)
configure_file(${dist}/curbside.6.in ${generated}/curbside.6 @ONLY)

# Debian wants the manual page and the changelog compressed, without a time stamp.
find_program(GZIP gzip REQUIRED)
foreach(file curbside.6 changelog)
  if(file STREQUAL changelog)
    set(source ${dist}/changelog)
  else()
    set(source ${generated}/${file})
  endif()
  add_custom_command(OUTPUT ${generated}/${file}.gz
    COMMAND ${GZIP} -9nc ${source} > ${generated}/${file}.gz
    DEPENDS ${source} VERBATIM)
  list(APPEND compressed ${generated}/${file}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed})

install(TARGETS curbside RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CURBSIDE_INSTALL_CONTENT_DIR})
install(FILES ${generated}/${CURBSIDE_PACKAGE_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${generated}/${CURBSIDE_PACKAGE_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${dist}/icons/curbside.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${CURBSIDE_PACKAGE_ID}.svg)
foreach(size 64 128 256 512)
  install(FILES ${dist}/icons/curbside-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${CURBSIDE_PACKAGE_ID}.png)
endforeach()
install(FILES ${generated}/curbside.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${dist}/copyright ${generated}/changelog.gz ${CMAKE_SOURCE_DIR}/docs/automation.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/curbside)
