// The framebuffers of a WebGL 2 context in a game: two colour outputs chosen by drawBuffers and
// read one by one through readBuffer, integer colour buffers cleared by clearBufferiv and
// clearBufferuiv and read as RGBA_INTEGER, a depth-stencil buffer cleared by clearBufferfi and
// tested by drawing, half-float and float renderbuffers behind their extensions, the attachment
// and internal-format queries, invalidation with a typed array, and the refusals' texts. Each
// check prints one line (the refusals also warn on the console); then the game exits.
var rt = loadRuntime();
var gl = rt.createCanvas().getContext('webgl2');
var size = 8;

function line(name, value) { console.log('webgl2fb: ' + name + ' ' + value); }
function error() { return '0x' + gl.getError().toString(16); }

function shader(type, source) {
  var s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) line('shader', gl.getShaderInfoLog(s));
  return s;
}
function program(fragment) {
  var p = gl.createProgram();
  gl.attachShader(p, shader(gl.VERTEX_SHADER,
      '#version 300 es\n' +
      'layout(location = 0) in vec2 corner;\n' +
      'uniform float depth;\n' +
      'void main() { gl_Position = vec4(corner, depth, 1.0); }\n'));
  gl.attachShader(p, shader(gl.FRAGMENT_SHADER, '#version 300 es\nprecision mediump float;\n' + fragment));
  gl.linkProgram(p);
  if (!gl.getProgramParameter(p, gl.LINK_STATUS)) line('link', gl.getProgramInfoLog(p));
  return p;
}
// A quad over the whole viewport, or over its left half.
var quad = gl.createVertexArray();
gl.bindVertexArray(quad);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1, -1, -1, 0, -1, -1, 1, 0, 1]),
    gl.STATIC_DRAW);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
gl.enableVertexAttribArray(0);

function renderbuffer(format, samples) {
  var rb = gl.createRenderbuffer();
  gl.bindRenderbuffer(gl.RENDERBUFFER, rb);
  if (samples) gl.renderbufferStorageMultisample(gl.RENDERBUFFER, samples, format, size, size);
  else gl.renderbufferStorage(gl.RENDERBUFFER, format, size, size);
  return rb;
}
function framebuffer(attachments) {
  var fb = gl.createFramebuffer();
  gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
  for (var point in attachments) {
    gl.framebufferRenderbuffer(gl.FRAMEBUFFER, Number(point), gl.RENDERBUFFER, attachments[point]);
  }
  return fb;
}
function pixel(x, y, format, type, view) {
  var p = view || new Uint8Array(4);
  gl.readPixels(x, y, 1, 1, format || gl.RGBA, type || gl.UNSIGNED_BYTE, p);
  return Array.prototype.join.call(p, ',');
}
function status() { return '0x' + gl.checkFramebufferStatus(gl.FRAMEBUFFER).toString(16); }

// Two outputs: red to COLOR_ATTACHMENT0, green to COLOR_ATTACHMENT1.
var two = program('layout(location = 0) out vec4 first;\nlayout(location = 1) out vec4 second;\n' +
    'void main() { first = vec4(1.0, 0.0, 0.0, 1.0); second = vec4(0.0, 1.0, 0.0, 1.0); }\n');
var c0 = renderbuffer(gl.RGBA8), c1 = renderbuffer(gl.RGBA8);
var attachments = {};
attachments[gl.COLOR_ATTACHMENT0] = c0;
attachments[gl.COLOR_ATTACHMENT1] = c1;
var mrt = framebuffer(attachments);
gl.viewport(0, 0, size, size);
gl.drawBuffers([gl.COLOR_ATTACHMENT0, gl.COLOR_ATTACHMENT1]);
gl.useProgram(two);
gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
gl.readBuffer(gl.COLOR_ATTACHMENT0);
var first = pixel(4, 4);
gl.readBuffer(gl.COLOR_ATTACHMENT1);
line('two outputs', first + ' ' + pixel(4, 4) + ' ' + status() + ' ' + error());
gl.drawBuffers([gl.COLOR_ATTACHMENT0, gl.COLOR_ATTACHMENT1, gl.COLOR_ATTACHMENT2].concat(new Array(40)));
line('more draw buffers than the limit', error());
gl.bindFramebuffer(gl.FRAMEBUFFER, null);
gl.drawBuffers([gl.BACK]);
line('BACK on the default framebuffer', error());
gl.drawBuffers([gl.COLOR_ATTACHMENT0, gl.COLOR_ATTACHMENT1]);
line('two on the default framebuffer', error());

// Integer colour buffers: cleared, then read back with RGBA_INTEGER.
framebuffer({0x8CE0: renderbuffer(gl.RGBA32I)});
gl.clearBufferiv(gl.COLOR, 0, new Int32Array([-7, 0, 70000, 1]));
line('clearBufferiv', pixel(1, 1, gl.RGBA_INTEGER, gl.INT, new Int32Array(4)) + ' ' + error());
gl.clearBufferiv(gl.COLOR, 0, [9, -9, 99, -99, 5], 1);
line('clearBufferiv from srcOffset 1', pixel(1, 1, gl.RGBA_INTEGER, gl.INT, new Int32Array(4)) + ' ' + error());
gl.clearBufferfv(gl.COLOR, 0, [1, 1, 1, 1]);
line('clearBufferfv on an integer buffer', error());
framebuffer({0x8CE0: renderbuffer(gl.RGBA32UI)});
gl.clearBufferuiv(gl.COLOR, 0, [4000000000, 1, 2, 3]);
line('clearBufferuiv', pixel(1, 1, gl.RGBA_INTEGER, gl.UNSIGNED_INT, new Uint32Array(4)) + ' ' + error());
gl.clearBufferiv(gl.COLOR, 0, new Int32Array(4));
line('clearBufferiv on an unsigned buffer', error());

// DEPTH24_STENCIL8 cleared to depth 0.5 and stencil 7: a quad nearer than 0.5 on the left half
// passes the depth test, one farther on the right fails it; both must find stencil 7.
var flat = program('uniform vec4 colour;\nout vec4 fragment;\nvoid main() { fragment = colour; }\n');
var depthStencil = renderbuffer(gl.DEPTH24_STENCIL8);
var ds = framebuffer({0x8CE0: renderbuffer(gl.RGBA8), 0x821A: depthStencil});
gl.clearBufferfv(gl.COLOR, 0, [0, 0, 1, 1]);
gl.clearBufferfi(gl.DEPTH_STENCIL, 0, 0.5, 7);
gl.enable(gl.DEPTH_TEST);
gl.enable(gl.STENCIL_TEST);
gl.stencilFunc(gl.EQUAL, 7, 0xFF);
gl.useProgram(flat);
gl.uniform4f(gl.getUniformLocation(flat, 'colour'), 0, 1, 0, 1);
gl.uniform1f(gl.getUniformLocation(flat, 'depth'), -0.5);  // window depth 0.25
gl.drawArrays(gl.TRIANGLE_STRIP, 4, 4);
gl.uniform4f(gl.getUniformLocation(flat, 'colour'), 1, 0, 0, 1);
gl.uniform1f(gl.getUniformLocation(flat, 'depth'), 0.5);  // window depth 0.75
gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
line('clearBufferfi', pixel(1, 4) + ' ' + pixel(6, 4) + ' ' + status() + ' ' + error());
gl.stencilFunc(gl.EQUAL, 6, 0xFF);
gl.uniform1f(gl.getUniformLocation(flat, 'depth'), -1);
gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
line('stencil other than 7', pixel(6, 4) + ' ' + error());
gl.disable(gl.DEPTH_TEST);
gl.disable(gl.STENCIL_TEST);
line('depth-stencil attachment', (gl.getFramebufferAttachmentParameter(gl.FRAMEBUFFER, gl.DEPTH_STENCIL_ATTACHMENT,
    gl.FRAMEBUFFER_ATTACHMENT_OBJECT_NAME) === depthStencil) + ' ' +
    (gl.getFramebufferAttachmentParameter(gl.FRAMEBUFFER, gl.STENCIL_ATTACHMENT,
        gl.FRAMEBUFFER_ATTACHMENT_OBJECT_NAME) === depthStencil) + ' ' + error());
gl.clearBufferfi(gl.DEPTH_STENCIL, 1, 1.0, 0);
gl.clearBufferfi(gl.COLOR, 0, 1.0, 0);
line('clearBufferfi refused', error());

// Float colour buffers behind their extensions.
var offered = gl.getSupportedExtensions();
framebuffer({});
function floatStorage(format) {
  var rb = renderbuffer(format);
  gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.RENDERBUFFER, rb);
  return error() + ' ' + status();
}
line('RGBA16F before the extensions', floatStorage(gl.RGBA16F) + ' ' +
    (gl.getInternalformatParameter(gl.RENDERBUFFER, gl.RGBA16F, gl.SAMPLES) === undefined) + ' ' + error());
if (offered.indexOf('EXT_color_buffer_half_float') >= 0) {
  gl.getExtension('EXT_color_buffer_half_float');
  var halfCounts = gl.getInternalformatParameter(gl.RENDERBUFFER, gl.RG16F, gl.SAMPLES);
  line('with EXT_color_buffer_half_float', 'RGBA16F ' + floatStorage(gl.RGBA16F) + ', R32F ' + floatStorage(gl.R32F) +
      ', RG16F samples ' + (halfCounts instanceof Int32Array) + ' ' + error());
} else {
  line('with EXT_color_buffer_half_float', 'not offered');
}
gl.getExtension('EXT_color_buffer_float');
line('RGBA16F with EXT_color_buffer_float', floatStorage(gl.RGBA16F));
gl.clearBufferfv(gl.COLOR, 0, new Float32Array([0.5, 2, -1, 1]));
line('cleared', pixel(1, 1, gl.RGBA, gl.FLOAT, new Float32Array(4)) + ' ' + error());
line('R32F with EXT_color_buffer_float', floatStorage(gl.R32F));

// The internal-format query.
var rgba8 = gl.getInternalformatParameter(gl.RENDERBUFFER, gl.RGBA8, gl.SAMPLES);
var rgba = gl.getInternalformatParameter(gl.RENDERBUFFER, gl.RGBA, gl.SAMPLES);
var rgba8ui = gl.getInternalformatParameter(gl.RENDERBUFFER, gl.RGBA8UI, gl.SAMPLES);
line('sample counts', (rgba8 instanceof Int32Array) + ' ' + (rgba8.length > 0) + ' ' +
    (rgba instanceof Int32Array) + ' ' + rgba.length + ' ' + (rgba8ui instanceof Int32Array) + ' ' + rgba8ui.length +
    ' ' + error());
gl.getInternalformatParameter(gl.RENDERBUFFER, gl.RGBA8, gl.RENDERBUFFER_SAMPLES);
gl.getInternalformatParameter(gl.TEXTURE_2D, gl.RGBA8, gl.SAMPLES);
gl.getInternalformatParameter(gl.RENDERBUFFER, gl.ALPHA, gl.SAMPLES);
line('internal-format refusals', error());

// The attachment query hands back the very object; a refusal gives null.
var held = renderbuffer(gl.RGBA8);
framebuffer({0x8CE0: held});
line('OBJECT_NAME', (gl.getFramebufferAttachmentParameter(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0,
    gl.FRAMEBUFFER_ATTACHMENT_OBJECT_NAME) === held) + ' ' +
    gl.getFramebufferAttachmentParameter(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT1, gl.FRAMEBUFFER_ATTACHMENT_OBJECT_NAME) +
    ' ' + gl.getFramebufferAttachmentParameter(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.FRAMEBUFFER_ATTACHMENT_RED_SIZE) +
    ' ' + error());
line('refused query', gl.getFramebufferAttachmentParameter(gl.FRAMEBUFFER, gl.BACK,
    gl.FRAMEBUFFER_ATTACHMENT_OBJECT_NAME) + ' ' + error());

// invalidateFramebuffer takes a typed array's bytes four at a time: six bytes are one value.
gl.invalidateFramebuffer(gl.FRAMEBUFFER, new Uint8Array([0xE0, 0x8C, 0, 0, 0xFF, 0xFF]));
line('invalidate COLOR_ATTACHMENT0 in six bytes', error());
gl.invalidateFramebuffer(gl.FRAMEBUFFER, new Uint8Array(6));
line('invalidate NONE in six bytes', error());
gl.invalidateFramebuffer(gl.FRAMEBUFFER, new Array(1000));
line('invalidate more attachments than there are', error());
gl.invalidateSubFramebuffer(gl.FRAMEBUFFER, [gl.COLOR_ATTACHMENT0], 0, 0, 4, 4);
line('invalidate a part', error());

// Refusals and their texts.
gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.RENDERBUFFER);
gl.drawBuffers('x');
gl.clearBufferfv(gl.COLOR, 0, 5);
gl.clearBufferiv(gl.COLOR, 0, {});
gl.clearBufferuiv(gl.COLOR, 0, null);
gl.clearBufferfv(gl.COLOR, 0, [1, 0, 0, 1], '2');
line('type refusals', error());
gl.clearBufferfv(gl.COLOR, 0, [1, 0, 0, 1], 1);
gl.blitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, 0x4001, gl.NEAREST);
gl.blitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, gl.DEPTH_BUFFER_BIT, gl.LINEAR);
gl.readBuffer(gl.BACK);
var texture = gl.createTexture();
gl.bindTexture(gl.TEXTURE_2D, texture);
gl.framebufferTextureLayer(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, texture, 0, -1);
gl.framebufferTextureLayer(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, texture, 0, 0);
gl.renderbufferStorageMultisample(gl.RENDERBUFFER, 4, gl.RGBA8UI, 16, 16);
line('refusal texts', error());

rt._exitApplication('webgl2fb done');
