// The buffers and queries of a WebGL 2 context in a game: uploads from a source range, ranges
// that overflow, a copy between buffers, read-back with a destination range, indexed bindings,
// the element-array rules, the context's strings and limits, and its extension list. Each check
// prints one line (the refusals also warn on the console); then the game exits.
var rt = loadRuntime();
var gl = rt.createCanvas().getContext('webgl2');

function line(name, value) { console.log('webgl2: ' + name + ' ' + value); }
function error() { return '0x' + gl.getError().toString(16); }
function read(target, offset, view, dstOffset, length) {
  if (length !== undefined) gl.getBufferSubData(target, offset, view, dstOffset, length);
  else gl.getBufferSubData(target, offset, view);
  return Array.prototype.join.call(view, ',');
}

line('class', (gl instanceof WebGL2RenderingContext) + ',' + !(gl instanceof WebGLRenderingContext));

// bufferData from elements 2..5 of eight floats: 16 bytes from byte 8.
var a = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, a);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 1, 2, 3, 4, 5, 6, 7]), gl.STATIC_DRAW, 2, 4);
line('range', gl.getBufferParameter(gl.ARRAY_BUFFER, gl.BUFFER_SIZE) + ' ' +
     read(gl.ARRAY_BUFFER, 0, new Float32Array(4)) + ' ' + error());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(8), gl.STATIC_DRAW, 6, 4);
line('range past the end', error() + ' ' + gl.getBufferParameter(gl.ARRAY_BUFFER, gl.BUFFER_SIZE));

// bufferSubData into 64 bytes: 8 bytes at 56 fit, at 60 they do not.
gl.bufferData(gl.ARRAY_BUFFER, 64, gl.STATIC_DRAW);
gl.bufferSubData(gl.ARRAY_BUFFER, 56, new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8]));
line('sub 56', error() + ' ' + read(gl.ARRAY_BUFFER, 56, new Uint8Array(8)));
gl.bufferSubData(gl.ARRAY_BUFFER, 60, new Uint8Array(8));
line('sub 60', error());

// A copy of 8 bytes from byte 4 of one buffer to byte 8 of another, read back into elements
// 1..2 of a Uint32Array.
var from = gl.createBuffer(), to = gl.createBuffer();
gl.bindBuffer(gl.COPY_READ_BUFFER, from);
gl.bufferData(gl.COPY_READ_BUFFER, new Uint32Array([10, 11, 12, 13]), gl.STATIC_COPY);
gl.bindBuffer(gl.COPY_WRITE_BUFFER, to);
gl.bufferData(gl.COPY_WRITE_BUFFER, 16, gl.STATIC_COPY);
gl.copyBufferSubData(gl.COPY_READ_BUFFER, gl.COPY_WRITE_BUFFER, 4, 8, 8);
line('copy', error() + ' ' + read(gl.COPY_WRITE_BUFFER, 8, new Uint32Array([9, 9, 9, 9]), 1, 2));
gl.copyBufferSubData(gl.COPY_READ_BUFFER, gl.COPY_WRITE_BUFFER, -4, 0, 4);
line('copy negative', error());
gl.bindBuffer(gl.COPY_WRITE_BUFFER, null);
gl.copyBufferSubData(gl.COPY_READ_BUFFER, gl.COPY_WRITE_BUFFER, 0, 0, 4);
line('copy nothing bound', error());

// getBufferSubData's refusals.
gl.getBufferSubData(gl.COPY_READ_BUFFER, -1, new Uint8Array(4));
line('negative source', error());
gl.getBufferSubData(gl.COPY_READ_BUFFER, 0, new ArrayBuffer(4));
gl.getBufferSubData(gl.COPY_READ_BUFFER, 0, 5);
gl.getBufferSubData(gl.COPY_READ_BUFFER, 0, new Uint8Array(4), 3, 2);
line('destination range', error());

// An indexed binding read back; an index past the table is refused.
var alignment = gl.getParameter(gl.UNIFORM_BUFFER_OFFSET_ALIGNMENT);
var u = gl.createBuffer();
gl.bindBuffer(gl.UNIFORM_BUFFER, u);
gl.bufferData(gl.UNIFORM_BUFFER, 2 * alignment, gl.DYNAMIC_DRAW);
gl.bindBufferRange(gl.UNIFORM_BUFFER, 1, u, alignment, 16);
line('indexed', (gl.getIndexedParameter(gl.UNIFORM_BUFFER_BINDING, 1) === u) + ' ' +
     (gl.getIndexedParameter(gl.UNIFORM_BUFFER_START, 1) === alignment) + ' ' +
     gl.getIndexedParameter(gl.UNIFORM_BUFFER_SIZE, 1) + ' ' + gl.getIndexedParameter(gl.UNIFORM_BUFFER_BINDING, 0) +
     ' ' + error());
var points = gl.getParameter(gl.MAX_UNIFORM_BUFFER_BINDINGS);
gl.bindBufferBase(gl.UNIFORM_BUFFER, points, u);
line('indexed past the table', error() + ' ' + gl.getIndexedParameter(gl.UNIFORM_BUFFER_BINDING, points) + ' ' + error());

// The element-array rules: a buffer of another target cannot become an element array buffer;
// an element array buffer can visit COPY_READ_BUFFER, and then cannot come back.
var e = gl.createBuffer();
gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, a);
line('array to element', error());
gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, e);
gl.bindBuffer(gl.ARRAY_BUFFER, e);
line('element to array', error());
gl.bindBuffer(gl.COPY_READ_BUFFER, e);
line('element to copy', error());
gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, e);
line('copy back to element', error());
gl.bindBuffer(gl.PIXEL_PACK_BUFFER, e);
line('element by way of copy to pack', error());

// A vertex array binds only a vertex array.
gl.bindVertexArray(a);
line('bind a buffer as vertex array', error() + ' ' + gl.getParameter(gl.VERTEX_ARRAY_BINDING));

// The strings, limits and extensions of a WebGL 2 context.
var texel = gl.getParameter(gl.MIN_PROGRAM_TEXEL_OFFSET);
var top = gl.getParameter(gl.MAX_ELEMENT_INDEX);
line('strings', gl.getParameter(gl.VERSION) + ' | ' + gl.getParameter(gl.SHADING_LANGUAGE_VERSION));
line('limits', (texel < 0) + ' ' + (typeof top) + ' ' + (top >= 65535) + ' ' + (top === Math.floor(top)) + ' ' +
     gl.getParameter(gl.MAX_CLIENT_WAIT_TIMEOUT_WEBGL) + ' ' + typeof gl.getParameter(gl.RASTERIZER_DISCARD) + ' ' +
     error());
var names = gl.getSupportedExtensions();
line('extensions', gl.getExtension('OES_vertex_array_object') + ' ' + gl.getExtension('ANGLE_instanced_arrays') + ' ' +
     names.indexOf('OES_vertex_array_object') + ' ' +
     names.filter(function (n) { return gl.getExtension(n) === null; }).length + ' ' + names.join(','));

rt._exitApplication('webgl2 done');
