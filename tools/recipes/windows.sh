# The libraries for 64-bit Windows (mingw-w64, static), built by tools/source-packages.sh.
# Sourced by it: $root, $prefix, ${src[PACKAGE]}, $jobs, build_library and cmake_library are its.

windows_triple=x86_64-w64-mingw32
windows_toolchain="$root/cmake/windows-x86_64.cmake"

recipe_id() {
    echo "gcc $($windows_triple-g++-posix -dumpversion) googletest $(dpkg-query -W -f='${Version}' googletest)"
    cat "$windows_toolchain"
}

recipe_cmake() { "$@"; }

# zlib's CMake wants the resource file that Debian's repack leaves out: its own configure, static.
windows_zlib() {
    cd "${src[zlib]}" && CHOST=$windows_triple ./configure --static --prefix="$prefix" &&
        make -j"$jobs" libz.a && make install
}

recipe_build() {
    # The toolchain file finds what is already built here through this variable.
    export TERVIK_WINDOWS_DEPS="$prefix"
    recipe_cmake_args=(-DCMAKE_TOOLCHAIN_FILE="$windows_toolchain")
    build_library zlib windows_zlib
    build_library libogg cmake_library "${src[libogg]}" libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
    build_library libvorbis cmake_library "${src[libvorbis]}" libvorbis -DBUILD_TESTING=OFF
    build_library libpng cmake_library "${src[libpng1.6]}" libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON \
        -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
    build_library libjpeg-turbo cmake_library "${src[libjpeg-turbo]}" libjpeg-turbo \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON \
        -DCMAKE_ASM_NASM_COMPILER=nasm
    build_library SDL2 cmake_library "${src[libsdl2]}" SDL2 -DSDL_SHARED=OFF -DSDL_STATIC=ON \
        -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON
    # SDL2_mixer 2.6 would load libvorbisfile as a DLL at run time even with DEPS_SHARED off
    # (its own default for this one library is ON); with no such DLL beside tervik.exe it then
    # finds no Ogg decoder, and the music cannot be opened. Linked in, it is always there.
    build_library SDL2_mixer cmake_library "${src[libsdl2-mixer]}" SDL2_mixer \
        -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
        -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
        -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF \
        -DSDL2MIXER_WAVE=ON
    # The unit tests run under Wine: GoogleTest from Debian's sources, built for Windows too.
    build_library googletest cmake_library /usr/src/googletest googletest -Dgtest_force_shared_crt=OFF
}
