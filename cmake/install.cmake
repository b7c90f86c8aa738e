# Install rules: the layout of a Debian games package under any prefix.
#   cmake --install BUILD [--prefix P]          (DESTDIR is honoured)
# The game finds its data from its own place, P/games/pelmarix -> P/share/games/pelmarix, so both
# folders are fixed here rather than options.
include(GNUInstallDirs)

set(PELMARIX_INSTALL_BINDIR games)
set(PELMARIX_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/games/pelmarix)

install(TARGETS pelmarix RUNTIME DESTINATION ${PELMARIX_INSTALL_BINDIR})
# The theme tool lets a player pack a theme into their own stage folder without a source tree;
# its name says which game it belongs to.
install(PROGRAMS $<TARGET_FILE:themepack> DESTINATION ${PELMARIX_INSTALL_BINDIR}
        RENAME pelmarix-themepack)

# The generated game data, with the settings template a first start copies (data/); the
# temporary files a game or the generator leaves there are not.
install(DIRECTORY ${PELMARIX_GAME_DIR}/data ${PELMARIX_GAME_DIR}/stage ${PELMARIX_GAME_DIR}/music
                  ${PELMARIX_GAME_DIR}/wall
        DESTINATION ${PELMARIX_INSTALL_DATADIR}
        PATTERN "*.tmp" EXCLUDE)

# Desktop integration, one id for the entry, the metadata and the icon.
configure_file(${CMAKE_SOURCE_DIR}/dist/${PELMARIX_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/${PELMARIX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${PELMARIX_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${PELMARIX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(DIRECTORY ${PELMARIX_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)

foreach(page pelmarix pelmarix-themepack)
  configure_file(${CMAKE_SOURCE_DIR}/dist/${page}.6.in ${CMAKE_BINARY_DIR}/dist/${page}.6 @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/dist/${page}.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/pelmarix)
