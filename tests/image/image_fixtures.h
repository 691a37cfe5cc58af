// Small PNG and JPEG files made with the libraries directly, for the codec tests.
//   auto png = fixtures::png(3, 2, PNG_COLOR_TYPE_RGB, 8, {row0, row1});
//   auto jpg = fixtures::jpeg(8, 8, 3, JCS_RGB, pixels, 95);
// Rows are given in the file's own packed sample layout (as png_write_row takes them:
// bits packed from the high end, 16-bit samples big-endian).
#ifndef VANTRI_TESTS_IMAGE_IMAGE_FIXTURES_H
#define VANTRI_TESTS_IMAGE_IMAGE_FIXTURES_H

#include <png.h>
#include <stdio.h>
#include <jpeglib.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

struct PngOptions {
  std::vector<png_color> palette;
  std::vector<png_byte> trnsAlpha;  // palette alpha entries
  bool interlaced = false;
};

inline void png_append(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

inline Bytes png(uint32_t width, uint32_t height, int colorType, int depth,
                 const std::vector<Bytes>& rows, const PngOptions& options = {}) {
  Bytes out;
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_write_struct(&p, &info);
    throw std::runtime_error("fixture png failed");
  }
  png_set_write_fn(p, &out, &png_append, nullptr);
  png_set_IHDR(p, info, width, height, depth, colorType,
               options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!options.palette.empty()) {
    png_set_PLTE(p, info, options.palette.data(), static_cast<int>(options.palette.size()));
  }
  if (!options.trnsAlpha.empty()) {
    png_set_tRNS(p, info, options.trnsAlpha.data(), static_cast<int>(options.trnsAlpha.size()), nullptr);
  }
  png_write_info(p, info);
  std::vector<png_bytep> pointers;
  for (const Bytes& r : rows) pointers.push_back(const_cast<png_bytep>(r.data()));
  png_write_image(p, pointers.data());
  png_write_end(p, info);
  png_destroy_write_struct(&p, &info);
  return out;
}

// A PNG with an IHDR of the given size whose pixel data is only the start of a zlib stream.
inline Bytes png_header_only(uint32_t width, uint32_t height) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto put32 = [&out](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
  };
  auto chunk = [&](const char* type, const Bytes& body) {
    put32(static_cast<uint32_t>(body.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put32(static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
  };
  Bytes ihdr;
  for (uint32_t v : {width, height})
    for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<uint8_t>(v >> s));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
  chunk("IHDR", ihdr);
  chunk("IDAT", {0x78, 0x9C});
  chunk("IEND", {});
  return out;
}

// `pixels` are width * components bytes a row, rows packed.
inline Bytes jpeg(uint32_t width, uint32_t height, int components, J_COLOR_SPACE space,
                  const Bytes& pixels, int quality) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = width;
  c.image_height = height;
  c.input_components = components;
  c.in_color_space = space;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  for (uint32_t y = 0; y < height; ++y) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + static_cast<size_t>(y) * width * components);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// Decodes a JPEG with the library alone (reference output for round trips).
inline Bytes jpeg_reference_decode(const Bytes& file, uint32_t* width, uint32_t* height, int* components) {
  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&d, TRUE);
  jpeg_start_decompress(&d);
  *width = d.output_width;
  *height = d.output_height;
  *components = d.output_components;
  Bytes out(static_cast<size_t>(d.output_width) * d.output_height * d.output_components);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = out.data() + static_cast<size_t>(d.output_scanline) * d.output_width * d.output_components;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return out;
}

inline Bytes read_file(const std::string& path) {
  Bytes out;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return out;
  uint8_t buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), f)) > 0) out.insert(out.end(), buf, buf + n);
  fclose(f);
  return out;
}

}  // namespace fixtures

#endif  // VANTRI_TESTS_IMAGE_IMAGE_FIXTURES_H
