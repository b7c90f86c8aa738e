# The SDL libraries of the web build: the static WebAssembly prefix of scripts/build-web-libs.sh,
# through their CMake packages (the static builds install no pkg-config files for the mixer, the
# font and the image library). The rest of the build links them as PkgConfig::SDL2, as on the
# other systems.
set(PELMARIX_WEB_PREFIX "" CACHE PATH "The prefix scripts/build-web-libs.sh printed")
if(NOT PELMARIX_WEB_PREFIX OR NOT EXISTS "${PELMARIX_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "PELMARIX_WEB_PREFIX must name the WebAssembly libraries' prefix "
                      "(scripts/build-web-libs.sh prints it)")
endif()
list(APPEND CMAKE_PREFIX_PATH ${PELMARIX_WEB_PREFIX})
list(APPEND CMAKE_FIND_ROOT_PATH ${PELMARIX_WEB_PREFIX})
# SDL2_image's package asks for the JPEG and PNG libraries even when stb_image decodes both.
foreach(target JPEG::JPEG PNG::PNG)
  if(NOT TARGET ${target})
    add_library(${target} INTERFACE IMPORTED)
  endif()
endforeach()
# The prefix's packages only: emscripten's sysroot has an SDL2 package of its own that asks for
# its downloaded port (-sUSE_SDL=2).
foreach(package SDL2 freetype SDL2_ttf SDL2_mixer SDL2_image)
  find_package(${package} CONFIG REQUIRED PATHS ${PELMARIX_WEB_PREFIX}/lib/cmake
               NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endforeach()
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
# The game includes <SDL2/SDL_mixer.h>, as the pkg-config files of the other systems allow.
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${PELMARIX_WEB_PREFIX}/include INTERFACE_LINK_LIBRARIES
  "SDL2_mixer::SDL2_mixer-static;SDL2_ttf::SDL2_ttf-static;SDL2_image::SDL2_image-static;freetype;SDL2::SDL2-static")
# C++ exceptions are caught in the game (a malformed number in a file): emscripten turns them off
# by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
