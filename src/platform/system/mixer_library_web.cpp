// SDL2_mixer in the browser: linked into the program, there being no libraries to open.
#include "platform/system/mixer_library.h"

namespace tervik {

bool MixerLibrary::open(std::string&) {
    OpenAudio = &Mix_OpenAudio;
    CloseAudio = &Mix_CloseAudio;
    QuerySpec = &Mix_QuerySpec;
    AllocateChannels = &Mix_AllocateChannels;
    ReserveChannels = &Mix_ReserveChannels;
    QuickLoad_RAW = &Mix_QuickLoad_RAW;
    FreeChunk = &Mix_FreeChunk;
    PlayChannelTimed = &Mix_PlayChannelTimed;
    HaltChannel = &Mix_HaltChannel;
    Volume = &Mix_Volume;
    LoadMUS_RW = &Mix_LoadMUS_RW;
    FreeMusic = &Mix_FreeMusic;
    PlayMusic = &Mix_PlayMusic;
    HaltMusic = &Mix_HaltMusic;
    VolumeMusic = &Mix_VolumeMusic;
    return true;
}

}  // namespace tervik
