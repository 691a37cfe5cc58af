// The largest surface the machine's GL can draw on, asked before a game is given its view (the
// desktop run command refuses a size past it rather than start a game that cannot draw).
//   int32_t width = 0, height = 0;
//   if (webgl_largest_surface(&width, &height) && (w > width || h > height)) refuse();
// The answer is GL_MAX_VIEWPORT_DIMS of a context made for the asking, on a 1x1 pixel buffer,
// through the EGL calls the WebGL contexts use (webgl_egl_calls); false when no context can be
// made. The display stays initialised (a game's context may share it); the calling thread is
// left with no current context. Any thread.
#ifndef VANTRI_GRAPHICS_WEBGLSURFACELIMIT_H
#define VANTRI_GRAPHICS_WEBGLSURFACELIMIT_H

#include <cstdint>

bool webgl_largest_surface(int32_t* width, int32_t* height);

#endif  // VANTRI_GRAPHICS_WEBGLSURFACELIMIT_H
