# What the game adds in the browser: the libraries built for WebAssembly, linked by full path,
# the link options of a page, and our page beside tervik.js and tervik.wasm in build-web/site/.

if(NOT TERVIK_WEB_PREFIX)
  message(FATAL_ERROR "The browser build needs TERVIK_WEB_PREFIX; tools/build-web.sh sets it")
endif()
set(tervik_site "${CMAKE_BINARY_DIR}/site")
file(WRITE "${CMAKE_BINARY_DIR}/web-library-funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_include_directories(tervik SYSTEM PRIVATE "${TERVIK_WEB_PREFIX}/include"
                                                 "${TERVIK_WEB_PREFIX}/include/SDL2")
# The order matters to the linker: the mixer needs SDL, libpng needs zlib, vorbisfile vorbis.
set(tervik_web_libraries SDL2_mixer SDL2 png16 z jpeg vorbisfile vorbis ogg)
list(TRANSFORM tervik_web_libraries REPLACE "(.+)" "${TERVIK_WEB_PREFIX}/lib/lib\\1.a")
target_link_libraries(tervik PRIVATE ${tervik_web_libraries} tervik_resources_loaded)
target_link_options(tervik PRIVATE
  # The game's loop blocks as on the desktop; ASYNCIFY lets the page run at every frame wait.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  # ENDE returns from main: the page then shows its closing screen.
  -sEXIT_RUNTIME=1
  -sENVIRONMENT=web -sINITIAL_MEMORY=67108864
  -lGL -sFORCE_FILESYSTEM=1
  # SDL built from source asks for these when sound opens (in a file: make eats the $).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json"
  "--embed-file" "${CMAKE_SOURCE_DIR}/data/high.dat@/defaults/high.dat")
set_target_properties(tervik PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${tervik_site}")
set_property(TARGET tervik APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/data/high.dat")

# favicon.ico: browsers ask the site's root for it whatever the page names (a 404 otherwise).
set(tervik_page_files index.html i18n.js page.js replay.js world.js page.css favicon.ico
                      tervik.webmanifest icon-192.png icon-512.png icon-maskable-192.png
                      icon-maskable-512.png)
set(tervik_page_outputs "")
foreach(f IN LISTS tervik_page_files)
  add_custom_command(OUTPUT "${tervik_site}/${f}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/dist/web/${f}" "${tervik_site}/${f}"
    DEPENDS "${CMAKE_SOURCE_DIR}/dist/web/${f}")
  list(APPEND tervik_page_outputs "${tervik_site}/${f}")
endforeach()
set(tervik_page_icon "${CMAKE_SOURCE_DIR}/dist/icons/64x64/org.example.Tervik.png")
add_custom_command(OUTPUT "${tervik_site}/icon.png"
  COMMAND ${CMAKE_COMMAND} -E copy "${tervik_page_icon}" "${tervik_site}/icon.png" DEPENDS "${tervik_page_icon}")
add_custom_target(tervik_page ALL DEPENDS ${tervik_page_outputs} "${tervik_site}/icon.png")

# The page's texts in every language and one pack per language of its pictures and catalogue
# (the program carries only German): from po/ and dat/lang/ at every build, rewritten only when
# they change.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_target(tervik_languages ALL
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/web-languages.py site ${tervik_site}
          ${CMAKE_SOURCE_DIR} en fr it
  COMMENT "Writing the page's languages and the language packs")
add_dependencies(tervik_languages tervik_page)

# The service worker names the finished site's contents: written after every build, last.
add_custom_target(tervik_worker ALL
  COMMAND ${CMAKE_COMMAND} -DSITE=${tervik_site} -DTEMPLATE=${CMAKE_SOURCE_DIR}/dist/web/sw.js
          -P ${CMAKE_SOURCE_DIR}/cmake/web_worker.cmake
  COMMENT "Naming the site's build for its service worker")
add_dependencies(tervik_worker tervik tervik_page tervik_languages)
