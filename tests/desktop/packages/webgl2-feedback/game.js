// Transform feedback, queries, fences, uniforms and uniform blocks of a WebGL 2 context in a
// game: a capture with RASTERIZER_DISCARD read back and drawn from, its primitives query, two
// occlusion queries (a visible and a scissored-out draw) polled over animation frames, a fence
// after finish, getUniform's shapes, the active-uniform queries, and the texts of the refusals.
// Each check prints one line (the refusals also warn); then the game exits.
var rt = loadRuntime();
var gl = rt.createCanvas().getContext('webgl2');

function line(name, value) { console.log('webgl2: ' + name + ' ' + value); }
function error() { return '0x' + gl.getError().toString(16); }
function show(v) {
  if (ArrayBuffer.isView(v)) return v.constructor.name + '[' + Array.prototype.join.call(v, ',') + ']';
  if (Array.isArray(v)) return 'Array[' + v.join(',') + ']';
  return v === null ? 'null' : typeof v + ':' + v;
}
function link(vs, fs, before) {
  var p = gl.createProgram();
  [[gl.VERTEX_SHADER, vs], [gl.FRAGMENT_SHADER, fs]].forEach(function (stage) {
    var s = gl.createShader(stage[0]);
    gl.shaderSource(s, '#version 300 es\nprecision highp float;\n' + stage[1]);
    gl.compileShader(s);
    if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) line('compile', gl.getShaderInfoLog(s));
    gl.attachShader(p, s);
  });
  if (before) before(p);
  gl.linkProgram(p);
  if (!gl.getProgramParameter(p, gl.LINK_STATUS)) line('link', gl.getProgramInfoLog(p));
  return p;
}
var white = 'out vec4 c; void main() { c = vec4(1.0); }';

// --- Transform feedback: y = x * x + 1 for four points, captured, then captured again from the
// captured buffer. ---
var capture = link('layout(location = 0) in float x; out float y;' +
    'void main() { y = x * x + 1.0; gl_Position = vec4(0.0, 0.0, 0.0, 1.0); gl_PointSize = 1.0; }', white,
    function (p) { gl.transformFeedbackVaryings(p, ['y'], gl.SEPARATE_ATTRIBS); });
var info = gl.getTransformFeedbackVarying(capture, 0);
line('varying', (info instanceof WebGLActiveInfo) + ' ' + info.name + ' ' + info.type + ' ' + info.size);

var input = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, input);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 1, 2, 3]), gl.STATIC_DRAW);
gl.vertexAttribPointer(0, 1, gl.FLOAT, false, 0, 0);
gl.enableVertexAttribArray(0);
var captured = [gl.createBuffer(), gl.createBuffer()];
captured.forEach(function (b) {
  gl.bindBuffer(gl.TRANSFORM_FEEDBACK_BUFFER, b);
  gl.bufferData(gl.TRANSFORM_FEEDBACK_BUFFER, 16, gl.STREAM_READ);
});
gl.bindBuffer(gl.TRANSFORM_FEEDBACK_BUFFER, null);
var tf = gl.createTransformFeedback();
var written = gl.createQuery();

function pass(source, into, count) {
  gl.bindBuffer(gl.ARRAY_BUFFER, source);
  gl.vertexAttribPointer(0, 1, gl.FLOAT, false, 0, 0);
  gl.useProgram(capture);
  gl.bindTransformFeedback(gl.TRANSFORM_FEEDBACK, tf);
  gl.bindBufferBase(gl.TRANSFORM_FEEDBACK_BUFFER, 0, into);
  gl.enable(gl.RASTERIZER_DISCARD);
  if (count) gl.beginQuery(gl.TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, written);
  gl.beginTransformFeedback(gl.POINTS);
  gl.drawArrays(gl.POINTS, 0, 4);
  gl.endTransformFeedback();
  if (count) gl.endQuery(gl.TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
  gl.disable(gl.RASTERIZER_DISCARD);
  gl.bindBufferBase(gl.TRANSFORM_FEEDBACK_BUFFER, 0, null);
  gl.bindTransformFeedback(gl.TRANSFORM_FEEDBACK, null);
  var out = new Float32Array(4);
  gl.bindBuffer(gl.TRANSFORM_FEEDBACK_BUFFER, into);
  gl.getBufferSubData(gl.TRANSFORM_FEEDBACK_BUFFER, 0, out);
  gl.bindBuffer(gl.TRANSFORM_FEEDBACK_BUFFER, null);
  return show(out);
}
line('capture', pass(input, captured[0], true) + ' ' + error());
line('second pass', pass(captured[0], captured[1], false) + ' ' + error());
gl.finish();
line('primitives written', gl.getQueryParameter(written, gl.QUERY_RESULT_AVAILABLE) + ' ' +
     gl.getQueryParameter(written, gl.QUERY_RESULT));
line('is transform feedback', gl.isTransformFeedback(tf) + ' ' + gl.isTransformFeedback(written));

// --- A fence after finish ---
var fence = gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0);
gl.finish();
var waited = gl.clientWaitSync(fence, 0, 0);
line('fence', (waited === gl.ALREADY_SIGNALED || waited === gl.CONDITION_SATISFIED) + ' ' +
     (gl.getSyncParameter(fence, gl.SYNC_STATUS) === gl.SIGNALED) + ' ' + gl.isSync(fence));
gl.deleteSync(fence);
line('deleted fence', gl.isSync(fence));

// --- getUniform's shapes, and a setter's source offset ---
var shapes = link('layout(location = 0) in vec2 p; uniform uint u_u; uniform uvec2 u_u2; uniform mat2x3 u_m;' +
    'uniform bvec3 u_b; uniform vec4 u_v[2]; flat out vec4 v;' +
    'void main() { v = vec4(float(u_u + u_u2.y) + u_m[1][2] + (u_b.y ? 1.0 : 0.0)) + u_v[0] + u_v[1];' +
    ' gl_Position = vec4(p, 0.0, 1.0); }',
    'uniform highp usampler2D u_s; flat in vec4 v; out vec4 c; void main() { c = v + vec4(texture(u_s, vec2(0.0))); }');
gl.useProgram(shapes);
function at(name) { return gl.getUniformLocation(shapes, name); }
gl.uniform4fv(at('u_v'), [1, 2, 3, 4, 5, 6, 7, 8], 4);
gl.uniform1ui(at('u_u'), 4000000000);
gl.uniform2uiv(at('u_u2'), [7, 9]);
gl.uniformMatrix2x3fv(at('u_m'), false, new Float32Array([1, 2, 3, 4, 5, 6]));
gl.uniform3iv(at('u_b'), [1, 0, 1]);
gl.uniform1i(at('u_s'), 2);
line('uniforms', [show(gl.getUniform(shapes, at('u_v'))), show(gl.getUniform(shapes, at('u_u'))),
     show(gl.getUniform(shapes, at('u_u2'))), show(gl.getUniform(shapes, at('u_m'))),
     show(gl.getUniform(shapes, at('u_b'))), show(gl.getUniform(shapes, at('u_s')))].join(' ') + ' ' + error());
gl.uniform4fv(at('u_v'), [1, 2, 3, 4], 2, 4);
line('past the data', error() + ' ' + show(gl.getUniform(shapes, at('u_v'))));

// --- The active uniforms and a block ---
var blocks = link('layout(location = 0) in vec2 p; layout(std140) uniform Light { vec4 tint; float power; };' +
    'uniform float u_gain; void main() { gl_Position = vec4(p * power * u_gain, 0.0, 1.0); }',
    'layout(std140) uniform Light { vec4 tint; float power; }; out vec4 c; void main() { c = tint; }');
var ix = gl.getUniformIndices(blocks, ['tint', 'u_gain', 'nothing']);
line('indices', ix.constructor.name + ' ' + ix.length + ' ' + ix[2]);
var pair = [ix[0], ix[1]];
line('active uniforms', show(gl.getActiveUniforms(blocks, pair, gl.UNIFORM_TYPE)) + ' ' +
     show(gl.getActiveUniforms(blocks, pair, gl.UNIFORM_OFFSET)) + ' ' +
     show(gl.getActiveUniforms(blocks, pair, gl.UNIFORM_IS_ROW_MAJOR)));
var light = gl.getUniformBlockIndex(blocks, 'Light');
line('block', light + ' ' + gl.getActiveUniformBlockName(blocks, light) + ' ' +
     show(gl.getActiveUniformBlockParameter(blocks, light, gl.UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES).length) + ' ' +
     gl.getActiveUniformBlockParameter(blocks, light, gl.UNIFORM_BLOCK_REFERENCED_BY_FRAGMENT_SHADER) + ' ' +
     gl.getUniformBlockIndex(blocks, 'Dark'));

// --- The texts of the refusals ---
var r = gl.getActiveUniforms(blocks, pair, 0x8A39);  // UNIFORM_NAME_LENGTH
line('name length', show(r) + ' ' + error());
gl.uniformMatrix2fv(gl.getUniformLocation(blocks, 'u_gain'), 'no', [1, 2, 3, 4]);
gl.transformFeedbackVaryings(capture, 'y', gl.SEPARATE_ATTRIBS);
gl.beginQuery(gl.ANY_SAMPLES_PASSED, null);
var odd = gl.createQuery();
gl.beginQuery(gl.ANY_SAMPLES_PASSED_CONSERVATIVE, odd);
gl.endQuery(gl.ANY_SAMPLES_PASSED);  // logged: the slot holds a conservative query
line('mismatched end', (gl.getQuery(gl.ANY_SAMPLES_PASSED, gl.CURRENT_QUERY) === odd) + ' ' + error());
gl.endQuery(gl.ANY_SAMPLES_PASSED_CONSERVATIVE);
line('types', error());

// --- Occlusion: a visible draw and a scissored-out one, polled over animation frames ---
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
var flat = link('layout(location = 0) in vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }', white);
var seen = gl.createQuery(), hidden = gl.createQuery(), busy = gl.createQuery();

function occlusion(query, scissored) {
  gl.useProgram(flat);
  if (scissored) {
    gl.enable(gl.SCISSOR_TEST);
    gl.scissor(0, 0, 0, 0);
  }
  gl.beginQuery(gl.ANY_SAMPLES_PASSED, query);
  var both = gl.getQuery(gl.ANY_SAMPLES_PASSED, gl.CURRENT_QUERY) === query &&
      gl.getQuery(gl.ANY_SAMPLES_PASSED_CONSERVATIVE, gl.CURRENT_QUERY) === query;
  // A second begin while this one is active is refused and leaves the slot alone.
  gl.beginQuery(gl.ANY_SAMPLES_PASSED, busy);
  var kept = error() + ' ' + (gl.getQuery(gl.ANY_SAMPLES_PASSED, gl.CURRENT_QUERY) === query);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  gl.endQuery(gl.ANY_SAMPLES_PASSED);
  gl.disable(gl.SCISSOR_TEST);
  line((scissored ? 'scissored' : 'visible') + ' query', both + ' ' + kept + ' ' +
       gl.getQuery(gl.ANY_SAMPLES_PASSED, gl.CURRENT_QUERY));
}

var frames = 0;
function poll() {
  ++frames;
  if (frames === 1) {
    gl.clear(gl.COLOR_BUFFER_BIT);
    occlusion(seen, false);
    occlusion(hidden, true);
  }
  if (!gl.getQueryParameter(seen, gl.QUERY_RESULT_AVAILABLE) ||
      !gl.getQueryParameter(hidden, gl.QUERY_RESULT_AVAILABLE)) {
    if (frames < 600) return requestAnimationFrame(poll);
    line('occlusion', 'never available');
  } else {
    line('occlusion', !!gl.getQueryParameter(seen, gl.QUERY_RESULT) + ' ' +
         !!gl.getQueryParameter(hidden, gl.QUERY_RESULT) + ' ' + error());
  }
  rt._exitApplication('webgl2 feedback done');
}
requestAnimationFrame(poll);
