// The floor of the benchmark: the least an SDL2 program can do that shows what the game shows,
// one 800 x 600 texture drawn and presented 60 times a second, set up and paced as the game's
// SDL platform does it (desktop-sized full-screen window; with a GPU the accelerated renderer
// scaling to a logical size of 800 x 600, without one SDL's software renderer with no OpenGL,
// drawing into an 800 x 600 canvas copied scaled to the window; linear scaling, no vsync,
// absolute deadlines). Unlike the game it presents every pass, changed or not.
// Usage: floor SECONDS. Prints the renderer it got and the passes it made.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/sdl/renderer_choice.h"
#include "platform/system/frame_clock.h"

namespace {

constexpr int k_width = 800;
constexpr int k_height = 600;

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    tervik::prepare_frame_timer();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        desktop.w = k_width;
        desktop.h = k_height;
    }
    const bool software = tervik::software_rendering_wanted();
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow(
        "Tervik floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desktop.w, desktop.h,
        SDL_WINDOW_FULLSCREEN_DESKTOP | (software ? 0u : static_cast<Uint32>(SDL_WINDOW_OPENGL)));
    if (!window) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer =
        software ? nullptr : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_ShowCursor(SDL_DISABLE);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    SDL_Texture* canvas = nullptr;
    if (info.flags & SDL_RENDERER_SOFTWARE) {
        canvas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   k_width, k_height);
        SDL_SetTextureScaleMode(canvas, SDL_ScaleModeLinear);
    } else {
        SDL_RenderSetLogicalSize(renderer, k_width, k_height);
    }

    // A gradient, opaque like the game's backgrounds, which it draws without blending.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(k_width) * k_height * 4);
    for (int y = 0; y < k_height; ++y) {
        for (int x = 0; x < k_width; ++x) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * k_width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / k_width);
            p[1] = static_cast<std::uint8_t>(y * 255 / k_height);
            p[2] = static_cast<std::uint8_t>(128);
            p[3] = 255;
        }
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, k_width, k_height);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), k_width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);

    const std::int64_t start = tervik::monotonic_ns();
    const auto end = start + static_cast<std::int64_t>(seconds * 1e9);
    std::int64_t deadline = 0;
    long passes = 0;
    bool running = true;
    while (running && tervik::monotonic_ns() < end) {
        if (canvas) SDL_SetRenderTarget(renderer, canvas);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        if (canvas) {
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderClear(renderer);
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(renderer, &w, &h);
            const tervik::Letterbox box = tervik::letterbox(w, h, k_width, k_height);
            const SDL_Rect dest{box.x, box.y, box.w, box.h};
            SDL_RenderCopy(renderer, canvas, nullptr, &dest);
        }
        SDL_RenderPresent(renderer);
        tervik::wait_for_frame_boundary(deadline);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
        }
        ++passes;
    }
    const double elapsed = static_cast<double>(tervik::monotonic_ns() - start) / 1e9;
    std::printf("renderer %s\npasses %ld\nseconds %.3f\n", info.name, passes, elapsed);
    SDL_DestroyTexture(texture);
    if (canvas) SDL_DestroyTexture(canvas);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
