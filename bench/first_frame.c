/* Preloaded into an SDL 1.2 program by bench/run.sh: writes the wall-clock time (ns) of the
 * program's first screen update to the file named by TERVIK_FIRST_FRAME_OUT, then passes every
 * call on unchanged. That is how the peer game's time to its first frame is read. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Surface SDL_Surface;
typedef struct SDL_Rect SDL_Rect;

static void stamp_first(void) {
    static int done = 0;
    if (done) return;
    done = 1;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char* path = getenv("TERVIK_FIRST_FRAME_OUT");
    FILE* out = path ? fopen(path, "w") : NULL;
    if (!out) return;
    fprintf(out, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    fclose(out);
}

int SDL_Flip(SDL_Surface* screen) {
    static int (*real)(SDL_Surface*) = NULL;
    if (!real) real = (int (*)(SDL_Surface*))dlsym(RTLD_NEXT, "SDL_Flip");
    const int result = real(screen);
    stamp_first();
    return result;
}

void SDL_UpdateRects(SDL_Surface* screen, int count, SDL_Rect* rects) {
    static void (*real)(SDL_Surface*, int, SDL_Rect*) = NULL;
    if (!real) real = (void (*)(SDL_Surface*, int, SDL_Rect*))dlsym(RTLD_NEXT, "SDL_UpdateRects");
    real(screen, count, rects);
    stamp_first();
}

void SDL_UpdateRect(SDL_Surface* screen, int x, int y, unsigned w, unsigned h) {
    static void (*real)(SDL_Surface*, int, int, unsigned, unsigned) = NULL;
    if (!real) {
        real = (void (*)(SDL_Surface*, int, int, unsigned, unsigned))dlsym(RTLD_NEXT,
                                                                           "SDL_UpdateRect");
    }
    real(screen, x, y, w, h);
    stamp_first();
}
