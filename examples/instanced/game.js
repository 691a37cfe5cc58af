// Four quads drawn with WebGL 2 from vertex arrays: one quad of corners recorded with a
// per-instance offset (divisor 1) and a per-instance integer colour (vertexAttribIPointer), drawn
// four times by drawArraysInstanced and by drawElementsInstanced, and a second vertex array of
// the four quads laid out vertex by vertex, drawn by drawRangeElements. The first draw happens
// while the game loads, outside any animation frame, and begins a frame of its own; animation
// frames start half a second later and clear to a lighter grey. Each draw prints what
// readPixels finds at the four quads and between them; one pixel also goes through a
// PIXEL_PACK_BUFFER and getBufferSubData.
//   ./vantri run examples/instanced --frames 4 --screenshot instanced.png
var rt = loadRuntime();
var gl = rt.createCanvas().getContext('webgl2');
var w = window.innerWidth || 1280;
var h = window.innerHeight || 720;

function shader(type, source) {
  var s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) console.log('instanced: ' + gl.getShaderInfoLog(s));
  return s;
}

var program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER,
    '#version 300 es\n' +
    'layout(location = 0) in vec2 corner;\n' +
    'layout(location = 1) in vec2 offset;\n' +
    'layout(location = 2) in uvec4 colour;\n' +
    'flat out uvec4 v_colour;\n' +
    'void main() { v_colour = colour; gl_Position = vec4(corner + offset, 0.0, 1.0); }\n'));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
    '#version 300 es\n' +
    'precision mediump float;\n' +
    'flat in uvec4 v_colour;\n' +
    'out vec4 fragment;\n' +
    'void main() { fragment = vec4(v_colour) / 255.0; }\n'));
gl.linkProgram(program);
if (!gl.getProgramParameter(program, gl.LINK_STATUS)) console.log('instanced: ' + gl.getProgramInfoLog(program));

var centres = [-0.75, -0.25, 0.25, 0.75];
var colours = [255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255];
var half = 0.15;

function buffer(target, data) {
  var b = gl.createBuffer();
  gl.bindBuffer(target, b);
  gl.bufferData(target, data, gl.STATIC_DRAW);
  return b;
}

// The instanced vertex array: four corners (a strip), an offset and a colour per instance, and
// the two triangles of the quad as indices.
var instanced = gl.createVertexArray();
gl.bindVertexArray(instanced);
buffer(gl.ARRAY_BUFFER, new Float32Array([-half, -half, half, -half, -half, half, half, half]));
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
gl.enableVertexAttribArray(0);
var offsets = [];
for (var i = 0; i < 4; ++i) offsets.push(centres[i], 0);
buffer(gl.ARRAY_BUFFER, new Float32Array(offsets));
gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 0, 0);
gl.vertexAttribDivisor(1, 1);
gl.enableVertexAttribArray(1);
buffer(gl.ARRAY_BUFFER, new Uint8Array(colours));
gl.vertexAttribIPointer(2, 4, gl.UNSIGNED_BYTE, 0, 0);
gl.vertexAttribDivisor(2, 1);
gl.enableVertexAttribArray(2);
buffer(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array([0, 1, 2, 2, 1, 3]));

// The same four quads vertex by vertex: sixteen corners and colours, twenty-four indices.
var flat = gl.createVertexArray();
gl.bindVertexArray(flat);
var corners = [], vertexColours = [], indices = [];
for (var q = 0; q < 4; ++q) {
  var x = centres[q];
  corners.push(x - half, -half, x + half, -half, x - half, half, x + half, half);
  for (var k = 0; k < 4; ++k) vertexColours.push(colours[4 * q], colours[4 * q + 1], colours[4 * q + 2], colours[4 * q + 3]);
  indices.push(4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 2, 4 * q + 1, 4 * q + 3);
}
buffer(gl.ARRAY_BUFFER, new Float32Array(corners));
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
gl.enableVertexAttribArray(0);
buffer(gl.ARRAY_BUFFER, new Uint8Array(vertexColours));
gl.vertexAttribIPointer(2, 4, gl.UNSIGNED_BYTE, 0, 0);
gl.enableVertexAttribArray(2);
buffer(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array(indices));
gl.vertexAttrib2f(1, 0, 0);  // no offset: attribute 1 stays disabled here
gl.bindVertexArray(null);

function pixel(x, y) {
  var p = new Uint8Array(4);
  gl.readPixels(x, y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, p);
  return Array.prototype.join.call(p, ',');
}

// The pixel through a PIXEL_PACK_BUFFER: readPixels at byte 4 of the buffer, read back by
// getBufferSubData.
var pack = gl.createBuffer();
function packedPixel(x, y) {
  gl.bindBuffer(gl.PIXEL_PACK_BUFFER, pack);
  gl.bufferData(gl.PIXEL_PACK_BUFFER, 8, gl.STREAM_READ);
  gl.readPixels(x, y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, 4);
  var out = new Uint8Array(4);
  gl.getBufferSubData(gl.PIXEL_PACK_BUFFER, 4, out);
  gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
  return Array.prototype.join.call(out, ',');
}

function report(how) {
  var y = h >> 1;
  var seen = [];
  for (var q = 0; q < 4; ++q) seen.push(pixel(Math.round((centres[q] + 1) / 2 * w), y));
  console.log('instanced: ' + how + ' ' + seen.join(' ') + ' between ' + pixel(w >> 2, y) +
      ' error ' + gl.getError());
}

// The load's draw clears to a darker grey than the animation frames' draws.
function draw(how, grey) {
  gl.clearColor(grey, grey, grey, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.useProgram(program);
  if (how === 'drawRangeElements') {
    gl.bindVertexArray(flat);
    gl.drawRangeElements(gl.TRIANGLES, 0, 15, 24, gl.UNSIGNED_SHORT, 0);
  } else {
    gl.bindVertexArray(instanced);
    if (how === 'drawArraysInstanced') gl.drawArraysInstanced(gl.TRIANGLE_STRIP, 0, 4, 4);
    else gl.drawElementsInstanced(gl.TRIANGLES, 6, gl.UNSIGNED_SHORT, 0, 4);
  }
  report(how);
}

console.log('instanced: ' + gl.getParameter(gl.VERSION) + ', ' + gl.getParameter(gl.SHADING_LANGUAGE_VERSION));
draw('drawArraysInstanced', 0.2);  // while loading: this draw begins the first frame
console.log('instanced: VERTEX_ARRAY_BINDING is the bound vertex array ' +
    (gl.getParameter(gl.VERTEX_ARRAY_BINDING) === instanced));
console.log('instanced: through PIXEL_PACK_BUFFER ' + packedPixel(Math.round((centres[1] + 1) / 2 * w), h >> 1));

var order = ['drawElementsInstanced', 'drawRangeElements', 'drawArraysInstanced'];
var frame = 0;
function tick() {
  draw(order[frame % order.length], 0.4);
  ++frame;
  requestAnimationFrame(tick);
}
setTimeout(function () { requestAnimationFrame(tick); }, 500);
