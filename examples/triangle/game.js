// Draws one red triangle on blue with WebGL in every animation frame: with drawArrays in the
// even frames and with drawElements over an index buffer in the odd ones. For the first two
// frames it prints what readPixels finds at the centre of the screen and in a corner.
//   ./vantri run examples/triangle --frames 60 --screenshot triangle.png
var rt = loadRuntime();
var gl = rt.createCanvas().getContext('webgl');

function shader(type, source) {
  var s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) console.log('triangle: ' + gl.getShaderInfoLog(s));
  return s;
}

var program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER,
    'attribute vec2 position;\n' +
    'void main() { gl_Position = vec4(position, 0.0, 1.0); }\n'));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
    'precision mediump float;\n' +
    'uniform vec4 color;\n' +
    'void main() { gl_FragColor = color; }\n'));
gl.bindAttribLocation(program, 0, 'position');
gl.linkProgram(program);
if (!gl.getProgramParameter(program, gl.LINK_STATUS)) console.log('triangle: ' + gl.getProgramInfoLog(program));
var color = gl.getUniformLocation(program, 'color');

gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-0.8, -0.8, 0.8, -0.8, 0.0, 0.8]), gl.STATIC_DRAW);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
gl.enableVertexAttribArray(0);
gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array([0, 1, 2]), gl.STATIC_DRAW);

function pixel(x, y) {
  var p = new Uint8Array(4);
  gl.readPixels(x, y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, p);
  return Array.prototype.join.call(p, ',');
}

var frame = 0;
function draw() {
  gl.clearColor(0, 0, 1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.useProgram(program);
  gl.uniform4f(color, 1, 0, 0, 1);
  var how = frame % 2 === 0 ? 'drawArrays' : 'drawElements';
  if (how === 'drawArrays') {
    gl.drawArrays(gl.TRIANGLES, 0, 3);
  } else {
    gl.drawElements(gl.TRIANGLES, 3, gl.UNSIGNED_SHORT, 0);
  }
  if (frame < 2) {
    var w = window.innerWidth || 1280;
    var h = window.innerHeight || 720;
    console.log('triangle: ' + how + ' centre ' + pixel(w >> 1, h >> 1) + ' corner ' + pixel(0, 0) +
        ' error ' + gl.getError());
  }
  ++frame;
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
