// The WebGL context's queries and extensions in a game: the context's strings and attributes,
// every offered extension by getExtension (cached, in any letter case, of its own class and
// kept off the global object), a vertex-array object bound and read back, the ASTC formats and
// profiles, instanced draws refused and made, and a context of the other kind refused. It clears the
// screen green, and in the next frame asks to exit with its results as the reason.
var rt = loadRuntime();
var canvas = rt.createCanvas();
var gl = canvas.getContext('webgl');
var out = [];
var global = this;

out.push('class:' + (gl instanceof WebGLRenderingContext) + ',' + (gl === canvas.getContext('webgl')));
out.push('webgl2:' + canvas.getContext('webgl2'));
out.push('strings:' + gl.getParameter(gl.VERSION) + '|' + gl.getParameter(gl.SHADING_LANGUAGE_VERSION) + '|' +
         JSON.stringify(gl.getParameter(gl.VENDOR)) + '|' + (gl.getParameter(gl.RENDERER).length > 0));
out.push('attributes:' + JSON.stringify(gl.getContextAttributes()));

// Nothing enabled yet: the gated names answer null.
out.push('before:' + gl.getParameter(gl.COMPRESSED_TEXTURE_FORMATS) + ',' + gl.getParameter(0x84FF));

var astc = gl.getExtension('webgl_COMPRESSED_texture_ASTC');
var formats = gl.getParameter(gl.COMPRESSED_TEXTURE_FORMATS);
out.push('astc:' + astc.getSupportedProfiles().join() + ',' + (formats instanceof Uint32Array) + ',' +
         formats.length + ',' + formats[0].toString(16) + ',' + formats[27].toString(16));

var names = gl.getSupportedExtensions();
var bad = names.filter(function (n) {
  var e = gl.getExtension(n);
  return e === null || e !== gl.getExtension(n.toUpperCase()) || e !== gl.getExtension(n.toLowerCase()) ||
         Object.getPrototypeOf(e).constructor.name !== n || n in global;
});
out.push('offered:' + (names.length > 0) + ',' + (names !== gl.getSupportedExtensions()) + ',bad=' + bad.join());
out.push('none:' + gl.getExtension('WEBGL_draw_buffers') + ',' + gl.getExtension('') + ',' + gl.getExtension(7));

var vao = gl.getExtension('OES_vertex_array_object');
var a = vao.createVertexArrayOES();
vao.bindVertexArrayOES(a);
var bound = gl.getParameter(vao.VERTEX_ARRAY_BINDING_OES) === a && vao.isVertexArrayOES(a);
vao.bindVertexArrayOES(null);
vao.VERTEX_ARRAY_BINDING_OES = 1;
out.push('vao:' + bound + ',' + gl.getParameter(0x85B5) + ',' + vao.VERTEX_ARRAY_BINDING_OES + ',' +
         (a instanceof WebGLObject));

// Instanced draws: refused without a program, then with one in use a refused count records its
// error, and a draw made outside an animation frame begins a frame (the probe counts them).
var angle = gl.getExtension('ANGLE_instanced_arrays');
angle.drawArraysInstancedANGLE(0, 0, 1, 2);
var noProgram = gl.getError();
function shader(type, source) {
  var s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  return s;
}
var program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER, 'void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }'));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER, 'void main() { gl_FragColor = vec4(1.0); }'));
gl.linkProgram(program);
gl.useProgram(program);
angle.drawArraysInstancedANGLE(0, 0, 1, -1);
var refused = gl.getError();
// Frames begun, as the test build's probe counts them (none counted without it).
function begun() { return typeof __probeFrames === 'function' ? +__probeFrames().split(',')[0] : 0; }
var before = begun();
angle.drawArraysInstancedANGLE(0, 0, 1, 2);
out.push('instanced:' + noProgram + ',' + refused + ',' + gl.getError() + ',' + (begun() - before) + ',' +
         (gl.getParameter(gl.CURRENT_PROGRAM) === program));

requestAnimationFrame(function () {
  gl.clearColor(0, 1, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  requestAnimationFrame(function () {
    rt._exitApplication(out.join(' '));
  });
});
