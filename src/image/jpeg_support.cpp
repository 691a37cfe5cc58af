/*
 * Supplies the callbacks through which libjpeg reports fatal errors, reads a memory block and
 * fills a vector. The library holds pointers to its own base structs; the callbacks cast these
 * back to the larger structs that begin with them. The setup functions at the end install the
 * callbacks on a compression or decompression object, and the library then calls them while it
 * works.
 */
#include "image/jpeg_support.h"

#include <jerror.h>

#include <new>

#include "scripting/utils/rt_log.h"

namespace {

// libjpeg requires that this handler does not return, hence the jump. The cast holds because pub
// is the first member of JpegErrorManager. The caller must have run setjmp on jump before any
// library call that can fail.
void error_exit(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX];
  cinfo->err->format_message(cinfo, message);
  rt_log(RT_LOG_ERROR, "rt_image_jpeg_codec", "jpeg error: %s", message);
  std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// Memory source.

const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

void source_init(j_decompress_ptr) {}

boolean source_fill(j_decompress_ptr cinfo) {
  // The whole block was handed over at the start: running out means the data is cut short.
  WARNMS(cinfo, JWRN_JPEG_EOF);
  cinfo->src->next_input_byte = kFakeEoi;
  cinfo->src->bytes_in_buffer = 2;
  return TRUE;
}

// A skip past the end runs on into inserted markers. With 3 bytes left and a count of 5, the 3 are
// used up, a marker of 2 bytes is supplied and both are skipped, so the next read fills again.
void source_skip(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  while (count > static_cast<long>(src->bytes_in_buffer)) {
    count -= static_cast<long>(src->bytes_in_buffer);
    source_fill(cinfo);
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<size_t>(count);
}

void source_term(j_decompress_ptr) {}

// Vector destination.

constexpr size_t kDestinationChunk = 64 * 1024;

// pub must stay first: the library knows only its address, and the callbacks cast it back.
struct VectorDestination {
  jpeg_destination_mgr pub;
  std::vector<uint8_t>* out;
};

// Makes room for one more chunk after the first `used` bytes. resize may move the storage, so the
// library's write pointer is recomputed each time.
void destination_grow(j_compress_ptr cinfo, size_t used) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  bool grown = true;
  try {
    dest->out->resize(used + kDestinationChunk);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  // The library's error path jumps, so it is taken outside the handler.
  if (!grown) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  dest->pub.next_output_byte = dest->out->data() + used;
  dest->pub.free_in_buffer = kDestinationChunk;
}

void destination_init(j_compress_ptr cinfo) {
  // Earlier contents of the vector are dropped when compression starts.
  reinterpret_cast<VectorDestination*>(cinfo->dest)->out->clear();
  destination_grow(cinfo, 0);
}

boolean destination_empty(j_compress_ptr cinfo) {
  // Called only when the whole buffer is full.
  destination_grow(cinfo, reinterpret_cast<VectorDestination*>(cinfo->dest)->out->size());
  return TRUE;
}

void destination_term(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  // Cuts off the unused tail. For 70000 bytes of output the vector has grown to 131072 with 61072
  // free, which leaves 70000.
  dest->out->resize(dest->out->size() - dest->pub.free_in_buffer);
}

}  // namespace

jpeg_error_mgr* jpeg_error_manager_init(JpegErrorManager* manager) {
  jpeg_std_error(&manager->pub);
  manager->pub.error_exit = &error_exit;
  return &manager->pub;
}

void jpeg_memory_source(j_decompress_ptr cinfo, const uint8_t* data, size_t length) {
  // Allocated once from the permanent pool, so the block lives as long as cinfo and is reused by
  // later calls. A failed allocation goes through error_exit, so the jump point must already be
  // set.
  if (!cinfo->src) {
    cinfo->src = static_cast<jpeg_source_mgr*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(jpeg_source_mgr)));
  }
  jpeg_source_mgr* src = cinfo->src;
  src->init_source = &source_init;
  src->fill_input_buffer = &source_fill;
  src->skip_input_data = &source_skip;
  src->resync_to_restart = &jpeg_resync_to_restart;
  src->term_source = &source_term;
  src->next_input_byte = data;
  src->bytes_in_buffer = length;
}

void jpeg_vector_destination(j_compress_ptr cinfo, std::vector<uint8_t>* out) {
  // A fresh block each time: a stdio destination may have been installed before.
  auto* dest = static_cast<VectorDestination*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(VectorDestination)));
  dest->pub.init_destination = &destination_init;
  dest->pub.empty_output_buffer = &destination_empty;
  dest->pub.term_destination = &destination_term;
  // Only the pointer is kept: the vector must outlive the compression.
  dest->out = out;
  cinfo->dest = &dest->pub;
}
