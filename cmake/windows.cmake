# The Windows build, cross-built with cmake/toolchain-mingw64.cmake by scripts/build-windows.sh:
# the exe's resources, the game data of a Linux build, the DLLs beside the game, and the zip and
# the installer (CPack). Included from the top-level CMakeLists.txt for WIN32 only.
set(PELMARIX_DATA_FROM "" CACHE PATH
    "A Linux build folder of these sources: its game/ data and icons/ are packed for Windows")
if(NOT EXISTS "${PELMARIX_DATA_FROM}/game/data/150font.bmp")
  message(FATAL_ERROR "PELMARIX_DATA_FROM must name a Linux build folder whose game data is built "
                      "(the art, sounds, music and stages come from its generators): "
                      "scripts/build-windows.sh builds one when none is given")
endif()
if(NOT PELMARIX_WINDOWS_PREFIX OR NOT EXISTS "${PELMARIX_WINDOWS_PREFIX}/bin/SDL2.dll")
  message(FATAL_ERROR "PELMARIX_WINDOWS_PREFIX must name the cross-built libraries' prefix "
                      "(scripts/build-windows-libs.sh prints it)")
endif()
set(PELMARIX_WINDOWS_DIST ${CMAKE_SOURCE_DIR}/dist/windows)
set(PELMARIX_WINDOWS_OUT ${CMAKE_BINARY_DIR}/windows)
file(MAKE_DIRECTORY ${PELMARIX_WINDOWS_OUT})
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The exe's icon, from the desktop icon's sizes the Linux build painted.
file(GLOB icon_pictures ${PELMARIX_DATA_FROM}/icons/*/apps/${PELMARIX_APP_ID}.png)
set(PELMARIX_WINDOWS_ICO ${PELMARIX_WINDOWS_OUT}/pelmarix.ico)
add_custom_command(OUTPUT ${PELMARIX_WINDOWS_ICO}
  COMMAND Python3::Interpreter ${PELMARIX_WINDOWS_DIST}/make_ico.py ${PELMARIX_WINDOWS_ICO}
          ${icon_pictures}
  DEPENDS ${PELMARIX_WINDOWS_DIST}/make_ico.py ${icon_pictures}
  COMMENT "Packing the exe's icon"
  VERBATIM)
# A target of its own: the theme tool, in another folder, waits for it too.
add_custom_target(windows_icon DEPENDS ${PELMARIX_WINDOWS_ICO})
set(PELMARIX_WINDOWS_MANIFEST ${PELMARIX_WINDOWS_DIST}/pelmarix.manifest)

# Icon, manifest and version information for the game and the theme tool.
function(pelmarix_windows_resources target description)
  set(PELMARIX_WINDOWS_NAME ${target})
  set(PELMARIX_WINDOWS_DESCRIPTION ${description})
  set(rc ${PELMARIX_WINDOWS_OUT}/${target}.rc)
  configure_file(${PELMARIX_WINDOWS_DIST}/pelmarix.rc.in ${rc} @ONLY)
  # windres reads the icon and the manifest named in the .rc: rebuilt when they change.
  set_source_files_properties(${rc} PROPERTIES
    OBJECT_DEPENDS "${PELMARIX_WINDOWS_ICO};${PELMARIX_WINDOWS_MANIFEST}")
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} windows_icon)
endfunction()
pelmarix_windows_resources(pelmarix "Pelmarix, a block-breaking game")
if(TARGET themepack)
  pelmarix_windows_resources(themepack "Pelmarix theme tool")
endif()

# The DLLs beside the game and beside the test programs (Wine, like Windows, looks for them in
# the exe's folder); copied when the build is configured, so that test discovery finds them.
file(GLOB PELMARIX_WINDOWS_DLLS ${PELMARIX_WINDOWS_PREFIX}/bin/*.dll)
file(COPY ${PELMARIX_WINDOWS_DLLS} DESTINATION ${PELMARIX_GAME_DIR})
file(COPY ${PELMARIX_WINDOWS_DLLS} DESTINATION ${CMAKE_BINARY_DIR}/tests)
if(TARGET themepack)
  file(COPY ${PELMARIX_WINDOWS_DLLS} DESTINATION ${CMAKE_BINARY_DIR}/tools/themepack)
endif()

# The generated data, byte for byte the Linux build's: the same art, sounds, music and stages.
set(data_commands "")
foreach(folder data stage music wall)
  list(APPEND data_commands COMMAND ${CMAKE_COMMAND} -E copy_directory
       ${PELMARIX_DATA_FROM}/game/${folder} ${PELMARIX_GAME_DIR}/${folder})
endforeach()
add_custom_target(windows_data ALL ${data_commands}
  COMMENT "Copying the game data of ${PELMARIX_DATA_FROM}"
  VERBATIM)
# The catalogs land in data/locale too: one writer at a time.
if(TARGET catalogs)
  add_dependencies(windows_data catalogs)
endif()

# The Japanese font the game falls back on where Windows has none (Debian's IPA Gothic).
find_file(PELMARIX_WINDOWS_FONT ipag.ttf PATHS /usr/share/fonts/opentype/ipafont-gothic
          /usr/share/fonts/truetype/ipafont-gothic NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          DOC "The Japanese font shipped with the Windows game")
if(NOT PELMARIX_WINDOWS_FONT)
  message(FATAL_ERROR "IPA Gothic (ipag.ttf) is shipped with the Windows game: install the Debian "
                      "package fonts-ipafont-gothic")
endif()
set(PELMARIX_WINDOWS_FONT_DIR data/fonts)
file(COPY ${PELMARIX_WINDOWS_FONT} DESTINATION ${PELMARIX_GAME_DIR}/${PELMARIX_WINDOWS_FONT_DIR})

# Texts for the player, with Windows line ends (Notepad).
configure_file(${PELMARIX_WINDOWS_DIST}/README.txt ${PELMARIX_WINDOWS_OUT}/README.txt
               @ONLY NEWLINE_STYLE WIN32)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${PELMARIX_WINDOWS_OUT}/LICENSE.txt
               @ONLY NEWLINE_STYLE WIN32)

# The package: everything in one folder, the exe beside its data, as the game runs from it.
install(TARGETS pelmarix RUNTIME DESTINATION .)
if(TARGET themepack)
  install(TARGETS themepack RUNTIME DESTINATION .)
endif()
install(FILES ${PELMARIX_WINDOWS_DLLS} DESTINATION .)
install(DIRECTORY ${PELMARIX_GAME_DIR}/data ${PELMARIX_GAME_DIR}/stage ${PELMARIX_GAME_DIR}/music
                  ${PELMARIX_GAME_DIR}/wall
        DESTINATION .
        PATTERN "*.tmp" EXCLUDE)
install(FILES ${PELMARIX_WINDOWS_OUT}/README.txt ${PELMARIX_WINDOWS_OUT}/LICENSE.txt DESTINATION .)
# The licences of everything shipped with the game.
install(DIRECTORY ${PELMARIX_WINDOWS_PREFIX}/share/licences/ DESTINATION licences)
foreach(doc /usr/share/doc/fonts-ipafont-gothic/copyright)
  if(EXISTS ${doc})
    install(FILES ${doc} DESTINATION licences RENAME IPA-Gothic-font-copyright.txt)
  endif()
endforeach()

# scripts/package-windows.sh: `cpack -G ZIP` and `cpack -G NSIS` in the build folder.
set(CPACK_PACKAGE_NAME Pelmarix)
set(CPACK_PACKAGE_VENDOR "The Pelmarix developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pelmarix, a block-breaking game")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME pelmarix-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Pelmarix)
set(CPACK_PACKAGE_EXECUTABLES pelmarix Pelmarix)
set(CPACK_RESOURCE_FILE_LICENSE ${PELMARIX_WINDOWS_OUT}/LICENSE.txt)
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_PACKAGE_NAME Pelmarix)
set(CPACK_NSIS_DISPLAY_NAME Pelmarix)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_MUI_ICON ${PELMARIX_WINDOWS_ICO})
set(CPACK_NSIS_MUI_UNIICON ${PELMARIX_WINDOWS_ICO})
set(CPACK_NSIS_INSTALLED_ICON_NAME pelmarix.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# Beside "Pelmarix", the stage editor (the backslashes pass through two CMake readings).
set(PELMARIX_EDIT_ARGUMENTS "--edit mytheme")
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "CreateShortCut '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\Stage editor.lnk' '$INSTDIR\\\\pelmarix.exe' '${PELMARIX_EDIT_ARGUMENTS}'")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '$SMPROGRAMS\\\\$MUI_TEMP\\\\Stage editor.lnk'")
include(CPack)
