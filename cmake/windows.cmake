# What the game adds on 64-bit Windows: every library linked into the one tervik.exe, its icon,
# version and manifest, and the target windows_dist that packs it as an installer and a zip in
# dist/.

find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

set(TERVIK_RC_ICON "${CMAKE_SOURCE_DIR}/dist/windows/tervik.ico")
set(TERVIK_RC_MANIFEST "${CMAKE_SOURCE_DIR}/dist/windows/tervik.manifest")
configure_file(dist/windows/tervik.rc.in "${tervik_gen}/tervik.rc" @ONLY)
set_source_files_properties("${tervik_gen}/tervik.rc" PROPERTIES
                            OBJECT_DEPENDS "${TERVIK_RC_ICON};${TERVIK_RC_MANIFEST}")

target_sources(tervik PRIVATE "${tervik_gen}/tervik.rc")
target_link_libraries(tervik PRIVATE SDL2::SDL2main SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static
                      PkgConfig::VORBISFILE PNG::PNG JPEG::JPEG comctl32)
# A window program, with no console opening beside the game.
set_target_properties(tervik PROPERTIES WIN32_EXECUTABLE TRUE)

# What a player gets: the program, the default table, the icon, a short read-me and the licences
# of Tervik and of every library inside tervik.exe.
find_program(TERVIK_MAKENSIS makensis REQUIRED)
find_program(TERVIK_ZIP zip REQUIRED)
find_program(TERVIK_STRIP NAMES x86_64-w64-mingw32-strip REQUIRED)
set(tervik_licences "$ENV{TERVIK_WINDOWS_DEPS}/licenses")
if(NOT IS_DIRECTORY "${tervik_licences}")
  message(FATAL_ERROR "No licences of the libraries in ${tervik_licences}: build with tools/build-windows.sh")
endif()
set(stage "${CMAKE_BINARY_DIR}/stage/tervik-${PROJECT_VERSION}")
# httplib, when the game sends to a world table, is inside tervik.exe too.
set(tervik_httplib_licence "")
if(tervik_world_http)
  set(tervik_httplib_licence COMMAND ${CMAKE_COMMAND} -E copy "${TERVIK_HTTPLIB_DIR}/LICENSE"
                             "${stage}/licenses/cpp-httplib.txt")
endif()
set(dist "${CMAKE_BINARY_DIR}/dist")
set(setup "${dist}/tervik-${PROJECT_VERSION}-setup.exe")
set(zip "${dist}/tervik-${PROJECT_VERSION}-win64.zip")
add_custom_command(
  OUTPUT "${setup}" "${zip}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${CMAKE_BINARY_DIR}/stage" "${setup}" "${zip}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${stage}/licenses" "${dist}"
  COMMAND "${TERVIK_STRIP}" -o "${stage}/tervik.exe" "$<TARGET_FILE:tervik>"
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/data/high.dat"
          "${CMAKE_SOURCE_DIR}/dist/windows/tervik.ico" "${CMAKE_SOURCE_DIR}/dist/windows/README.txt"
          "${stage}"
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/LICENSE" "${stage}/licenses/tervik.txt"
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/dat/CREDITS.md" "${stage}/licenses/tervik-credits.txt"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${tervik_licences}" "${stage}/licenses"
  ${tervik_httplib_licence}
  COMMAND "${TERVIK_MAKENSIS}" -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION} -DSTAGE=${stage}
          -DOUTFILE=${setup} "${CMAKE_SOURCE_DIR}/dist/windows/tervik.nsi"
  COMMAND ${CMAKE_COMMAND} -E chdir "${CMAKE_BINARY_DIR}/stage" "${TERVIK_ZIP}" -q -r -X -9 "${zip}"
          "tervik-${PROJECT_VERSION}"
  DEPENDS tervik "${CMAKE_SOURCE_DIR}/dist/windows/tervik.nsi" "${CMAKE_SOURCE_DIR}/data/high.dat"
          "${CMAKE_SOURCE_DIR}/dist/windows/README.txt" "${CMAKE_SOURCE_DIR}/LICENSE"
  COMMENT "Packing the installer and the zip")
add_custom_target(windows_dist DEPENDS "${setup}" "${zip}")
