// SDL2_mixer where it is linked into the program: on Windows, which then needs no DLL beside it
// (static linking maps nothing at start, so there is no start-up time to win by opening it
// later), and in the browser, which has no libraries to open.
#include "platform/system/mixer_library.h"

namespace tervik {

bool MixerLibrary::open(std::string&) {
#define TERVIK_MIXER_TAKE(name) name = &::Mix_##name;
    TERVIK_MIXER_FUNCTIONS(TERVIK_MIXER_TAKE)
#undef TERVIK_MIXER_TAKE
    return true;
}

}  // namespace tervik
