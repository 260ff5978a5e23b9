# The browser build (emscripten): what every target shares. The libraries come from the prefix
# tools/source-packages.sh builds; emscripten's own ports cannot be used, its cache being frozen.
set(TERVIK_WEB_PREFIX "" CACHE PATH "Prefix of the libraries built for WebAssembly by tools/source-packages.sh")
if(TERVIK_WEB_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${TERVIK_WEB_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${TERVIK_WEB_PREFIX}")
endif()
# The quit request and the scripted platform's stops travel as exceptions.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# The game for the browser: tervik.js and tervik.wasm beside our own page in build-web/site/.
# Called with the sources the platform needs on the web.
function(tervik_add_web_game)
  if(NOT TERVIK_WEB_PREFIX)
    message(FATAL_ERROR "The browser build needs TERVIK_WEB_PREFIX; tools/build-web.sh sets it")
  endif()
  set(p "${TERVIK_WEB_PREFIX}")
  set(site "${CMAKE_BINARY_DIR}/site")
  file(WRITE "${CMAKE_BINARY_DIR}/web-library-funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  add_executable(tervik ${ARGN})
  target_include_directories(tervik SYSTEM PRIVATE "${p}/include" "${p}/include/SDL2")
  # The order matters to the linker: the mixer needs SDL, libpng needs zlib, vorbisfile vorbis.
  target_link_libraries(tervik PRIVATE tervik_core tervik_resources
    "${p}/lib/libSDL2_mixer.a" "${p}/lib/libSDL2.a" "${p}/lib/libpng16.a" "${p}/lib/libz.a"
    "${p}/lib/libjpeg.a" "${p}/lib/libvorbisfile.a" "${p}/lib/libvorbis.a" "${p}/lib/libogg.a")
  target_compile_options(tervik PRIVATE ${tervik_warnings})
  target_compile_definitions(tervik PRIVATE TERVIK_VERSION="${PROJECT_VERSION}")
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
  set_target_properties(tervik PROPERTIES OUTPUT_NAME tervik SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${site}")
  set_property(TARGET tervik APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/data/high.dat")

  # favicon.ico: browsers ask the site's root for it whatever the page names (a 404 otherwise).
  set(page_files index.html page.js page.css favicon.ico tervik.webmanifest icon-192.png icon-512.png
                 icon-maskable-192.png icon-maskable-512.png)
  set(outputs "")
  foreach(f IN LISTS page_files)
    add_custom_command(OUTPUT "${site}/${f}"
      COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/dist/web/${f}" "${site}/${f}"
      DEPENDS "${CMAKE_SOURCE_DIR}/dist/web/${f}")
    list(APPEND outputs "${site}/${f}")
  endforeach()
  set(icon "${CMAKE_SOURCE_DIR}/dist/icons/64x64/org.example.Tervik.png")
  add_custom_command(OUTPUT "${site}/icon.png"
    COMMAND ${CMAKE_COMMAND} -E copy "${icon}" "${site}/icon.png" DEPENDS "${icon}")
  add_custom_target(tervik_page ALL DEPENDS ${outputs} "${site}/icon.png")

  # The service worker names the finished site's contents: written after every build, last.
  add_custom_target(tervik_worker ALL
    COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DTEMPLATE=${CMAKE_SOURCE_DIR}/dist/web/sw.js
            -P ${CMAKE_SOURCE_DIR}/cmake/web_worker.cmake
    COMMENT "Naming the site's build for its service worker")
  add_dependencies(tervik_worker tervik tervik_page)
endfunction()
