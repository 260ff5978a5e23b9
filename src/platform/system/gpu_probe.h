// Whether the machine has a GPU that can render, decided before anything of OpenGL is loaded.
#pragma once

namespace tervik {

// False where SDL's accelerated renderer would only be a software rasteriser behind a graphics
// API: slower than SDL's own software renderer, and it loads tens of megabytes at start. Where a
// system cannot tell, true: the accelerated renderer is tried and software is the fallback.
bool gpu_available();

}  // namespace tervik
