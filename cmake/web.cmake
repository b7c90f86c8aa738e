# The web build (scripts/build-web.sh, emscripten): the game as WebAssembly with its page, in
# ${CMAKE_BINARY_DIR}/site, a folder any static web server serves. Its data is a Linux build's
# (the generated art, sounds, music and packed themes), preloaded read-only into /pelmarix/,
# with the Japanese font and the few timidity patches the music plays. Included from the
# top-level CMakeLists.txt for emscripten only.
set(PELMARIX_DATA_FROM "" CACHE PATH
    "A Linux build folder of these sources: its game/ data goes into the page")
if(NOT EXISTS "${PELMARIX_DATA_FROM}/game/data/150font.bmp")
  message(FATAL_ERROR "PELMARIX_DATA_FROM must name a Linux build folder whose game data is built "
                      "(scripts/build-web.sh builds one when none is given)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(PELMARIX_WEB_DIST ${CMAKE_SOURCE_DIR}/dist/web)
set(PELMARIX_WEB_SITE ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${PELMARIX_WEB_SITE})

find_file(PELMARIX_WEB_FONT ipag.ttf PATHS /usr/share/fonts/opentype/ipafont-gothic
          /usr/share/fonts/truetype/ipafont-gothic NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          DOC "The Japanese font the page carries")
if(NOT PELMARIX_WEB_FONT)
  message(FATAL_ERROR "IPA Gothic (ipag.ttf) goes into the page: install fonts-ipafont-gothic")
endif()
set(PELMARIX_WEB_PATCHES_FROM /etc/timidity/freepats.cfg CACHE FILEPATH
    "The timidity configuration whose patches the page's music plays (Debian's freepats)")
# Patches larger than this are replaced by a smaller one of their family: the whole set is 33 MB.
set(PELMARIX_WEB_PATCH_LIMIT 160000)

# The game folder of the page: the Linux build's data beside this build's catalogs, the font and
# the patch set. Stamped, so the link below (which packs it) runs again when it changes.
set(stamp ${CMAKE_BINARY_DIR}/web-data.stamp)
file(GLOB_RECURSE data_inputs CONFIGURE_DEPENDS ${PELMARIX_DATA_FROM}/game/data/*
     ${PELMARIX_DATA_FROM}/game/stage/*.bt2 ${PELMARIX_DATA_FROM}/game/music/*
     ${PELMARIX_DATA_FROM}/game/wall/*)
list(FILTER data_inputs EXCLUDE REGEX "\\.tmp$")
set(midi_files ${data_inputs})
list(FILTER midi_files INCLUDE REGEX "\\.mid$")
set(data_commands "")
foreach(folder data stage music wall)
  list(APPEND data_commands COMMAND ${CMAKE_COMMAND} -E copy_directory
       ${PELMARIX_DATA_FROM}/game/${folder} ${PELMARIX_GAME_DIR}/${folder})
endforeach()
add_custom_command(OUTPUT ${stamp}
  ${data_commands}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${PELMARIX_GAME_DIR}/stage/tempstg.tmp
  COMMAND ${CMAKE_COMMAND} -E copy ${PELMARIX_WEB_FONT} ${PELMARIX_GAME_DIR}/data/fonts/ipag.ttf
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PELMARIX_GAME_DIR}/data/timidity
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/web/patch_set.py
          ${PELMARIX_WEB_PATCHES_FROM} ${PELMARIX_GAME_DIR}/data/timidity ${PELMARIX_WEB_PATCH_LIMIT}
          ${midi_files}
  COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
  DEPENDS ${data_inputs} ${CMAKE_SOURCE_DIR}/tools/web/patch_set.py
  COMMENT "Gathering the page's game data from ${PELMARIX_DATA_FROM}"
  VERBATIM)
add_custom_target(web_data DEPENDS ${stamp})
add_dependencies(web_data catalogs)

# The game: a synchronous frame loop kept as written (ASYNCIFY: SDL_Delay yields to the browser),
# the player's files in IndexedDB (IDBFS), the data preloaded from pelmarix.data.
set(PELMARIX_WEB_PRE_JS ${PELMARIX_WEB_DIST}/pre.js)
set_target_properties(pelmarix PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PELMARIX_WEB_SITE}
                                          SUFFIX ".js")
add_dependencies(pelmarix web_data)
# emscripten 3.1.6 leaves two helpers of its SDL audio code out of the JavaScript it writes.
set(library_funcs ${CMAKE_BINARY_DIR}/web-library-funcs.json)
file(WRITE ${library_funcs} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(pelmarix PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','callMain']"
  "-sEXPORTED_FUNCTIONS=['_main','_pelmarix_page_hidden']"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${library_funcs}
  --pre-js ${PELMARIX_WEB_PRE_JS}
  --preload-file ${PELMARIX_GAME_DIR}@/pelmarix/
  --exclude-file *.tmp)
set_property(TARGET pelmarix APPEND PROPERTY LINK_DEPENDS ${PELMARIX_WEB_PRE_JS} ${stamp})

# The page itself (with the game's icon as its own), and the licences of what it carries.
file(COPY ${PELMARIX_DATA_FROM}/game/data/icon.png DESTINATION ${PELMARIX_WEB_SITE})
set(page_files "")
foreach(file index.html page.js page.css)
  configure_file(${PELMARIX_WEB_DIST}/${file} ${PELMARIX_WEB_SITE}/${file} COPYONLY)
endforeach()
file(COPY ${PELMARIX_WEB_PREFIX}/share/licences/ DESTINATION ${PELMARIX_WEB_SITE}/licences)
file(COPY ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${PELMARIX_WEB_SITE}/licences)
foreach(doc /usr/share/doc/fonts-ipafont-gothic/copyright /usr/share/doc/freepats/copyright)
  if(EXISTS ${doc})
    get_filename_component(package ${doc} DIRECTORY)
    get_filename_component(package ${package} NAME)
    file(COPY_FILE ${doc} ${PELMARIX_WEB_SITE}/licences/${package}-copyright.txt)
  endif()
endforeach()
# A list of them, for servers that show no folder listing.
file(GLOB licence_files RELATIVE ${PELMARIX_WEB_SITE}/licences ${PELMARIX_WEB_SITE}/licences/*)
list(REMOVE_ITEM licence_files index.html)
set(licence_items "")
foreach(name ${licence_files})
  string(APPEND licence_items "<li><a href=\"${name}\">${name}</a></li>\n")
endforeach()
file(WRITE ${PELMARIX_WEB_SITE}/licences/index.html
     "<!doctype html>\n<meta charset=\"utf-8\">\n<title>Pelmarix: licences</title>\n"
     "<p>Pelmarix is MIT-licensed (LICENSE). The page also carries SDL2, SDL2_mixer (with "
     "timidity), SDL2_ttf, freetype, SDL2_image, the IPA Gothic font and freepats patches:</p>\n"
     "<ul>\n${licence_items}</ul>\n")
