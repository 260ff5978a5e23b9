// The window's icon: the emblem of the embedded logo, the same picture as the installed icons.
#include "platform/sdl/window_icon.h"

#include <SDL.h>

#include <optional>

#include "core/platform.h"
#include "platform/sdl/picture_decode.h"
#include "resources/resources.h"

namespace tervik {

namespace {

// The octagon emblem's square in the logo, above the lettering (tools/make-icons.sh cuts the
// same square for the desktop icons).
constexpr int k_emblem_x = 84;
constexpr int k_emblem_y = 7;
constexpr int k_emblem_size = 82;

}  // namespace

void set_window_icon(SDL_Window* window) {
    const std::optional<std::string_view> bytes = resources::find(picture_info(Picture::logo).path);
    if (!bytes) return;
    std::optional<RgbaPicture> logo = decode_picture(*bytes);
    if (!logo || logo->width < k_emblem_x + k_emblem_size ||
        logo->height < k_emblem_y + k_emblem_size) {
        return;
    }
    // The decoded black is already see-through, as the icon wants it.
    std::uint8_t* corner =
        logo->pixels.data() + (static_cast<std::size_t>(k_emblem_y) * logo->width + k_emblem_x) * 4;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(corner, k_emblem_size, k_emblem_size, 32,
                                                           logo->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);  // copies the pixels
    SDL_FreeSurface(icon);
}

}  // namespace tervik
