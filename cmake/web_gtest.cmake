# GoogleTest for the browser build's tests, compiled from Debian's googletest sources: no
# WebAssembly build of it is packaged. Threads stay off, as everywhere in the browser build.
set(tervik_gtest_source /usr/src/googletest CACHE PATH "GoogleTest's source tree")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory("${tervik_gtest_source}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
