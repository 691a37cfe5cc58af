// Shaders that would cost the driver's compiler more than a game may ask: macros that double at
// every level (as object-like macros, and as a function-like one invoked inside itself) and a
// source longer than any shader may be. Each compile fails with an info log that says why, and
// the game goes on: a plain shader still compiles, links and draws.
var rt = loadRuntime();
var gl = rt.createCanvas().getContext('webgl');

function compile(type, source) {
  var s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  return s;
}
function report(name, s) {
  console.log('shader-cost: ' + name + ' ' + gl.getShaderParameter(s, gl.COMPILE_STATUS) + ' ' +
              JSON.stringify(gl.getShaderInfoLog(s)) + ' error ' + gl.getError());
}

// About 600 bytes: A29 stands for 2^29 copies of x.
var doubling = '#define A0 x\n';
for (var i = 1; i <= 29; ++i) doubling += '#define A' + i + ' A' + (i - 1) + ' A' + (i - 1) + '\n';
doubling += 'precision mediump float;\nvoid main() { float x = 1.0; gl_FragColor = vec4(A29); }\n';
report('doubling (' + doubling.length + ' bytes)', compile(gl.FRAGMENT_SHADER, doubling));

var nested = '#define D(v) (v + v)\nprecision mediump float;\nvoid main() { float x = 1.0; gl_FragColor = vec4(';
for (var j = 0; j < 29; ++j) nested += 'D(';
nested += 'x';
for (var k = 0; k < 29; ++k) nested += ')';
nested += '); }\n';
report('nested', compile(gl.FRAGMENT_SHADER, nested));

var long = 'precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n' + new Array(1 << 20).join(' ');
report('long', compile(gl.FRAGMENT_SHADER, long));

// A refused shader links into no program.
var vertex = compile(gl.VERTEX_SHADER, 'attribute vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }');
var refused = gl.createProgram();
gl.attachShader(refused, vertex);
gl.attachShader(refused, compile(gl.FRAGMENT_SHADER, doubling));
gl.linkProgram(refused);
console.log('shader-cost: link with the refused shader ' + gl.getProgramParameter(refused, gl.LINK_STATUS));

// The game goes on: a plain shader compiles and draws.
var fragment = compile(gl.FRAGMENT_SHADER,
                       'precision mediump float;\n#define GREEN vec4(0.0, 1.0, 0.0, 1.0)\nvoid main() { gl_FragColor = GREEN; }');
report('plain', fragment);
var program = gl.createProgram();
gl.attachShader(program, vertex);
gl.attachShader(program, fragment);
gl.linkProgram(program);
gl.useProgram(program);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
gl.enableVertexAttribArray(0);
gl.drawArrays(gl.TRIANGLES, 0, 3);
var pixel = new Uint8Array(4);
gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
console.log('shader-cost: drawn ' + Array.prototype.join.call(pixel, ',') + ' error ' + gl.getError());
rt._exitApplication('shader-cost done');
