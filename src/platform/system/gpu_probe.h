// Whether the machine has a GPU that can render, decided before anything of OpenGL is loaded.
#pragma once

namespace tervik {

// False where SDL's accelerated renderer would only be a software rasteriser behind a graphics
// API: slower than SDL's own software renderer, and it loads tens of megabytes at start. Where a
// system cannot tell, true: the accelerated renderer is tried and software is the fallback.
bool gpu_available();

// The accelerated renderer to ask SDL for before its own order, or null to keep SDL's order.
// Under Wine, OpenGL: Wine's Direct3D is a translation onto that same OpenGL, through a thread
// of its own that spins for tens of milliseconds after every frame it is given.
const char* preferred_renderer();

}  // namespace tervik
