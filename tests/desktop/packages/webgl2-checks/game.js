// A WebGL 2 game's uploads, uniforms and ranges, each read back:
// - texImage2D and texSubImage2D with nine arguments, texImage3D with ten and texSubImage3D with
//   eleven (no srcOffset), and a PIXEL_UNPACK_BUFFER offset in the nine-argument form;
// - array data of the packed, half-float, signed and integer formats, handed to GL as it is,
//   each sampled onto the screen and read back with readPixels; a conversion no converter makes
//   (flip-Y of RGB565) is refused with INVALID_OPERATION;
// - getUniform of an array's later elements;
// - negative offsets and sizes refused with INVALID_VALUE, the buffer left as it was, and a size
//   no buffer can have refused at once with OUT_OF_MEMORY;
// - the methods both context classes share are one function each.
// Run with --size 64x64; every check prints one line, then the game exits.
var rt = loadRuntime();
var gl = rt.createCanvas().getContext('webgl2');
var W = window.innerWidth || 64;
var H = window.innerHeight || 64;

function line(text) {
  console.log('webgl2-checks: ' + text + ' error ' + gl.getError());
}
function shader(type, source) {
  var s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) console.log('webgl2-checks: ' + gl.getShaderInfoLog(s));
  return s;
}
function program(fragment) {
  var p = gl.createProgram();
  gl.attachShader(p, shader(gl.VERTEX_SHADER, '#version 300 es\nlayout(location = 0) in vec2 position;\n' +
                                                  'void main() { gl_Position = vec4(position, 0.0, 1.0); }\n'));
  gl.attachShader(p, shader(gl.FRAGMENT_SHADER, '#version 300 es\nprecision highp float;\n' + fragment));
  gl.linkProgram(p);
  if (!gl.getProgramParameter(p, gl.LINK_STATUS)) console.log('webgl2-checks: ' + gl.getProgramInfoLog(p));
  return p;
}
// One texel sampled at the centre of the texture: floats as they are, integers over 255.
var samplers = {
  float: program('uniform highp sampler2D t;\nout vec4 colour;\nvoid main() { colour = texture(t, vec2(0.5)); }\n'),
  uint: program('uniform highp usampler2D t;\nout vec4 colour;\n' +
                'void main() { colour = vec4(texture(t, vec2(0.5))) / 255.0; }\n'),
  int: program('uniform highp isampler2D t;\nout vec4 colour;\n' +
               'void main() { colour = vec4(texture(t, vec2(0.5))) / 255.0; }\n'),
  layer: program('uniform highp sampler2DArray t;\nout vec4 colour;\n' +
                 'void main() { colour = texture(t, vec3(0.5, 0.5, 1.0)); }\n'),
};
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
gl.enableVertexAttribArray(0);

function centre() {
  var p = new Uint8Array(4);
  gl.readPixels(W >> 1, H >> 1, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, p);
  return Array.prototype.join.call(p, ',');
}
function sampled(kind) {
  gl.useProgram(samplers[kind]);
  gl.clearColor(0.2, 0.2, 0.2, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.drawArrays(gl.TRIANGLES, 0, 3);
  return centre();
}
function texture(target) {
  var t = gl.createTexture();
  gl.bindTexture(target, t);
  gl.texParameteri(target, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
  gl.texParameteri(target, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
  return t;
}
// `texel` repeated over `count` texels, in an array of the given type.
function repeated(Type, texel, count) {
  var out = new Type(texel.length * count);
  for (var i = 0; i < out.length; ++i) out[i] = texel[i % texel.length];
  return out;
}
gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);

// Array uploads in the nine-argument form: 2x2 texels, each the same.
var ONE = 0x3C00;  // 1.0 as a half float
[
  ['RGB565', gl.RGB565, gl.RGB, gl.UNSIGNED_SHORT_5_6_5, Uint16Array, [0xF800], 'float'],
  ['RGBA4', gl.RGBA4, gl.RGBA, gl.UNSIGNED_SHORT_4_4_4_4, Uint16Array, [0x0F0F], 'float'],
  ['RGB5_A1', gl.RGB5_A1, gl.RGBA, gl.UNSIGNED_SHORT_5_5_5_1, Uint16Array, [0x003F], 'float'],
  ['R16F', gl.R16F, gl.RED, gl.HALF_FLOAT, Uint16Array, [ONE], 'float'],
  ['RG16F', gl.RG16F, gl.RG, gl.HALF_FLOAT, Uint16Array, [0, ONE], 'float'],
  ['RGB16F', gl.RGB16F, gl.RGB, gl.HALF_FLOAT, Uint16Array, [0, 0, ONE], 'float'],
  ['RGBA16F', gl.RGBA16F, gl.RGBA, gl.HALF_FLOAT, Uint16Array, [ONE, 0, ONE, ONE], 'float'],
  ['RGBA8_SNORM', gl.RGBA8_SNORM, gl.RGBA, gl.BYTE, Int8Array, [127, -128, 127, 127], 'float'],
  ['R8UI', gl.R8UI, gl.RED_INTEGER, gl.UNSIGNED_BYTE, Uint8Array, [200], 'uint'],
  ['RGBA8UI', gl.RGBA8UI, gl.RGBA_INTEGER, gl.UNSIGNED_BYTE, Uint8Array, [10, 20, 30, 40], 'uint'],
  ['R16UI', gl.R16UI, gl.RED_INTEGER, gl.UNSIGNED_SHORT, Uint16Array, [77], 'uint'],
  ['RGBA32I', gl.RGBA32I, gl.RGBA_INTEGER, gl.INT, Int32Array, [-5, 50, 100, 255], 'int'],
].forEach(function (c) {
  texture(gl.TEXTURE_2D);
  gl.texImage2D(gl.TEXTURE_2D, 0, c[1], 2, 2, 0, c[2], c[3], repeated(c[4], c[5], 4));
  line('upload ' + c[0] + ' ' + sampled(c[6]));
});

// texSubImage2D with nine arguments into immutable storage.
texture(gl.TEXTURE_2D);
gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, 2, 2);
gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 2, 2, gl.RGBA, gl.UNSIGNED_BYTE, repeated(Uint8Array, [0, 255, 0, 255], 4));
line('texSubImage2D ' + sampled('float'));
// The nine-argument form with an offset into a PIXEL_UNPACK_BUFFER.
var unpack = gl.createBuffer();
gl.bindBuffer(gl.PIXEL_UNPACK_BUFFER, unpack);
gl.bufferData(gl.PIXEL_UNPACK_BUFFER, new Uint8Array([9, 9, 9, 9, 255, 0, 255, 255]), gl.STATIC_DRAW);
texture(gl.TEXTURE_2D);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, 4);
gl.bindBuffer(gl.PIXEL_UNPACK_BUFFER, null);
line('unpack buffer offset ' + sampled('float'));
// texImage3D with ten arguments, then texSubImage3D with eleven into its second layer.
texture(gl.TEXTURE_2D_ARRAY);
var twoLayers = new Uint8Array(32);
twoLayers.set(repeated(Uint8Array, [255, 0, 0, 255], 4), 0);
twoLayers.set(repeated(Uint8Array, [0, 0, 255, 255], 4), 16);
gl.texImage3D(gl.TEXTURE_2D_ARRAY, 0, gl.RGBA8, 2, 2, 2, 0, gl.RGBA, gl.UNSIGNED_BYTE, twoLayers);
var layerOne = sampled('layer');
gl.texSubImage3D(gl.TEXTURE_2D_ARRAY, 0, 0, 0, 1, 2, 2, 1, gl.RGBA, gl.UNSIGNED_BYTE,
                 repeated(Uint8Array, [0, 255, 0, 255], 4));
line('texImage3D ' + layerOne + ' texSubImage3D ' + sampled('layer'));

// A conversion no converter makes: flip-Y of RGB565 is refused.
texture(gl.TEXTURE_2D);
gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, true);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB565, 2, 2, 0, gl.RGB, gl.UNSIGNED_SHORT_5_6_5, repeated(Uint16Array, [0xF800], 4));
line('flipped RGB565 refused ' + gl.getError());
gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);

// getUniform of an array's later elements.
var arrays = program('uniform float u[3];\nuniform vec2 w[2];\nout vec4 colour;\n' +
                     'void main() { colour = vec4(u[0] + u[1] + u[2], w[0] + w[1], 1.0); }\n');
gl.useProgram(arrays);
gl.uniform1fv(gl.getUniformLocation(arrays, 'u'), [1, 2, 3]);
gl.uniform2fv(gl.getUniformLocation(arrays, 'w'), [4, 5, 6, 7]);
line('getUniform u[2] ' + gl.getUniform(arrays, gl.getUniformLocation(arrays, 'u[2]')) + ' u[0] ' +
     gl.getUniform(arrays, gl.getUniformLocation(arrays, 'u')) + ' w[1] ' +
     Array.from(gl.getUniform(arrays, gl.getUniformLocation(arrays, 'w[1]'))));

// Negative offsets and sizes: INVALID_VALUE, and the buffer as it was.
var b = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, b);
gl.bufferData(gl.ARRAY_BUFFER, new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8]), gl.STATIC_DRAW);
function contents() {
  var out = new Uint8Array(gl.getBufferParameter(gl.ARRAY_BUFFER, gl.BUFFER_SIZE));
  gl.getBufferSubData(gl.ARRAY_BUFFER, 0, out);
  return Array.prototype.join.call(out, ',');
}
var refused = [];
function attempt(name, f) {
  f();
  refused.push(name + ' ' + gl.getError() + ' [' + contents() + ']');
}
attempt('bufferData size -1', function () { gl.bufferData(gl.ARRAY_BUFFER, -1, gl.STATIC_DRAW); });
attempt('bufferSubData offset -2', function () { gl.bufferSubData(gl.ARRAY_BUFFER, -2, new Uint8Array([9, 9])); });
attempt('bufferSubData srcOffset -4',
        function () { gl.bufferSubData(gl.ARRAY_BUFFER, 0, new Uint8Array([9, 9, 9, 9, 9, 9]), -4); });
attempt('bufferData 1e20', function () { gl.bufferData(gl.ARRAY_BUFFER, 1e20, gl.STATIC_DRAW); });
refused.forEach(function (r) { line(r); });
var into = new Uint8Array([7, 7, 7, 7, 7, 7, 7, 7]);
gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, into, -4);
line('readPixels dstOffset -4 ' + gl.getError() + ' [' + Array.prototype.join.call(into, ',') + ']');
var ub = gl.createBuffer();
gl.bindBuffer(gl.UNIFORM_BUFFER, ub);
gl.bufferData(gl.UNIFORM_BUFFER, 1024, gl.DYNAMIC_DRAW);
gl.bindBufferRange(gl.UNIFORM_BUFFER, 0, ub, -256, 16);
line('bindBufferRange offset -256 ' + gl.getError() + ' ' + gl.getIndexedParameter(gl.UNIFORM_BUFFER_BINDING, 0));

// One function per shared method, on both prototypes.
var one = WebGLRenderingContext.prototype, two = WebGL2RenderingContext.prototype;
var shared = Object.getOwnPropertyNames(one).filter(function (n) {
  return typeof one[n] === 'function' && n !== 'constructor' && one[n] === two[n];
});
line('shared ' + shared.length + ' activeTexture ' + (one.activeTexture === two.activeTexture) + ' bindBuffer ' +
     (one.bindBuffer === two.bindBuffer) + ' own place ' + (Object.getOwnPropertyNames(two).indexOf('activeTexture') <
                                                            Object.getOwnPropertyNames(two).indexOf('drawArraysInstanced')));
rt._exitApplication('webgl2-checks done');
