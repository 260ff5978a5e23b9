# What an install puts around the game, in the layout Linux distributions use for games:
#   games/tervik                      the launcher (starts the game in the player's data folder)
#   lib/games/tervik/tervik           the game itself
#   share/games/tervik/high.dat       the default table, copied for each player on first start
#   share/applications, share/metainfo, share/icons/hicolor, share/man/man6, share/doc/tervik
#   share/mime/packages               the recordings' file type, so file managers open them here
# and the packaging of that as a .deb (cpack -G DEB; tools/make-deb.sh builds one for /usr).

set(tervik_program_dir "lib/games/tervik")
set(tervik_data_dir "share/games/tervik")
set(tervik_id "org.example.Tervik")

# The launcher names the installed program and table by absolute path.
set(TERVIK_PROGRAM "${CMAKE_INSTALL_PREFIX}/${tervik_program_dir}/tervik")
set(TERVIK_DEFAULT_TABLE "${CMAKE_INSTALL_PREFIX}/${tervik_data_dir}/high.dat")
if(CMAKE_INSTALL_PREFIX MATCHES "'")
  message(FATAL_ERROR "The install prefix must not contain a single quote: ${CMAKE_INSTALL_PREFIX}")
endif()
configure_file(dist/tervik.sh "${CMAKE_BINARY_DIR}/dist/tervik" @ONLY)

# Manual pages are installed compressed; -n keeps the name and time out, so builds match.
find_program(TERVIK_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/dist/tervik.6.gz"
  COMMAND "${TERVIK_GZIP}" -9n -c "${CMAKE_SOURCE_DIR}/dist/tervik.6" > "${CMAKE_BINARY_DIR}/dist/tervik.6.gz"
  DEPENDS "${CMAKE_SOURCE_DIR}/dist/tervik.6"
  COMMENT "Compressing the manual page")
add_custom_target(tervik_manual ALL DEPENDS "${CMAKE_BINARY_DIR}/dist/tervik.6.gz")

install(PROGRAMS "${CMAKE_BINARY_DIR}/dist/tervik" DESTINATION games)
install(TARGETS tervik RUNTIME DESTINATION "${tervik_program_dir}")
install(FILES data/high.dat DESTINATION "${tervik_data_dir}")
install(FILES "dist/${tervik_id}.desktop" DESTINATION share/applications)
install(FILES "dist/${tervik_id}.metainfo.xml" DESTINATION share/metainfo)
install(FILES "dist/${tervik_id}.mime.xml" DESTINATION share/mime/packages RENAME "${tervik_id}.xml")
# Installed straight into a prefix, the file type and the desktop entry's claim on it take effect
# once the caches are rebuilt. A package (staged by CPack) or a staged install leaves that to the
# system's triggers: caches inside the package would clash with the system's own.
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "" AND NOT CMAKE_INSTALL_PREFIX MATCHES "/_CPack_Packages/")
    find_program(tervik_update_mime update-mime-database)
    find_program(tervik_update_desktop update-desktop-database)
    if(tervik_update_mime)
      execute_process(COMMAND "${tervik_update_mime}" "${CMAKE_INSTALL_PREFIX}/share/mime")
    endif()
    if(tervik_update_desktop)
      execute_process(COMMAND "${tervik_update_desktop}" "${CMAKE_INSTALL_PREFIX}/share/applications")
    endif()
  endif()
]])
foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
  install(FILES "dist/icons/${size}x${size}/${tervik_id}.png"
          DESTINATION "share/icons/hicolor/${size}x${size}/apps")
endforeach()
install(FILES "${CMAKE_BINARY_DIR}/dist/tervik.6.gz" DESTINATION share/man/man6)
install(FILES README.md dat/CREDITS.md DESTINATION share/doc/tervik)
install(FILES LICENSE DESTINATION share/doc/tervik RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tervik)
set(CPACK_PACKAGE_VENDOR "Kobaltkiesel Studio")
set(CPACK_PACKAGE_CONTACT "Kobaltkiesel Studio <tervik@example.org>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade puzzle game: turn the octagon, let three equal stones vanish")
set(CPACK_PACKAGE_DESCRIPTION
    "Stones fly in along the eight arms of an octagon; turn it so each stone lands on the stack it meets. Three equal stones around a ring or along an arm vanish. The game's texts are German.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://example.org/tervik/")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links, as dpkg-shlibdeps finds them; without dpkg-dev, the same
# list by hand for Debian 12.
# SDL opens OpenGL at run time (dlopen), and the game opens SDL2_mixer so, both of which
# dpkg-shlibdeps cannot see: without libgl1 the window cannot be made on a system that has no
# other reason to install it, and without the mixer the game plays silently.
find_program(TERVIK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TERVIK_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libsdl2-mixer-2.0-0")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libsdl2-2.0-0, libsdl2-mixer-2.0-0, libpng16-16, libjpeg62-turbo, libvorbisfile3, libgl1, libx11-6")
endif()
include(CPack)
