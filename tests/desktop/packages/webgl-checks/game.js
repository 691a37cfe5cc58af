// A WebGL 1 game's sRGB and float uploads, uniforms, copies, attributes across frames, extension
// constants and buffer ranges, each read back:
// - EXT_sRGB's unsized formats for images, sub-images and renderbuffers;
// - OES_texture_float's LUMINANCE, ALPHA and LUMINANCE_ALPHA;
// - getUniform of an array's later elements;
// - copyTexSubImage2D and copyTexImage2D of rectangles reaching outside the read framebuffer (the
//   screen, and a framebuffer's texture): the texels from outside read 0;
// - a buffer deleted at the end of a frame leaves the attributes that used it enabled: the next
//   frame's draw is refused until a pointer gives the attribute a buffer again;
// - extension constants after the methods, read-only and not deletable;
// - negative offsets and sizes refused with INVALID_VALUE, a size no buffer can have with
//   OUT_OF_MEMORY, the buffer as it was.
// Run with --size 64x64; every check prints one line, then the game exits.
var rt = loadRuntime();
var gl = rt.createCanvas().getContext('webgl');
var W = window.innerWidth || 64;
var H = window.innerHeight || 64;

function line(text) {
  console.log('webgl-checks: ' + text + ' error ' + gl.getError());
}
function shader(type, source) {
  var s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) console.log('webgl-checks: ' + gl.getShaderInfoLog(s));
  return s;
}
function program(vertex, fragment) {
  var p = gl.createProgram();
  gl.attachShader(p, shader(gl.VERTEX_SHADER, vertex));
  gl.attachShader(p, shader(gl.FRAGMENT_SHADER, 'precision mediump float;\n' + fragment));
  gl.bindAttribLocation(p, 0, 'position');
  gl.bindAttribLocation(p, 1, 'colour');
  gl.linkProgram(p);
  if (!gl.getProgramParameter(p, gl.LINK_STATUS)) console.log('webgl-checks: ' + gl.getProgramInfoLog(p));
  return p;
}
var sampler = program('attribute vec2 position; void main() { gl_Position = vec4(position, 0.0, 1.0); }',
                      'uniform sampler2D t; void main() { gl_FragColor = texture2D(t, vec2(0.5)); }');
var triangle = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, triangle);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
gl.enableVertexAttribArray(0);

function read(x, y) {
  var p = new Uint8Array(4);
  gl.readPixels(x, y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, p);
  return Array.prototype.join.call(p, ',');
}
function sampled() {
  gl.useProgram(sampler);
  gl.drawArrays(gl.TRIANGLES, 0, 3);
  return read(W >> 1, H >> 1);
}
function texture() {
  var t = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, t);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  return t;
}
function repeated(Type, texel, count) {
  var out = new Type(texel.length * count);
  for (var i = 0; i < out.length; ++i) out[i] = texel[i % texel.length];
  return out;
}

gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);

// EXT_sRGB: 188 in sRGB is half of full light.
var srgb = gl.getExtension('EXT_sRGB');
texture();
gl.texImage2D(gl.TEXTURE_2D, 0, srgb.SRGB_ALPHA_EXT, 2, 2, 0, srgb.SRGB_ALPHA_EXT, gl.UNSIGNED_BYTE,
              repeated(Uint8Array, [255, 0, 188, 255], 4));
line('sRGB alpha ' + gl.getError() + ' ' + sampled());
texture();
gl.texImage2D(gl.TEXTURE_2D, 0, srgb.SRGB_EXT, 2, 2, 0, srgb.SRGB_EXT, gl.UNSIGNED_BYTE, null);
gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 2, 2, srgb.SRGB_EXT, gl.UNSIGNED_BYTE, repeated(Uint8Array, [188, 255, 0], 4));
line('sRGB sub-image ' + gl.getError() + ' ' + sampled());
var srgbTarget = gl.createFramebuffer();
gl.bindFramebuffer(gl.FRAMEBUFFER, srgbTarget);
var srgbStorage = gl.createRenderbuffer();
gl.bindRenderbuffer(gl.RENDERBUFFER, srgbStorage);
gl.renderbufferStorage(gl.RENDERBUFFER, srgb.SRGB8_ALPHA8_EXT, 4, 4);
gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.RENDERBUFFER, srgbStorage);
line('sRGB renderbuffer ' + (gl.checkFramebufferStatus(gl.FRAMEBUFFER) === gl.FRAMEBUFFER_COMPLETE));
gl.bindFramebuffer(gl.FRAMEBUFFER, null);

// OES_texture_float's unsized formats.
gl.getExtension('OES_texture_float');
[
  ['LUMINANCE', gl.LUMINANCE, [1]],
  ['ALPHA', gl.ALPHA, [1]],
  ['LUMINANCE_ALPHA', gl.LUMINANCE_ALPHA, [1, 0]],
].forEach(function (c) {
  texture();
  gl.texImage2D(gl.TEXTURE_2D, 0, c[1], 2, 2, 0, c[1], gl.FLOAT, repeated(Float32Array, c[2], 4));
  line('float ' + c[0] + ' ' + gl.getError() + ' ' + sampled());
});
gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);

// getUniform of an array's later elements.
var arrays = program('attribute vec2 position; void main() { gl_Position = vec4(position, 0.0, 1.0); }',
                     'uniform float u[3]; uniform vec2 w[2];\n' +
                     'void main() { gl_FragColor = vec4(u[0] + u[1] + u[2], w[0] + w[1], 1.0); }');
gl.useProgram(arrays);
gl.uniform1fv(gl.getUniformLocation(arrays, 'u'), [1, 2, 3]);
gl.uniform2fv(gl.getUniformLocation(arrays, 'w'), [4, 5, 6, 7]);
line('getUniform u[2] ' + gl.getUniform(arrays, gl.getUniformLocation(arrays, 'u[2]')) + ' u[1] ' +
     gl.getUniform(arrays, gl.getUniformLocation(arrays, 'u[1]')) + ' w[1] ' +
     Array.from(gl.getUniform(arrays, gl.getUniformLocation(arrays, 'w[1]'))));

// Copies reaching outside the read framebuffer: their texels from outside read 0.
function texels(t, size) {
  var f = gl.createFramebuffer();
  gl.bindFramebuffer(gl.FRAMEBUFFER, f);
  gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, t, 0);
  var out = [read(0, 0), read(size - 1, size - 1), read(0, size - 1), read(size - 1, 0)].join(' ');
  gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  gl.deleteFramebuffer(f);
  return out;
}
gl.clearColor(1, 0, 0, 1);
gl.clear(gl.COLOR_BUFFER_BIT);
var white = repeated(Uint8Array, [255, 255, 255, 255], 16);
var sub = texture();
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 4, 4, 0, gl.RGBA, gl.UNSIGNED_BYTE, white);
gl.copyTexSubImage2D(gl.TEXTURE_2D, 0, 0, 0, -2, -2, 4, 4);  // its lower left half outside
line('copyTexSubImage2D from the screen ' + texels(sub, 4));
var whole = texture();
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 4, 4, 0, gl.RGBA, gl.UNSIGNED_BYTE, white);
gl.copyTexImage2D(gl.TEXTURE_2D, 0, gl.RGBA, W - 2, H - 2, 4, 4, 0);  // its upper right half outside
line('copyTexImage2D from the screen ' + texels(whole, 4));
// From a framebuffer's 2x2 green texture.
var green = texture();
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 2, 2, 0, gl.RGBA, gl.UNSIGNED_BYTE, repeated(Uint8Array, [0, 255, 0, 255], 4));
var source = gl.createFramebuffer();
gl.bindFramebuffer(gl.FRAMEBUFFER, source);
gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, green, 0);
var into = texture();
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 4, 4, 0, gl.RGBA, gl.UNSIGNED_BYTE, white);
gl.bindFramebuffer(gl.FRAMEBUFFER, source);
gl.copyTexSubImage2D(gl.TEXTURE_2D, 0, 0, 0, -1, -1, 4, 4);
gl.bindFramebuffer(gl.FRAMEBUFFER, null);
var f = gl.createFramebuffer();
gl.bindFramebuffer(gl.FRAMEBUFFER, f);
gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, into, 0);
line('copyTexSubImage2D from a framebuffer ' + [read(0, 0), read(1, 1), read(2, 2), read(3, 3)].join(' '));
gl.bindFramebuffer(gl.FRAMEBUFFER, null);

// Extension constants: after the methods, read-only, not deletable.
var vao = gl.getExtension('OES_vertex_array_object');
var vaoProto = Object.getPrototypeOf(vao);
var constant = Object.getOwnPropertyDescriptor(vaoProto, 'VERTEX_ARRAY_BINDING_OES');
vao.VERTEX_ARRAY_BINDING_OES = 1;
var deleted = delete vaoProto.VERTEX_ARRAY_BINDING_OES;
line('OES_vertex_array_object ' + Object.getOwnPropertyNames(vaoProto).join(',') + ' value ' +
     vao.VERTEX_ARRAY_BINDING_OES + ' getter ' + typeof constant.get + ' setter ' + typeof constant.set +
     ' configurable ' + constant.configurable + ' deleted ' + deleted);
line('ANGLE_instanced_arrays ' + Object.getOwnPropertyNames(Object.getPrototypeOf(gl.getExtension('ANGLE_instanced_arrays'))).join(','));
line('EXT_sRGB ' + Object.getOwnPropertyNames(Object.getPrototypeOf(srgb)).join(','));

// Negative offsets and sizes: the buffer as it was.
var b = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, b);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([1, 2]), gl.STATIC_DRAW);
[
  ['bufferData size -1', function () { gl.bufferData(gl.ARRAY_BUFFER, -1, gl.STATIC_DRAW); }],
  ['bufferSubData offset -2', function () { gl.bufferSubData(gl.ARRAY_BUFFER, -2, new Uint8Array(4)); }],
  ['bufferData 1e20', function () { gl.bufferData(gl.ARRAY_BUFFER, 1e20, gl.STATIC_DRAW); }],
].forEach(function (c) {
  c[1]();
  line(c[0] + ' ' + gl.getError() + ' size ' + gl.getBufferParameter(gl.ARRAY_BUFFER, gl.BUFFER_SIZE));
});

// Attributes across frames: a colour attribute whose buffer is deleted at the end of a frame.
var painted = program('attribute vec2 position; attribute vec4 colour; varying vec4 c;\n' +
                      'void main() { c = colour; gl_Position = vec4(position, 0.0, 1.0); }',
                      'varying vec4 c; void main() { gl_FragColor = c; }');
function colours(rgba) {
  var buffer = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, repeated(Float32Array, rgba, 3), gl.STATIC_DRAW);
  gl.vertexAttribPointer(1, 4, gl.FLOAT, false, 0, 0);
  return buffer;
}
function draw() {
  gl.clearColor(0, 0, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.useProgram(painted);
  gl.drawArrays(gl.TRIANGLES, 0, 3);
  return read(W >> 1, H >> 1);
}
var frame = 0;
function tick() {
  ++frame;
  if (frame === 1) {
    gl.bindBuffer(gl.ARRAY_BUFFER, triangle);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    var buffer = colours([0, 0, 1, 1]);
    gl.enableVertexAttribArray(1);
    line('frame 1 drawn ' + draw());
    gl.deleteBuffer(buffer);  // deleted when the next frame begins
  } else if (frame === 2) {
    var enabled = gl.getVertexAttrib(1, gl.VERTEX_ATTRIB_ARRAY_ENABLED);
    var bound = gl.getVertexAttrib(1, gl.VERTEX_ATTRIB_ARRAY_BUFFER_BINDING);
    draw();
    line('frame 2 enabled ' + enabled + ' buffer ' + bound + ' draw refused ' + gl.getError());
    colours([0, 1, 0, 1]);
    line('frame 2 with a new buffer ' + draw());
    rt._exitApplication('webgl-checks done');
    return;
  }
  requestAnimationFrame(tick);
}
requestAnimationFrame(tick);
