# What the game adds on Linux: SDL2 and the decoders from the system, Xlib for the window's
# background, SDL2_mixer's headers alone, and the install layout and .deb.

find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
# SDL2_mixer is opened at run time (src/platform/system/mixer_library.h): its headers only.
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
add_library(tervik_mixer_headers INTERFACE)
target_include_directories(tervik_mixer_headers INTERFACE ${SDL2_MIXER_INCLUDE_DIRS})
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
# Everything the SDL platform needs, for the game and the benchmark's probe alike.
add_library(tervik_sdl_libraries INTERFACE)
target_link_libraries(tervik_sdl_libraries INTERFACE PkgConfig::SDL2 PkgConfig::X11
                      tervik_mixer_headers PkgConfig::VORBISFILE PNG::PNG JPEG::JPEG
                      ${CMAKE_DL_LIBS})
target_link_libraries(tervik PRIVATE tervik_sdl_libraries)
include(cmake/install.cmake)
