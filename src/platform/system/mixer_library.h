// SDL2_mixer, opened at run time rather than linked.
#pragma once

#include <SDL_mixer.h>

#include <string>

// Every SDL2_mixer function the game calls, without its Mix_ prefix: the pointers below and each
// system's way of filling them are generated from this one list, so a function added here is
// found (or linked) everywhere.
#define TERVIK_MIXER_FUNCTIONS(X) \
    X(OpenAudio)                  \
    X(CloseAudio)                 \
    X(QuerySpec)                  \
    X(AllocateChannels)           \
    X(ReserveChannels)            \
    X(QuickLoad_RAW)              \
    X(FreeChunk)                  \
    X(PlayChannelTimed)           \
    X(HaltChannel)                \
    X(Volume)                     \
    X(LoadMUS_RW)                 \
    X(FreeMusic)                  \
    X(PlayMusic)                  \
    X(HaltMusic)                  \
    X(VolumeMusic)

namespace tervik {

// Linked, SDL2_mixer brings eighteen libraries (MIDI synthesis, trackers, MP3, FLAC and what they
// need in turn) that the dynamic loader maps and relocates before main, 4 to 5 ms of every start.
// Opened on the decoding thread instead, that work overlaps with SDL opening the window. Calls go
// through these pointers; the game's code never names a Mix_ function directly, so nothing can
// reach the library before it is open.
struct MixerLibrary {
#define TERVIK_MIXER_POINTER(name) decltype(&::Mix_##name) name = nullptr;
    TERVIK_MIXER_FUNCTIONS(TERVIK_MIXER_POINTER)
#undef TERVIK_MIXER_POINTER

    // Opens the library and finds every function; on failure says why in `error` and leaves
    // every pointer null.
    bool open(std::string& error);
};

}  // namespace tervik
