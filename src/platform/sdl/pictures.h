// The game's pictures on an SDL renderer: loaded, decoded (ahead on the decoding thread, or at
// the first draw), made into textures at their first draw, and drawn.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/platform.h"
#include "platform/sdl/decode_ahead.h"
#include "platform/sdl/frame_record.h"
#include "platform/sdl/picture_crop.h"

namespace tervik {

// A texture of `width` x `height` RGBA pixels, drawn with `blend_mode` unless it is `opaque`;
// null when the renderer makes none.
SDL_Texture* make_texture(SDL_Renderer* renderer, int width, int height, const std::uint8_t* rgba,
                          bool opaque, SDL_BlendMode blend_mode);

// Rotates about `pivot`, given relative to the destination's top-left, as the game's rotation
// turns everything: positive degrees clockwise.
void copy_rotated(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& source,
                  const SDL_Rect& dest, SDL_Point pivot, std::int32_t rotation);

class Pictures {
public:
    Pictures() = default;
    ~Pictures() { destroy(); }
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // The language whose lettered pictures are drawn; before any picture is loaded or decoded.
    void set_language(std::string language) { language_ = std::move(language); }

    // Where the textures are made, and how their see-through pixels blend.
    void attach(SDL_Renderer* renderer, SDL_BlendMode blend_mode);
    // Checks the picture's header and forgets what was made of it before; false, with the
    // game's message in `error`, when its file is missing or unreadable.
    bool load(Picture p, std::string& error);
    void set_centre_handle(Picture p);
    // On the decoding thread: decodes, in catalogue order, every picture not claimed yet.
    void decode_ahead();
    // False, with the reason in `error`, when the picture cannot be decoded or made a texture.
    bool render(const DrawOp& op, std::string& error);
    void destroy();

private:
    struct Slot {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  // of the picture as the game knows it
        int handle_x = 0, handle_y = 0;
        // The texture holds only the part with visible pixels (plus a transparent pixel round it,
        // so filtering is unchanged): captions are mostly see-through black, and every pixel
        // drawn costs time when the renderer rasterises in software.
        SDL_Rect visible{0, 0, 0, 0};
        // The visible part, once decoded and until its texture is made at the first draw.
        std::vector<std::uint8_t> pixels;
        bool opaque = true;
        // False from the load until the first draw takes the decoded pixels.
        bool decoded = true;
    };
    using Prefetched = Ahead<std::optional<CroppedPicture>>;

    std::optional<CroppedPicture> decode_cropped(Picture p) const;
    bool take_decoded(Picture p, Slot& slot);

    SDL_Renderer* renderer_ = nullptr;
    SDL_BlendMode blend_mode_ = SDL_BLENDMODE_BLEND;
    // The bytes of a picture in the language, or the original where it has no variant.
    std::optional<std::string_view> find(Picture p) const;

    std::string language_;
    std::array<Slot, k_picture_count> slots_{};
    std::array<Prefetched, k_picture_count> prefetched_{};
};

}  // namespace tervik
