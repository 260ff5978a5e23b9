// Sound: Ogg Vorbis decoded with libvorbisfile, converted to the mixer's format, played by
// SDL2_mixer. Without an audio device every call here does nothing.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/language/messages.h"
#include "platform/sdl/sdl_platform.h"
#include "resources/resources.h"

namespace tervik {

namespace {

constexpr int k_mixer_channels = 32;
// What the mixer is asked for; the effects are decoded ahead in this format.
constexpr int k_rate = 44100;
constexpr SDL_AudioFormat k_format = MIX_DEFAULT_FORMAT;
constexpr int k_channels = 2;

// libvorbisfile reads through these from the embedded bytes.
struct MemoryStream {
    std::string_view bytes;
    std::size_t position = 0;
};

std::size_t stream_read(void* target, std::size_t size, std::size_t count, void* source) {
    auto* stream = static_cast<MemoryStream*>(source);
    const std::size_t wanted = size * count;
    const std::size_t n = std::min(wanted, stream->bytes.size() - stream->position);
    std::memcpy(target, stream->bytes.data() + stream->position, n);
    stream->position += n;
    return size == 0 ? 0 : n / size;
}

int stream_seek(void* source, ogg_int64_t offset, int whence) {
    auto* stream = static_cast<MemoryStream*>(source);
    const auto size = static_cast<ogg_int64_t>(stream->bytes.size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(stream->position);
    if (whence == SEEK_END) base = size;
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > size) return -1;
    stream->position = static_cast<std::size_t>(target);
    return 0;
}

long stream_tell(void* source) {
    return static_cast<long>(static_cast<MemoryStream*>(source)->position);
}

// Decodes the whole stream and converts it piece by piece, so only the converted sound is ever
// held in full.
bool decode_vorbis(std::string_view bytes, int rate, SDL_AudioFormat format, int channels,
                   std::vector<Uint8>& out) {
    MemoryStream stream{bytes};
    OggVorbis_File file;
    const ov_callbacks callbacks{stream_read, stream_seek, nullptr, stream_tell};
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0) return false;
    const vorbis_info* info = ov_info(&file, -1);
    SDL_AudioStream* converter =
        info ? SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info->channels),
                                  static_cast<int>(info->rate), format,
                                  static_cast<Uint8>(channels), rate)
             : nullptr;
    if (!converter) {
        ov_clear(&file);
        return false;
    }
    const ogg_int64_t frames = ov_pcm_total(&file, -1);
    if (frames > 0) {
        const double scale = static_cast<double>(rate) / static_cast<double>(info->rate);
        out.reserve(static_cast<std::size_t>(static_cast<double>(frames) * scale + 64) *
                    static_cast<std::size_t>(channels) * SDL_AUDIO_BITSIZE(format) / 8);
    }

    bool ok = true;
    char buffer[16384];
    std::vector<Uint8> converted(65536);
    auto drain = [&] {
        int got = 0;
        while ((got = SDL_AudioStreamGet(converter, converted.data(),
                                         static_cast<int>(converted.size()))) > 0) {
            out.insert(out.end(), converted.begin(), converted.begin() + got);
        }
        if (got < 0) ok = false;
    };
    for (;;) {
        int section = 0;
        const long n = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
        if (n == OV_HOLE) continue;  // a gap in the data: play on
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (SDL_AudioStreamPut(converter, buffer, static_cast<int>(n)) != 0) ok = false;
        drain();
    }
    SDL_AudioStreamFlush(converter);
    drain();
    SDL_FreeAudioStream(converter);
    ov_clear(&file);
    return ok && !out.empty();
}

// An Ogg page whose first packet is a Vorbis identification header: checked at load, where
// decoding waits for the first play.
bool looks_like_vorbis(std::string_view bytes) {
    if (bytes.size() < 27 || bytes.substr(0, 4) != "OggS") return false;
    const std::size_t packet = 27 + static_cast<unsigned char>(bytes[26]);
    return bytes.size() >= packet + 7 &&
           bytes.substr(packet, 7) == std::string_view("\x01vorbis", 7);
}

}  // namespace

// The mixer streams the music from the embedded bytes and goes round from its end to its start
// without a gap (checked sample for sample against one decode of the file).
void SdlPlatform::open_music() {
    const std::string path(sound_path(music_sound_));
    const std::optional<std::string_view> bytes = resources::find(path);
    if (bytes) {
        music_ = mixer_.LoadMUS_RW(
            SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    }
    if (!music_) {
        // The player's message names the file; the log says what the mixer found wrong with it.
        warn(std::string("the mixer cannot open the music: ") + SDL_GetError());
        fatal(say("Konnte %s nicht lesen", {path}));
    }
}

void SdlPlatform::decode_sounds_ahead() {
    for (std::size_t i = 0; i < prefetched_sounds_.size(); ++i) {
        const auto s = static_cast<Sound>(i);
        if (s == Sound::music || !prefetched_sounds_[i].claim()) continue;
        std::optional<std::vector<Uint8>> pcm;
        const std::optional<std::string_view> bytes = resources::find(sound_path(s));
        if (bytes) {
            pcm.emplace();
            if (!decode_vorbis(*bytes, k_rate, k_format, k_channels, *pcm)) pcm.reset();
        }
        prefetched_sounds_[i].promise.set_value(std::move(pcm));
    }
}

bool SdlPlatform::audio_ready() {
    if (!audio_asked_) {
        audio_asked_ = true;
        open_audio();
        note_startup("audio opened");
    }
    return audio_open_;
}

// Audio starts on its own: a machine without sound must still show the game.
void SdlPlatform::open_audio() {
    const std::string why = mixer_opened_.get();
    if (!why.empty()) {
        warn(say("kein Ton (%s); es wird still gespielt", {why}));
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warn(say("kein Ton (%s); es wird still gespielt", {SDL_GetError()}));
        return;
    }
    if (mixer_.OpenAudio(k_rate, k_format, k_channels, 1024) != 0) {
        warn(say("kein Ton (%s); es wird still gespielt", {SDL_GetError()}));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    mixer_.AllocateChannels(k_mixer_channels);
    audio_open_ = true;
}

void SdlPlatform::close_audio() {
    if (!audio_open_) return;
    mixer_.HaltMusic();
    if (music_) mixer_.FreeMusic(music_);
    music_ = nullptr;
    mixer_.HaltChannel(-1);
    for (SoundSlot& slot : sounds_) {
        if (slot.chunk) mixer_.FreeChunk(slot.chunk);
        slot = SoundSlot{};
    }
    mixer_.CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_open_ = false;
}

// A load needs no mixer: an effect is decoded at its first play, the music opened by the mixer
// at its first play. So the loads do not wait for the mixer library to open.
void SdlPlatform::load_sound(Sound s, bool looping) {
    const std::string_view path = sound_path(s);
    const std::optional<std::string_view> bytes = resources::find(path);
    if (!bytes) fatal(say("Konnte %s nicht öffnen", {path}));
    if (!looks_like_vorbis(*bytes)) fatal(say("Konnte %s nicht lesen", {path}));
    if (looping) {
        // A music the mixer holds means the mixer is open.
        if (music_) mixer_.FreeMusic(music_);
        music_ = nullptr;
        music_sound_ = s;
        return;
    }
    SoundSlot& slot = sounds_[static_cast<std::size_t>(s)];
    // A chunk means the mixer is open. Freeing it stops the channels playing it first.
    if (slot.chunk) mixer_.FreeChunk(slot.chunk);
    slot = SoundSlot{};
    slot.decoded = false;
}

// The effect's chunk, when it is first played after its load: decoded ahead on the decoder thread,
// or here when the mixer runs another format, the decoder has not got to it yet or the effect is
// loaded a second time.
void SdlPlatform::make_chunk(Sound s, SoundSlot& slot) {
    int rate = 0;
    int channels = 0;
    Uint16 format = 0;
    mixer_.QuerySpec(&rate, &format, &channels);
    auto& ahead = prefetched_sounds_[static_cast<std::size_t>(s)];
    std::optional<std::vector<Uint8>> pcm;
    if (!ahead.taken && !ahead.claim()) pcm = ahead.result.get();
    ahead.taken = true;
    slot.decoded = true;
    const std::string path(sound_path(s));
    if (pcm && rate == k_rate && format == k_format && channels == k_channels) {
        slot.pcm = std::move(*pcm);
    } else {
        const std::optional<std::string_view> bytes = resources::find(path);
        if (!bytes || !decode_vorbis(*bytes, rate, format, channels, slot.pcm)) {
            fatal(say("Konnte %s nicht lesen", {path}));
        }
    }
    slot.chunk = mixer_.QuickLoad_RAW(slot.pcm.data(), static_cast<Uint32>(slot.pcm.size()));
    if (!slot.chunk) fatal(say("Konnte %s nicht laden", {path}));
}

void SdlPlatform::play_sound(Sound s) {
    play_on_channel(-1, s);
}

std::int32_t SdlPlatform::allocate_channel() {
    if (!audio_ready()) return 0;
    // Reserved channels are the lowest ones; effects played on "any free channel" skip them.
    const int channel = reserved_channels_++;
    mixer_.ReserveChannels(reserved_channels_);
    return channel;
}

void SdlPlatform::play_on_channel(std::int32_t channel, Sound s) {
    if (!audio_ready()) return;
    if (music_sound_ == s) {
        if (!music_) open_music();
        music_channel_ = channel;
        mixer_.PlayMusic(music_, -1);
        return;
    }
    SoundSlot& slot = sounds_[static_cast<std::size_t>(s)];
    if (!slot.decoded) make_chunk(s, slot);
    if (!slot.chunk) return;
    // With every channel busy the effect is simply not heard.
    mixer_.PlayChannelTimed(channel, slot.chunk, 0, -1);
}

void SdlPlatform::set_channel_volume(std::int32_t channel, double volume) {
    if (!audio_ready()) return;
    const double level = std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME;
    if (channel == music_channel_) {
        mixer_.VolumeMusic(static_cast<int>(std::lround(level)));
    } else {
        mixer_.Volume(channel, static_cast<int>(std::lround(level)));
    }
}

}  // namespace tervik
