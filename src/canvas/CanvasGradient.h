// The native record behind a script CanvasGradient: the geometry and the colour stops of a
// linear gradient (r0 negative) or of a radial one from the circle (x0, y0, r0) to (x1, y1, r1).
//   CanvasGradient g;  g.x1 = 100;  g.r0 = -1;                 // linear from (0, 0) to (100, 0)
//   g.offsets.push_back(0.5f);  g.colours.push_back("red");    // one stop, in call order
//   context->setFillGradient(&g);                               // read now; the context keeps a pointer
// Owned by its script object; the 2D context only refers to it. Script thread only.
#ifndef VANTRI_CANVAS_CANVAS_GRADIENT_H
#define VANTRI_CANVAS_CANVAS_GRADIENT_H

#include <string>
#include <vector>

struct CanvasGradient {
  std::vector<float> offsets;        // in the order added
  std::vector<std::string> colours;  // CSS colour texts, as long as offsets
  float x0 = 0.0f;
  float y0 = 0.0f;
  float x1 = 0.0f;
  float y1 = 0.0f;
  float r0 = 0.0f;
  float r1 = 0.0f;

  bool isLinear() const { return r0 < 0.0f; }
};

#endif  // VANTRI_CANVAS_CANVAS_GRADIENT_H
