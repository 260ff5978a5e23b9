// SDL2_mixer on Linux: opened with dlopen once the window is up.
#include <dlfcn.h>

#include "platform/system/mixer_library.h"

namespace tervik {

namespace {

constexpr const char* k_soname = "libSDL2_mixer-2.0.so.0";

template <typename F>
bool find(void* library, const char* name, F& function, std::string& error) {
    function = reinterpret_cast<F>(dlsym(library, name));
    if (!function) error = std::string(k_soname) + " has no " + name;
    return function != nullptr;
}

}  // namespace

bool MixerLibrary::open(std::string& error) {
    // Kept open for the rest of the run: the mixer's thread plays out of it until the end.
    void* library = dlopen(k_soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        error = why ? why : std::string("cannot open ") + k_soname;
        return false;
    }
    const bool all = find(library, "Mix_OpenAudio", OpenAudio, error) &&
                     find(library, "Mix_CloseAudio", CloseAudio, error) &&
                     find(library, "Mix_QuerySpec", QuerySpec, error) &&
                     find(library, "Mix_AllocateChannels", AllocateChannels, error) &&
                     find(library, "Mix_ReserveChannels", ReserveChannels, error) &&
                     find(library, "Mix_QuickLoad_RAW", QuickLoad_RAW, error) &&
                     find(library, "Mix_FreeChunk", FreeChunk, error) &&
                     find(library, "Mix_PlayChannelTimed", PlayChannelTimed, error) &&
                     find(library, "Mix_HaltChannel", HaltChannel, error) &&
                     find(library, "Mix_Volume", Volume, error) &&
                     find(library, "Mix_LoadMUS_RW", LoadMUS_RW, error) &&
                     find(library, "Mix_FreeMusic", FreeMusic, error) &&
                     find(library, "Mix_PlayMusic", PlayMusic, error) &&
                     find(library, "Mix_HaltMusic", HaltMusic, error) &&
                     find(library, "Mix_VolumeMusic", VolumeMusic, error);
    if (!all) {
        *this = MixerLibrary{};
        dlclose(library);
    }
    return all;
}

}  // namespace tervik
