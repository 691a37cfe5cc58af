// The capability probe: limits, renderer and extension lists as the driver gives them, written
// once per process by the first back-end; the GL ES 2 paths with an injected version and
// extension string.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/GLCapabilities.h"
#include "graphics/WebGLEntryPoints.h"
#include "graphics/WebGL_OGLES.h"
#include "support/gl/gl_context.h"

using vantri_test::GLTest;
using Names = std::vector<std::string>;

namespace {

// The start value -12345 survives when the driver rejects pname, because a failed glGetIntegerv
// leaves its output alone. An unsupported limit then cannot pass as a stored 0, 1 or 64. The call
// needs a current GL context and has room for one value only, so a limit with several values must
// be read elsewhere.
GLint driverLimit(GLenum pname) {
  GLint v = -12345;
  glGetIntegerv(pname, &v);
  return v;
}

// Resolving comes before the copy is taken, so the returned table holds what version 3 found. The
// version 2 rows below receive these same version 3 entry points.
WebGLEntryPoints allEntryPoints() {
  webgl_entry_points_resolve(3);
  return webgl_entry_points();
}

}  // namespace

class GLCapabilityProbeTest : public GLTest {};

// The order matters here: the initial values are checked first, then the entry points are
// resolved, then the first back-end is built, and only after that are stored values compared with
// the driver's answers.
TEST_F(GLCapabilityProbeTest, FirstBackendReadsTheDriverOnce) {
  GLCapabilities& caps = gl_capabilities();
  // ctest runs each test case in a process of its own, so nothing has probed yet.
  if (caps.probeDone) GTEST_SKIP() << "needs a process of its own (run it through ctest)";
  // The initial values before a probe are not all zero: 64 for the texture size and 1 for the
  // colour attachments. Later tests rely on the same values to show that a limit was not read.
  EXPECT_EQ(caps.maxTextureSize, 64);
  EXPECT_EQ(caps.maxColorAttachments, 1);
  EXPECT_TRUE(caps.renderer.empty());
  EXPECT_TRUE(caps.webgl1Extensions.empty());

  // The entry points are resolved first because the extension lists depend on them as well as on
  // the driver's string.
  webgl_entry_points_resolve(3);
  // Building the back-end runs the probe. As caps refers to the shared record, the results appear
  // in it without being fetched again.
  WebGL_OGLES first(3, 0);
  ASSERT_EQ(caps.probeDone, 1);

  // The stored column copies each value while the array is built, so the table must come after the
  // back-end; built earlier, it would hold the initial values.
  struct Row {
    const char* name;
    int32_t stored;
    GLenum pname;
  } rows[] = {
      {"combined texture units", caps.maxCombinedTextureImageUnits,
       GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS},
      {"vertex attributes", caps.maxVertexAttribs, GL_MAX_VERTEX_ATTRIBS},
      {"texture size", caps.maxTextureSize, GL_MAX_TEXTURE_SIZE},
      {"cube map size", caps.maxCubeMapTextureSize, GL_MAX_CUBE_MAP_TEXTURE_SIZE},
      {"fragment uniform vectors", caps.maxFragmentUniformVectors, GL_MAX_FRAGMENT_UNIFORM_VECTORS},
      {"renderbuffer size", caps.maxRenderbufferSize, GL_MAX_RENDERBUFFER_SIZE},
      {"texture image units", caps.maxTextureImageUnits, GL_MAX_TEXTURE_IMAGE_UNITS},
      {"varying vectors", caps.maxVaryingVectors, GL_MAX_VARYING_VECTORS},
      {"vertex texture units", caps.maxVertexTextureImageUnits, GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS},
      {"vertex uniform vectors", caps.maxVertexUniformVectors, GL_MAX_VERTEX_UNIFORM_VECTORS},
      {"3D texture size", caps.max3DTextureSize, GL_MAX_3D_TEXTURE_SIZE},
      {"array texture layers", caps.maxArrayTextureLayers, GL_MAX_ARRAY_TEXTURE_LAYERS},
      {"color attachments", caps.maxColorAttachments, GL_MAX_COLOR_ATTACHMENTS},
      {"samples", caps.maxSamples, GL_MAX_SAMPLES},
      {"draw buffers", caps.maxDrawBuffers, GL_MAX_DRAW_BUFFERS},
      {"feedback separate attributes", caps.maxTransformFeedbackSeparateAttribs,
       GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_ATTRIBS},
      {"uniform buffer bindings", caps.maxUniformBufferBindings, GL_MAX_UNIFORM_BUFFER_BINDINGS},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.stored, driverLimit(row.pname)) << row.name;
  }
  // GL_MAX_VIEWPORT_DIMS writes two integers, one more than driverLimit has room for.
  GLint dims[2] = {};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
  EXPECT_EQ(caps.maxViewportDims[0], dims[0]);
  EXPECT_EQ(caps.maxViewportDims[1], dims[1]);
  // 16384 on llvmpipe: 15 levels.
  EXPECT_EQ(caps.maxTextureLevels, gl_capabilities_levels(driverLimit(GL_MAX_TEXTURE_SIZE)));
  // 16384 is 2 to the 14th: fourteen halvings down to 1 plus the full size make 15. Unlike the
  // comparison above, this fixed number ties the test to a driver with that texture size.
  EXPECT_EQ(caps.maxTextureLevels, 15);
  EXPECT_EQ(caps.maxCubeMapLevels,
            gl_capabilities_levels(driverLimit(GL_MAX_CUBE_MAP_TEXTURE_SIZE)));
  EXPECT_EQ(caps.max3DTextureLevels, gl_capabilities_levels(driverLimit(GL_MAX_3D_TEXTURE_SIZE)));
  EXPECT_EQ(caps.renderer, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  // Mesa llvmpipe lists GL_OES_depth_texture but not GL_ANGLE_depth_texture, and no PVRTC.
  const Names webgl1 = {"OES_texture_float",
                        "OES_texture_half_float",
                        "OES_vertex_array_object",
                        "WEBGL_compressed_texture_s3tc",
                        "OES_element_index_uint",
                        "EXT_texture_filter_anisotropic",
                        "ANGLE_instanced_arrays",
                        "OES_texture_float_linear",
                        "OES_texture_half_float_linear",
                        "EXT_blend_minmax",
                        "EXT_color_buffer_half_float",
                        "WEBGL_color_buffer_float",
                        "EXT_sRGB",
                        "WEBGL_compressed_texture_etc1",
                        "OES_fbo_render_mipmap",
                        "WEBGL_compressed_texture_etc",
                        "WEBGL_compressed_texture_astc",
                        "WEBGL_compressed_texture_s3tc_srgb",
                        "EXT_float_blend"};
  // Features that are core in WebGL 2, such as vertex array objects and instancing, appear only in
  // the first list. Float colour buffers are in both, under a different name in each.
  const Names webgl2 = {"WEBGL_compressed_texture_s3tc",      "EXT_texture_filter_anisotropic",
                        "OES_texture_float_linear",           "EXT_color_buffer_half_float",
                        "WEBGL_compressed_texture_etc1",      "WEBGL_compressed_texture_etc",
                        "WEBGL_compressed_texture_astc",      "EXT_color_buffer_float",
                        "WEBGL_compressed_texture_s3tc_srgb", "EXT_float_blend"};
  // Comparing vectors checks order and duplicates as well as membership, so adding a name to the
  // probe means adding it at the same position here.
  EXPECT_EQ(caps.webgl1Extensions, webgl1);
  EXPECT_EQ(caps.webgl2Extensions, webgl2);
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  EXPECT_EQ(caps.astcHdr, std::strstr(ext, "GL_KHR_texture_compression_astc_hdr") ? 1 : 0);
}

// Works by spoiling the shared record after the first back-end, then building two more: a second
// probe would put the driver's values back over the marks.
TEST_F(GLCapabilityProbeTest, LaterBackendsChangeNothing) {
  GLCapabilities& caps = gl_capabilities();
  webgl_entry_points_resolve(3);
  WebGL_OGLES first(3, 0);
  // These are copies, not references; otherwise the comparisons at the end would compare the
  // record with itself.
  const Names webgl1 = caps.webgl1Extensions;
  const Names webgl2 = caps.webgl2Extensions;
  const int32_t colorAttachments = caps.maxColorAttachments;
  // Marks that a re-probe would overwrite.
  caps.renderer = "marked";
  // A GL ES 3 driver must offer at least 2048, so 7 cannot come from a real probe. The marks stay
  // in the shared record; the tests that follow probe objects of their own.
  caps.maxTextureSize = 7;

  // A version 2 back-end is tried too, since that version selects extensions by other rules and a
  // second probe could change the lists.
  WebGL_OGLES es2(2, 0);
  WebGL_OGLES again(3, 0);
  EXPECT_EQ(caps.renderer, "marked");
  EXPECT_EQ(caps.maxTextureSize, 7);
  EXPECT_EQ(caps.maxColorAttachments, colorAttachments);
  EXPECT_EQ(caps.webgl1Extensions, webgl1);
  EXPECT_EQ(caps.webgl2Extensions, webgl2);
}

// The count is the number of halvings down to 1, plus one. 4096 is 2 to the 12th and gives 13;
// 4095 lies just below that power, so it rounds down to 12.
TEST(GLCapabilityLevels, FromTheLargestSize) {
  EXPECT_EQ(gl_capabilities_levels(4096), 13);
  EXPECT_EQ(gl_capabilities_levels(4095), 12);
  EXPECT_EQ(gl_capabilities_levels(1), 1);
  // Zero and negative sizes still count as one level. The probe does not pass this on for 3D
  // textures: a size of 0 is stored there as 0 levels.
  EXPECT_EQ(gl_capabilities_levels(0), 1);
  EXPECT_EQ(gl_capabilities_levels(-5), 1);
}

// Probes into a GLCapabilities of the test's own with an injected version and extension string;
// the limits come from the current (ES 3.2) context.
TEST_F(GLCapabilityProbeTest, InjectedVersionAndExtensions) {
  struct Row {
    const char* name;
    // Version 3 adds its core features even for an empty string. Version 1 gets no such additions,
    // yet its string is still searched.
    int version;
    const char* extensions;
    // False passes an empty table. Vertex arrays and instancing need their entry points on either
    // version, and on version 2 the driver's string must list them too.
    bool entryPoints;
    // Some names need two strings: on version 2 a half-float colour buffer is offered to WebGL 1
    // only together with half-float textures, while the WebGL 2 list takes it alone.
    Names webgl1;
    Names webgl2;
    // HDR support shows only in this flag: the Es2AstcHdr and Es2AstcLdr rows expect the same
    // names.
    uint8_t astcHdr;
  } rows[] = {

      // "GL_OES_texture_float" is a prefix of the linear-filtering name.
      {"Es2FloatLinearOnly",
       2,
       "GL_OES_texture_float_linear",
       true,
       {"OES_texture_float", "OES_texture_float_linear"},
       {"OES_texture_float_linear"},
       0},
      {"Es2NothingListed", 2, "", true, {}, {}, 0},
      {"Es2NullString", 2, nullptr, true, {}, {}, 0},
      {"Es2VertexArraysAndInstancing",
       2,
       "GL_OES_vertex_array_object GL_EXT_draw_instanced",
       true,
       {"OES_vertex_array_object", "ANGLE_instanced_arrays"},
       {},
       0},
      {"Es2WithoutEntryPoints",
       2,
       "GL_OES_vertex_array_object GL_EXT_draw_instanced",
       false,
       {},
       {},
       0},
      {"Es2HalfFloatColorBuffer",
       2,
       "GL_EXT_color_buffer_half_float",
       true,
       {},
       {"EXT_color_buffer_half_float"},
       0},
      {"Es2HalfFloatColorBufferAndTextures",
       2,
       "GL_OES_texture_half_float GL_EXT_color_buffer_half_float",
       true,
       {"OES_texture_half_float", "EXT_color_buffer_half_float"},
       {"EXT_color_buffer_half_float"},
       0},
      {"Es2FloatColorBuffer",
       2,
       "GL_OES_texture_float GL_EXT_color_buffer_float",
       true,
       {"OES_texture_float", "WEBGL_color_buffer_float"},
       {},
       0},
      {"Es2AstcHdr",
       2,
       "GL_KHR_texture_compression_astc_ldr GL_KHR_texture_compression_astc_hdr",
       true,
       {"WEBGL_compressed_texture_astc"},
       {"WEBGL_compressed_texture_astc"},
       1},
      {"Es2AstcLdr",
       2,
       "GL_KHR_texture_compression_astc_ldr",
       true,
       {"WEBGL_compressed_texture_astc"},
       {"WEBGL_compressed_texture_astc"},
       0},
      {"Es2SrgbS3tc",
       2,
       "GL_EXT_texture_sRGB GL_EXT_texture_compression_s3tc",
       true,
       {"WEBGL_compressed_texture_s3tc", "WEBGL_compressed_texture_s3tc_srgb"},
       {"WEBGL_compressed_texture_s3tc", "WEBGL_compressed_texture_s3tc_srgb"},
       0},
      {"Es2Srgb", 2, "GL_EXT_sRGB", true, {"EXT_sRGB"}, {}, 0},
      {"Es3NothingListed",
       3,
       "",
       true,
       {"OES_texture_float", "OES_texture_half_float", "OES_vertex_array_object",
        "OES_element_index_uint", "ANGLE_instanced_arrays", "EXT_blend_minmax",
        "OES_fbo_render_mipmap", "WEBGL_compressed_texture_etc"},
       {"WEBGL_compressed_texture_etc"},
       0},
      {"Es3AngleDepthTexture",
       3,
       "GL_ANGLE_depth_texture",
       false,
       {"OES_texture_float", "OES_texture_half_float", "WEBGL_depth_texture",
        "OES_element_index_uint", "EXT_blend_minmax", "OES_fbo_render_mipmap",
        "WEBGL_compressed_texture_etc"},
       {"WEBGL_compressed_texture_etc"},
       0},
      {"Es3FloatColorBuffer",
       3,
       "GL_EXT_color_buffer_float",
       false,
       {"OES_texture_float", "OES_texture_half_float", "OES_element_index_uint", "EXT_blend_minmax",
        "OES_fbo_render_mipmap", "WEBGL_compressed_texture_etc"},
       {"WEBGL_compressed_texture_etc", "EXT_color_buffer_float"},
       0},
      {"OtherVersion",
       1,
       "GL_OES_texture_float GL_EXT_float_blend",
       true,
       {"OES_texture_float", "EXT_float_blend"},
       {"EXT_float_blend"},
       0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh object for each row keeps names found for one row out of the next.
    GLCapabilities caps;
    caps.probe(row.version, row.extensions,
               row.entryPoints ? allEntryPoints() : WebGLEntryPoints());
    EXPECT_EQ(caps.webgl1Extensions, row.webgl1);
    EXPECT_EQ(caps.webgl2Extensions, row.webgl2);
    EXPECT_EQ(caps.astcHdr, row.astcHdr);
    EXPECT_EQ(caps.probeDone, 1);
  }
}

TEST_F(GLCapabilityProbeTest, Es2ReadsOnlyTheEs2Limits) {
  GLCapabilities caps;
  caps.probe(2, "", WebGLEntryPoints());
  EXPECT_EQ(caps.maxTextureSize, driverLimit(GL_MAX_TEXTURE_SIZE));
  EXPECT_EQ(caps.maxVertexAttribs, driverLimit(GL_MAX_VERTEX_ATTRIBS));
  EXPECT_EQ(caps.renderer, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  // The GL ES 3 rows keep their initial values.
  EXPECT_EQ(caps.maxColorAttachments, 1);
  // The current context is ES 3.2 and could answer these queries, so the zeros show that the
  // version passed in, not the driver, decides what is read.
  EXPECT_EQ(caps.maxDrawBuffers, 0);
  EXPECT_EQ(caps.max3DTextureSize, 0);
  EXPECT_EQ(caps.max3DTextureLevels, 0);
  EXPECT_EQ(caps.maxSamples, 0);
  EXPECT_EQ(caps.maxUniformBufferBindings, 0);
  EXPECT_EQ(caps.maxTransformFeedbackSeparateAttribs, 0);
}

// An unknown version still marks the probe as done, but reads neither limits nor renderer.
TEST_F(GLCapabilityProbeTest, OtherVersionsReadNoLimits) {
  GLCapabilities caps;
  caps.probe(1, "", WebGLEntryPoints());
  EXPECT_EQ(caps.maxTextureSize, 64);
  // The levels are not derived either: the initial size of 64 would have given 7.
  EXPECT_EQ(caps.maxTextureLevels, 0);
  EXPECT_EQ(caps.maxViewportDims[0], 0);
  EXPECT_TRUE(caps.renderer.empty());
  EXPECT_EQ(caps.probeDone, 1);
}

namespace {

// A driver with 32 colour attachments and draw buffers, no 3D textures, 1-texel cube maps and
// 4096-texel 2D textures; every other limit answers 5.
void fakeLimits(GLenum pname, GLint* values) {
  switch (pname) {
    case GL_MAX_COLOR_ATTACHMENTS:
    case GL_MAX_DRAW_BUFFERS:
      *values = 32;
      break;
    case GL_MAX_3D_TEXTURE_SIZE:
      *values = 0;
      break;
    case GL_MAX_CUBE_MAP_TEXTURE_SIZE:
      *values = 1;
      break;
    case GL_MAX_TEXTURE_SIZE:
      *values = 4096;
      break;
    case GL_MAX_VIEWPORT_DIMS:
      // The two values differ so that a swapped or repeated dimension would show.
      values[0] = 8192;
      values[1] = 4096;
      break;
    // A limit that was asked for becomes 5, which tells it apart from one left at its initial 0.
    default:
      *values = 5;
  }
}

}  // namespace

TEST_F(GLCapabilityProbeTest, DerivedAndClampedLimits) {
  GLCapabilities es3;
  es3.probe(3, "", WebGLEntryPoints(), fakeLimits);
  EXPECT_EQ(es3.maxTextureLevels, 13);
  EXPECT_EQ(es3.maxCubeMapLevels, 1);
  // A 3D size of 0 means no levels, although gl_capabilities_levels(0) answers 1, so the probe
  // must treat this case apart.
  EXPECT_EQ(es3.max3DTextureLevels, 0);
  // The driver's 32 is cut to 16 here and for the draw buffers. Anything that indexes by these
  // limits can count on at most 16.
  EXPECT_EQ(es3.maxColorAttachments, 16);
  EXPECT_EQ(es3.maxDrawBuffers, 16);
  EXPECT_EQ(es3.maxViewportDims[0], 8192);
  EXPECT_EQ(es3.maxViewportDims[1], 4096);
  EXPECT_EQ(es3.maxSamples, 5);

  GLCapabilities es2;
  es2.probe(2, "", WebGLEntryPoints(), fakeLimits);
  EXPECT_EQ(es2.maxTextureLevels, 13);
  // The 1 is the initial value, not a clamped answer: had version 2 asked, the fake driver's 32
  // would have changed it.
  EXPECT_EQ(es2.maxColorAttachments, 1);
  EXPECT_EQ(es2.maxDrawBuffers, 0);
  EXPECT_EQ(es2.maxSamples, 0);
}
