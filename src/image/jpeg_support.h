// What the JPEG codecs share over the libjpeg 6.2 interface: an error manager whose fatal
// errors log and jump back, a source reading a memory block, a destination filling a vector.
//   JpegErrorManager err;
//   cinfo.err = jpeg_error_manager_init(&err);
//   if (setjmp(err.jump)) { ... the library failed; "jpeg error: ..." is logged ... }
//   jpeg_memory_source(&cinfo, data, length);
// The memory source and destination behave as the library's own memory source and
// destination of later versions: a source that runs out inserts an end-of-image marker after
// a warning; the destination grows the vector and trims it to the output length at the end.
#ifndef VANTRI_IMAGE_JPEG_SUPPORT_H
#define VANTRI_IMAGE_JPEG_SUPPORT_H

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

struct JpegErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// The standard manager with its fatal-error handler replaced by one that logs
// "jpeg error: %s" under "rt_image_jpeg_codec" and jumps to `jump`.
jpeg_error_mgr* jpeg_error_manager_init(JpegErrorManager* manager);

// `data` must stay valid while the decompression object reads it.
void jpeg_memory_source(j_decompress_ptr cinfo, const uint8_t* data, size_t length);
// The vector receives exactly the encoded bytes once jpeg_finish_compress returns.
void jpeg_vector_destination(j_compress_ptr cinfo, std::vector<uint8_t>* out);

#endif  // VANTRI_IMAGE_JPEG_SUPPORT_H
