// A multisampled renderbuffer resolved by a blit. The sample count is the largest that
// getInternalformatParameter offers for RGBA8; a red triangle on a clearBufferfv blue is drawn
// into the multisampled framebuffer, blitted into a single-sample one and read back: the
// triangle, the clear colour and, along the triangle's long edge, pixels of both. Every
// animation frame then draws the triangle again and blits the resolved picture, scaled, onto
// the screen (the blit alone is the frame's drawing).
//   ./vantri run examples/multisample --frames 2 --screenshot multisample.png
var rt = loadRuntime();
var gl = rt.createCanvas().getContext('webgl2');
var w = window.innerWidth || 1280;
var h = window.innerHeight || 720;
var size = 64;

function log(text) { console.log('multisample: ' + text); }

function shader(type, source) {
  var s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) log(gl.getShaderInfoLog(s));
  return s;
}

var program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER,
    '#version 300 es\n' +
    'layout(location = 0) in vec2 corner;\n' +
    'void main() { gl_Position = vec4(corner, 0.0, 1.0); }\n'));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
    '#version 300 es\n' +
    'precision mediump float;\n' +
    'out vec4 fragment;\n' +
    'void main() { fragment = vec4(1.0, 0.0, 0.0, 1.0); }\n'));
gl.linkProgram(program);

// The lower left half of the picture: its long edge runs from the lower right corner to the
// upper left one, through the middle of the pixels where x + y is size - 1.
var triangle = gl.createVertexArray();
gl.bindVertexArray(triangle);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1]), gl.STATIC_DRAW);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
gl.enableVertexAttribArray(0);
gl.bindVertexArray(null);

// The sample counts, largest first.
var counts = gl.getInternalformatParameter(gl.RENDERBUFFER, gl.RGBA8, gl.SAMPLES);
var samples = counts.length > 0 ? counts[0] : 0;
log('sample counts ' + (counts instanceof Int32Array) + ' ' + (counts.length > 0) + ' ' +
    Array.prototype.every.call(counts, function (c, i) { return c > 0 && (i === 0 || c < counts[i - 1]); }));

function framebufferOf(renderbufferSamples) {
  var rb = gl.createRenderbuffer();
  gl.bindRenderbuffer(gl.RENDERBUFFER, rb);
  gl.renderbufferStorageMultisample(gl.RENDERBUFFER, renderbufferSamples, gl.RGBA8, size, size);
  var fb = gl.createFramebuffer();
  gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
  gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.RENDERBUFFER, rb);
  return {framebuffer: fb, renderbuffer: rb};
}

var multi = framebufferOf(samples);
log('RENDERBUFFER_SAMPLES is the count ' + (gl.getRenderbufferParameter(gl.RENDERBUFFER, gl.RENDERBUFFER_SAMPLES) === samples) +
    ', complete ' + (gl.checkFramebufferStatus(gl.FRAMEBUFFER) === gl.FRAMEBUFFER_COMPLETE));
var single = framebufferOf(0);
log('single-sample RENDERBUFFER_SAMPLES ' + gl.getRenderbufferParameter(gl.RENDERBUFFER, gl.RENDERBUFFER_SAMPLES));

function drawMultisampled() {
  gl.bindFramebuffer(gl.FRAMEBUFFER, multi.framebuffer);
  gl.viewport(0, 0, size, size);
  gl.clearBufferfv(gl.COLOR, 0, new Float32Array([0, 0, 1, 1]));
  gl.useProgram(program);
  gl.bindVertexArray(triangle);
  gl.drawArrays(gl.TRIANGLES, 0, 3);
  gl.bindVertexArray(null);
}

function resolve() {
  gl.bindFramebuffer(gl.READ_FRAMEBUFFER, multi.framebuffer);
  gl.bindFramebuffer(gl.DRAW_FRAMEBUFFER, single.framebuffer);
  gl.blitFramebuffer(0, 0, size, size, 0, 0, size, size, gl.COLOR_BUFFER_BIT, gl.NEAREST);
}

function pixel(x, y) {
  var p = new Uint8Array(4);
  gl.readPixels(x, y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, p);
  return p;
}

drawMultisampled();
// A resolve refused: the destination may not be multisampled.
gl.bindFramebuffer(gl.READ_FRAMEBUFFER, single.framebuffer);
gl.bindFramebuffer(gl.DRAW_FRAMEBUFFER, multi.framebuffer);
gl.blitFramebuffer(0, 0, size, size, 0, 0, size, size, gl.COLOR_BUFFER_BIT, gl.NEAREST);
log('blit into the multisampled framebuffer ' + gl.getError());
resolve();
log('resolved ' + gl.getError());

gl.bindFramebuffer(gl.READ_FRAMEBUFFER, single.framebuffer);
log('inside ' + pixel(8, 8).join(',') + ', outside ' + pixel(size - 8, size - 8).join(','));
var blended = 0;
for (var x = 0; x < size; ++x) {
  var p = pixel(x, size - 1 - x);
  if (p[0] > 0 && p[2] > 0 && p[0] + p[2] >= 250 && p[0] + p[2] <= 260) ++blended;
}
log('blended pixels along the edge ' + (blended === size ? 'all' : blended) + ' (one: ' + pixel(size >> 1, (size >> 1) - 1).join(',') + ')');

// Each frame: the triangle again, resolved, and the resolved picture blitted onto the screen.
var frame = 0;
function tick() {
  drawMultisampled();
  resolve();
  gl.bindFramebuffer(gl.READ_FRAMEBUFFER, single.framebuffer);
  gl.bindFramebuffer(gl.DRAW_FRAMEBUFFER, null);
  gl.blitFramebuffer(0, 0, size, size, 0, 0, w, h, gl.COLOR_BUFFER_BIT, gl.LINEAR);
  if (frame++ === 0) log('frame blit ' + gl.getError() + ' ' + w + 'x' + h);
  requestAnimationFrame(tick);
}
requestAnimationFrame(tick);
