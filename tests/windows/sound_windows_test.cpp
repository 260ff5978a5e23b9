// The mixer linked into the Windows program opens the game's music, which is Ogg Vorbis: a
// mixer built without a decoder it can reach finds none, and the game cannot start where there
// is a sound device. SDL's dummy driver stands in for the device. Run under Wine.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "core/platform.h"
#include "platform/system/mixer_library.h"
#include "resources/resources.h"

namespace tervik {
namespace {

TEST(WindowsSoundTest, TheMixerOpensAndPlaysTheMusic) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    MixerLibrary mixer;
    std::string error;
    ASSERT_TRUE(mixer.open(error)) << error;
    ASSERT_EQ(mixer.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << SDL_GetError();
    const auto bytes = resources::find(sound_path(Sound::music));
    ASSERT_TRUE(bytes.has_value());
    Mix_Music* music =
        mixer.LoadMUS_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    EXPECT_NE(music, nullptr) << "the mixer says: " << SDL_GetError();
    if (music) {
        EXPECT_EQ(mixer.PlayMusic(music, -1), 0) << SDL_GetError();
        mixer.HaltMusic();
        mixer.FreeMusic(music);
    }
    mixer.CloseAudio();
    SDL_Quit();
}

}  // namespace
}  // namespace tervik
