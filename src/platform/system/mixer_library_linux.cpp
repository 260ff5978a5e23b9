// SDL2_mixer on Linux: opened with dlopen once the window is up.
#include <dlfcn.h>

#include "platform/language/messages.h"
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
        error = why ? why : say("Konnte %s nicht öffnen", {k_soname});
        return false;
    }
    // Stops at the first function missing, which `error` then names.
#define TERVIK_MIXER_FIND(name) &&find(library, "Mix_" #name, name, error)
    const bool all = true TERVIK_MIXER_FUNCTIONS(TERVIK_MIXER_FIND);
#undef TERVIK_MIXER_FIND
    if (!all) {
        *this = MixerLibrary{};
        dlclose(library);
    }
    return all;
}

}  // namespace tervik
