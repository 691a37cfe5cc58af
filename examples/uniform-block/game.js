// A quad coloured by a uniform block: the block's colour and scale live in a UNIFORM_BUFFER bound
// to binding point 1 (bindBufferBase) and tied to the program's block by uniformBlockBinding.
// Every animation frame draws the quad and prints the colour readPixels finds at its centre and
// outside it; then a bufferSubData writes the next colour of the cycle into the buffer, so the
// next frame reads it.
//   ./vantri run examples/uniform-block --frames 4 --screenshot block.png
var rt = loadRuntime();
var gl = rt.createCanvas().getContext('webgl2');
var w = window.innerWidth || 1280;
var h = window.innerHeight || 720;

function shader(type, source) {
  var s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) console.log('block: ' + gl.getShaderInfoLog(s));
  return s;
}

var block = 'layout(std140) uniform Paint { vec4 colour; float scale; };\n';
var program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER,
    '#version 300 es\n' + block +
    'layout(location = 0) in vec2 corner;\n' +
    'void main() { gl_Position = vec4(corner * scale, 0.0, 1.0); }\n'));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
    '#version 300 es\nprecision mediump float;\n' + block +
    'out vec4 fragment;\n' +
    'void main() { fragment = colour; }\n'));
gl.linkProgram(program);
if (!gl.getProgramParameter(program, gl.LINK_STATUS)) console.log('block: ' + gl.getProgramInfoLog(program));

// The block's layout as the program reports it.
var index = gl.getUniformBlockIndex(program, 'Paint');
var size = gl.getActiveUniformBlockParameter(program, index, gl.UNIFORM_BLOCK_DATA_SIZE);
var members = gl.getActiveUniformBlockParameter(program, index, gl.UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES);
var offsets = gl.getActiveUniforms(program, members, gl.UNIFORM_OFFSET);
var names = [];
for (var i = 0; i < members.length; ++i) names.push(gl.getActiveUniform(program, members[i]).name + '@' + offsets[i]);
console.log('block: ' + gl.getActiveUniformBlockName(program, index) + ' ' + size + ' bytes, ' + names.sort().join(' '));

// The buffer behind binding point 1: red at half size first.
var ubo = gl.createBuffer();
gl.bindBuffer(gl.UNIFORM_BUFFER, ubo);
gl.bufferData(gl.UNIFORM_BUFFER, size, gl.DYNAMIC_DRAW);
gl.bufferSubData(gl.UNIFORM_BUFFER, 0, new Float32Array([1, 0, 0, 1, 0.5]));
gl.bindBufferBase(gl.UNIFORM_BUFFER, 1, ubo);
gl.uniformBlockBinding(program, index, 1);
console.log('block: binding ' + gl.getActiveUniformBlockParameter(program, index, gl.UNIFORM_BLOCK_BINDING) +
    ' buffer ' + (gl.getIndexedParameter(gl.UNIFORM_BUFFER_BINDING, 1) === ubo));

var quad = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, quad);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
gl.enableVertexAttribArray(0);

function pixel(x, y) {
  var p = new Uint8Array(4);
  gl.readPixels(x, y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, p);
  return Array.prototype.join.call(p, ',');
}

var cycle = [[0, 1, 0, 1], [0, 0, 1, 1], [1, 0, 0, 1]];
var frame = 0;
function tick() {
  gl.clearColor(0.2, 0.2, 0.2, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.useProgram(program);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  console.log('block: frame ' + frame + ' centre ' + pixel(w >> 1, h >> 1) + ' outside ' + pixel(2, 2) +
      ' error ' + gl.getError());
  // The next frame's colour, written into the bound buffer.
  gl.bindBuffer(gl.UNIFORM_BUFFER, ubo);
  gl.bufferSubData(gl.UNIFORM_BUFFER, 0, new Float32Array(cycle[frame % cycle.length]));
  ++frame;
  requestAnimationFrame(tick);
}
requestAnimationFrame(tick);
