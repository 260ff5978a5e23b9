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
set(TERVIK_LOCALE_DIR "${CMAKE_INSTALL_PREFIX}/share/locale")
if(CMAKE_INSTALL_PREFIX MATCHES "'")
  message(FATAL_ERROR "The install prefix must not contain a single quote: ${CMAKE_INSTALL_PREFIX}")
endif()
configure_file(dist/tervik.sh "${CMAKE_BINARY_DIR}/dist/tervik" @ONLY)

# The manual page in every language: dist/tervik.6 is the English original, po4a makes the
# others from po/man/LANG.po. German, the game's own language, is the page of every locale that
# has none of its own (man6/), as it is the game's; English lies under man/en/ like the rest.
# Pages are installed compressed; -n keeps the name and time out, so builds match.
find_program(TERVIK_GZIP gzip REQUIRED)
find_program(TERVIK_PO4A po4a REQUIRED)
file(GLOB tervik_man_catalogues CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/po/man/*.po")
set(tervik_man_pages)
foreach(lang de fr it)
  list(APPEND tervik_man_pages "${CMAKE_BINARY_DIR}/dist/man/${lang}/tervik.6")
endforeach()
add_custom_command(
  OUTPUT ${tervik_man_pages}
  COMMAND "${TERVIK_PO4A}" --no-update --srcdir "${CMAKE_SOURCE_DIR}" --destdir "${CMAKE_BINARY_DIR}/dist"
          "${CMAKE_SOURCE_DIR}/po/man/po4a.cfg"
  DEPENDS "${CMAKE_SOURCE_DIR}/dist/tervik.6" "${CMAKE_SOURCE_DIR}/po/man/po4a.cfg"
          ${tervik_man_catalogues}
  COMMENT "Translating the manual page")
set(tervik_manuals)
foreach(lang de en fr it)
  set(page "${CMAKE_BINARY_DIR}/dist/man/${lang}/tervik.6")
  set(folder "share/man/${lang}/man6")
  if(lang STREQUAL en)
    set(page "${CMAKE_SOURCE_DIR}/dist/tervik.6")
  elseif(lang STREQUAL de)
    set(folder "share/man/man6")
  endif()
  set(packed "${CMAKE_BINARY_DIR}/dist/man/${lang}/tervik.6.gz")
  add_custom_command(
    OUTPUT "${packed}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/dist/man/${lang}"
    COMMAND "${TERVIK_GZIP}" -9n -c "${page}" > "${packed}"
    DEPENDS "${page}"
    COMMENT "Compressing the ${lang} manual page")
  install(FILES "${packed}" DESTINATION "${folder}")
  list(APPEND tervik_manuals "${packed}")
endforeach()
add_custom_target(tervik_manual ALL DEPENDS ${tervik_manuals})

# The desktop entry and the AppStream data carry every language of po/LINGUAS, filled in from the
# catalogues the usual gettext way; their German, the game's own language, is the untagged text.
find_program(TERVIK_MSGFMT msgfmt REQUIRED)
file(GLOB tervik_catalogues CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/po/*.po")
set(tervik_translated)
foreach(kind desktop xml)
  set(name "${tervik_id}.desktop")
  if(kind STREQUAL xml)
    set(name "${tervik_id}.metainfo.xml")
  endif()
  add_custom_command(
    OUTPUT "${CMAKE_BINARY_DIR}/dist/${name}"
    COMMAND "${TERVIK_MSGFMT}" --${kind} "--template=${CMAKE_SOURCE_DIR}/dist/${name}.in"
            -d "${CMAKE_SOURCE_DIR}/po" -o "${CMAKE_BINARY_DIR}/dist/${name}"
    DEPENDS "${CMAKE_SOURCE_DIR}/dist/${name}.in" "${CMAKE_SOURCE_DIR}/po/LINGUAS"
            ${tervik_catalogues}
    COMMENT "Translating ${name}")
  list(APPEND tervik_translated "${CMAKE_BINARY_DIR}/dist/${name}")
endforeach()
add_custom_target(tervik_desktop_files ALL DEPENDS ${tervik_translated})

# The launcher's own message (dist/tervik.sh) for gettext(1): a catalogue of just that entry in
# each language, where gettext looks for a domain's catalogues. The game carries its own.
find_program(TERVIK_MSGGREP msggrep REQUIRED)
file(STRINGS "${CMAKE_SOURCE_DIR}/po/LINGUAS" tervik_linguas REGEX "^[a-z]")
set(tervik_launcher_catalogues)
foreach(lang IN LISTS tervik_linguas)
  set(folder "${CMAKE_BINARY_DIR}/dist/locale/${lang}/LC_MESSAGES")
  add_custom_command(
    OUTPUT "${folder}/tervik.mo"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
    COMMAND "${TERVIK_MSGGREP}" --location=dist/tervik.sh -o "${folder}/tervik.po"
            "${CMAKE_SOURCE_DIR}/po/${lang}.po"
    COMMAND "${TERVIK_MSGFMT}" --check -o "${folder}/tervik.mo" "${folder}/tervik.po"
    DEPENDS "${CMAKE_SOURCE_DIR}/po/${lang}.po"
    COMMENT "The launcher's catalogue in ${lang}")
  install(FILES "${folder}/tervik.mo" DESTINATION "share/locale/${lang}/LC_MESSAGES")
  list(APPEND tervik_launcher_catalogues "${folder}/tervik.mo")
endforeach()
add_custom_target(tervik_launcher_catalogues ALL DEPENDS ${tervik_launcher_catalogues})

install(PROGRAMS "${CMAKE_BINARY_DIR}/dist/tervik" DESTINATION games)
install(TARGETS tervik RUNTIME DESTINATION "${tervik_program_dir}")
install(FILES data/high.dat DESTINATION "${tervik_data_dir}")
install(FILES "${CMAKE_BINARY_DIR}/dist/${tervik_id}.desktop" DESTINATION share/applications)
install(FILES "${CMAKE_BINARY_DIR}/dist/${tervik_id}.metainfo.xml" DESTINATION share/metainfo)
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
# The package's changes, where Debian's tools look for those of a package without a Debian
# revision of its own.
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/dist/changelog.gz"
  COMMAND "${TERVIK_GZIP}" -9n -c "${CMAKE_SOURCE_DIR}/dist/changelog" > "${CMAKE_BINARY_DIR}/dist/changelog.gz"
  DEPENDS "${CMAKE_SOURCE_DIR}/dist/changelog"
  COMMENT "Compressing the changelog")
add_custom_target(tervik_changelog ALL DEPENDS "${CMAKE_BINARY_DIR}/dist/changelog.gz")
install(FILES "${CMAKE_BINARY_DIR}/dist/changelog.gz" DESTINATION share/doc/tervik)
install(FILES README.md dat/CREDITS.md DESTINATION share/doc/tervik)
install(FILES LICENSE DESTINATION share/doc/tervik RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tervik)
set(CPACK_PACKAGE_VENDOR "Kobaltkiesel Studio")
set(CPACK_PACKAGE_CONTACT "Kobaltkiesel Studio <tervik@example.org>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade puzzle game: turn the octagon, let three equal stones vanish")
# Debian's tools want the long description in lines of at most 80 characters; CPack indents them.
set(CPACK_PACKAGE_DESCRIPTION
    "Stones fly in along the eight arms of an octagon; turn it so each stone lands\non the stack it meets. Three equal stones around a ring or along an arm\nvanish. The game speaks German, English, French and Italian.")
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
