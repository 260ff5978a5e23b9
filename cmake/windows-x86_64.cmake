# Cross-compiling for 64-bit Windows with Debian's mingw-w64. The libraries built from source by
# tools/source-packages.sh are found through TERVIK_WINDOWS_DEPS (the script sets it).
set(CMAKE_SYSTEM_NAME Windows)
# AMD64, as Windows itself names it: libjpeg-turbo picks its SIMD code by this name.
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(tervik_triple x86_64-w64-mingw32)
# The posix thread model: std::thread and std::mutex need it (the win32 model has neither in GCC 12).
set(CMAKE_C_COMPILER ${tervik_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${tervik_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${tervik_triple}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

set(CMAKE_FIND_ROOT_PATH /usr/${tervik_triple})
if(DEFINED ENV{TERVIK_WINDOWS_DEPS})
  list(PREPEND CMAKE_FIND_ROOT_PATH "$ENV{TERVIK_WINDOWS_DEPS}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Only static libraries are built: the search must not settle for an import library either.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# Test programs, and the checks of some libraries' configure steps, run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
