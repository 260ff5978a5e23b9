// SDL2_mixer, opened at run time rather than linked.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace tervik {

// Linked, SDL2_mixer brings eighteen libraries (MIDI synthesis, trackers, MP3, FLAC and what they
// need in turn) that the dynamic loader maps and relocates before main, 4 to 5 ms of every start.
// Opened on the decoding thread instead, that work overlaps with SDL opening the window. Calls go
// through these pointers; the game's code never names a Mix_ function directly, so nothing can
// reach the library before it is open.
struct MixerLibrary {
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_ReserveChannels) ReserveChannels = nullptr;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_LoadMUS_RW) LoadMUS_RW = nullptr;
    decltype(&::Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&::Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&::Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&::Mix_VolumeMusic) VolumeMusic = nullptr;

    // Opens the library and finds every function; on failure says why in `error` and leaves
    // every pointer null.
    bool open(std::string& error);
};

}  // namespace tervik
