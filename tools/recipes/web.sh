# The libraries for the browser (emscripten, WebAssembly, static), built by
# tools/source-packages.sh. Sourced by it: $root, $prefix, ${src[PACKAGE]}, $jobs, build_library
# and cmake_library are its.

# Debian's emscripten runs its JavaScript tools with the machine's node; when that node is not
# Debian's, its modules (acorn) are found only through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export EMCC_SKIP_SANITY_CHECK=1

recipe_id() { emcc --version 2>/dev/null | head -n 1; }

# emcmake puts its toolchain file after the command's first word, so it must come first.
recipe_cmake() { emcmake "$@"; }

# zlib's CMake wants a resource file Debian's repacked source lacks; its configure serves.
web_zlib() {
    cd "${src[zlib]}" && CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" &&
        emmake make -j"$jobs" libz.a && emmake make install
}

recipe_build() {
    # Configure checks that run a program run it under node (without the flag node 18+ fails on
    # the emitted code, and libjpeg-turbo would record sizeof(size_t) = 9).
    recipe_cmake_args=(-DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_PREFIX_PATH="$prefix"
                       -DCMAKE_FIND_ROOT_PATH="$prefix"
                       "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch")
    build_library zlib web_zlib
    build_library libpng cmake_library "${src[libpng1.6]}" libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON \
        -DPNG_TESTS=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix" \
        -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_EXECUTABLES=ON
    # libjpeg-turbo takes a relative library folder as relative to the working folder.
    build_library libjpeg-turbo cmake_library "${src[libjpeg-turbo]}" libjpeg-turbo -DWITH_SIMD=OFF \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
        -DCMAKE_INSTALL_LIBDIR="$prefix/lib"
    build_library SDL2 cmake_library "${src[libsdl2]}" SDL2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    # The mixer streams the music with its own Ogg decoder; the effects are decoded by the game
    # itself, with libvorbisfile as on the desktop.
    build_library SDL2_mixer cmake_library "${src[libsdl2-mixer]}" SDL2_mixer \
        -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF \
        -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_CMD=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
        -DSDL2MIXER_VENDORED=OFF
    build_library libogg cmake_library "${src[libogg]}" libogg -DBUILD_TESTING=OFF -DINSTALL_DOCS=OFF
    build_library libvorbis cmake_library "${src[libvorbis]}" libvorbis -DOGG_ROOT="$prefix"
}
