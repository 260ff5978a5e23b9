// The game's pictures: checked at the load, decoded ahead or at the first draw, then textures.
#include "platform/sdl/pictures.h"

#include <algorithm>

#include "platform/language/language.h"
#include "platform/language/messages.h"
#include "platform/sdl/picture_decode.h"
#include "resources/resources.h"

namespace tervik {

namespace {

// Clamps instead of letting the cast wrap: 300 gives 255, not 44, and -5 gives 0.
Uint8 colour_byte(std::int32_t value) {
    return static_cast<Uint8>(std::clamp(value, 0, 255));
}

std::optional<CroppedPicture> cropped(const std::optional<RgbaPicture>& picture) {
    if (!picture) return std::nullopt;
    return crop_to_visible(*picture);
}

}  // namespace

// The caller owns the texture. SDL copies the pixels, so `rgba` may be freed afterwards; its rows
// must be packed, `width` * 4 bytes each.
SDL_Texture* make_texture(SDL_Renderer* renderer, int width, int height, const std::uint8_t* rgba,
                          bool opaque, SDL_BlendMode blend_mode) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture, nullptr, rgba, width * 4);
    // A picture without see-through pixels needs no blending, which saves the renderer a read of
    // every covered pixel (the backgrounds cover the whole screen).
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : blend_mode);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

void copy_rotated(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& source,
                  const SDL_Rect& dest, SDL_Point pivot, std::int32_t rotation) {
    // Catches every whole turn, such as 0, 720 or -360, with the plain copy. The pivot has no
    // effect without a rotation.
    if (rotation % 360 == 0) {
        SDL_RenderCopy(renderer, texture, &source, &dest);
    } else {
        SDL_RenderCopyEx(renderer, texture, &source, &dest, rotation, &pivot, SDL_FLIP_NONE);
    }
}

// Needed before the first render, which makes textures with these two values; textures that
// already exist keep their old blend mode.
void Pictures::attach(SDL_Renderer* renderer, SDL_BlendMode blend_mode) {
    renderer_ = renderer;
    blend_mode_ = blend_mode;
}

std::optional<std::string_view> Pictures::find(Picture p) const {
    const std::string_view path = picture_info(p).path;
    const std::string variant = language_variant_path(language_, path);
    // Equal paths mean the language has no path of its own. A variant that is named but not found
    // is no error: the original is used.
    if (variant != path) {
        if (auto bytes = resources::find(variant)) return bytes;
    }
    return resources::find(path);
}

// Writes no member, so both the decoding thread and the drawing thread can run it. A missing file
// and a failed decode give the same empty result.
std::optional<CroppedPicture> Pictures::decode_cropped(Picture p) const {
    const std::optional<std::string_view> bytes = find(p);
    return bytes ? cropped(decode_picture(*bytes)) : std::nullopt;
}

void Pictures::decode_ahead() {
    for (std::size_t i = 0; i < prefetched_.size(); ++i) {
        if (prefetched_[i].claim()) {
            // A value is set even when decoding fails, because take_decoded may already be waiting
            // for the result of a claimed picture.
            prefetched_[i].promise.set_value(decode_cropped(static_cast<Picture>(i)));
        }
    }
}

bool Pictures::load(Picture p, std::string& error) {
    const std::string_view path = picture_info(p).path;
    const std::optional<std::string_view> bytes = find(p);
    if (!bytes) {
        error = say("Konnte %s nicht öffnen", {path});
        return false;
    }
    const std::optional<PictureSize> size = picture_size(*bytes);
    if (!size) {
        error = say("Konnte %s nicht lesen", {path});
        return false;
    }
    // Reached only after both checks, so a failed load leaves the earlier picture in place. The
    // old texture is destroyed first, since resetting the slot drops the only pointer to it.
    Slot& slot = slots_[static_cast<std::size_t>(p)];
    if (slot.texture) SDL_DestroyTexture(slot.texture);
    slot = Slot{};
    slot.width = size->width;
    slot.height = size->height;
    // A fresh slot counts as decoded and has no pixels, so a picture that was never loaded draws
    // nothing. Clearing the flag makes the next render fetch the pixels.
    slot.decoded = false;
    return true;
}

// The picture's pixels, when it is first drawn after its load. A picture loaded a second time is
// decoded again.
bool Pictures::take_decoded(Picture p, Slot& slot) {
    Prefetched& ahead = prefetched_[static_cast<std::size_t>(p)];
    std::optional<CroppedPicture> decoded;
    // `taken` is tested first, so a result handed out once is not asked for again. Otherwise a
    // successful claim means nobody has started and this thread decodes; a failed one means the
    // other thread has it, and get() waits.
    if (ahead.taken || ahead.claim()) {
        decoded = decode_cropped(p);
    } else {
        decoded = ahead.result.get();
    }
    ahead.taken = true;
    slot.decoded = true;
    if (!decoded) return false;
    slot.visible = SDL_Rect{decoded->x, decoded->y, decoded->w, decoded->h};
    slot.pixels = std::move(decoded->pixels);
    slot.opaque = decoded->opaque;
    return true;
}

// Works on the whole picture's size, not the visible part, and halves round down: width 5 gives 2.
// Call it after load, which resets the handle to 0.
void Pictures::set_centre_handle(Picture p) {
    Slot& slot = slots_[static_cast<std::size_t>(p)];
    slot.handle_x = slot.width / 2;
    slot.handle_y = slot.height / 2;
}

bool Pictures::render(const DrawOp& op, std::string& error) {
    Slot& slot = slots_[static_cast<std::size_t>(op.picture)];
    if (!slot.decoded && !take_decoded(op.picture, slot)) {
        error = say("Konnte %s nicht lesen", {picture_info(op.picture).path});
        return false;
    }
    if (!slot.texture && !slot.pixels.empty()) {
        slot.texture = make_texture(renderer_, slot.visible.w, slot.visible.h, slot.pixels.data(),
                                    slot.opaque, blend_mode_);
        if (!slot.texture) {
            error = say("Konnte keine Textur anlegen: %s", {SDL_GetError()});
            return false;
        }
        // Swapping with an empty vector frees the memory, which clear() would keep. The texture
        // holds the pixels from here on.
        std::vector<std::uint8_t>().swap(slot.pixels);
    }
    if (!slot.texture) return true;  // nothing visible: nothing to draw
    // The colour stays with the texture between draws, so it is set anew for each one.
    SDL_SetTextureColorMod(slot.texture, colour_byte(op.colour.red), colour_byte(op.colour.green),
                           colour_byte(op.colour.blue));
    const SDL_Rect& v = slot.visible;
    const SDL_Rect source{0, 0, v.w, v.h};
    // The handle counts from the whole picture, the texture starts at the visible part. With op.x
    // 100, handle 20 and v.x 5 the left edge is 85 and the pivot 15, so the rotation still turns
    // about 100.
    const SDL_Rect dest{op.x - slot.handle_x + v.x, op.y - slot.handle_y + v.y, v.w, v.h};
    copy_rotated(renderer_, slot.texture, source, dest,
                 SDL_Point{slot.handle_x - v.x, slot.handle_y - v.y}, op.rotation);
    return true;
}

// Call it while the renderer still exists. A second call finds only empty slots and does nothing.
void Pictures::destroy() {
    for (Slot& slot : slots_) {
        if (slot.texture) SDL_DestroyTexture(slot.texture);
        slot = Slot{};
    }
}

}  // namespace tervik
