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
