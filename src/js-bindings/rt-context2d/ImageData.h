// The native record behind a script ImageData: its size and its pixel array.
//   auto* record = new ImageData(2, 3, array);   // roots the array and takes one reference
//   uint8_t* bytes; size_t length;  record->data->typedArrayData(&bytes, &length);
// Rows of width * 4 bytes (R, G, B, A) from the top, straight alpha unless the runtime's
// premultiply feature is on; the array's length is not tied to the size: readers bound every
// copy by it. Owned by its script object (deleted by the class finaliser); keeps its array
// alive until deleted. Game script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_CONTEXT2D_IMAGE_DATA_H
#define VANTRI_JS_BINDINGS_RT_CONTEXT2D_IMAGE_DATA_H

#include <cstdint>

namespace se {
class Object;
}

struct ImageData {
  ImageData(uint32_t width, uint32_t height, se::Object* data);
  ~ImageData();  // unroots and releases the array
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;

  const uint32_t width;
  const uint32_t height;
  se::Object* const data;  // never null
};

#endif  // VANTRI_JS_BINDINGS_RT_CONTEXT2D_IMAGE_DATA_H
