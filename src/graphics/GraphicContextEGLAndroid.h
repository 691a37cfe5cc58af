// The platform's graphic context: frame ticks on the display-refresh grid.
//   auto* gc = new GraphicContextEGLAndroid(gameSystem, runtime->getMessageHandler());
//   gc->scheduleFrame();   // script thread: one frame tick, at the grid point after the last frame
// The grid starts at the first frame (request or begin) of the game and keeps the display's pace
// from there, however late frames begin or run (FramePacing.h).
// Requests while no window is attached, or while two frames are unfinished, are counted as
// skipped; the resume notice asks for them again once a window arrives. At most one tick is
// posted per grid point. Ownership and threads as GraphicContext.
#ifndef VANTRI_GRAPHICS_GRAPHICCONTEXTEGLANDROID_H
#define VANTRI_GRAPHICS_GRAPHICCONTEXTEGLANDROID_H

#include <cstdint>

#include "graphics/GraphicContext.h"

class GraphicContextEGLAndroid : public GraphicContext {
 public:
  GraphicContextEGLAndroid(GameSystem* gameSystem, MessageHandler* gameHandler);
  ~GraphicContextEGLAndroid() override;

  void scheduleFrame() override;

  uint64_t lastPostedTick() const { return _lastPostedTick; }

 private:
  uint64_t _lastPostedTick = 0;  // never reset
};

#endif  // VANTRI_GRAPHICS_GRAPHICCONTEXTEGLANDROID_H
