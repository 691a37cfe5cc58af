// A lit cube drawn the way a physically based engine draws its standard material, with the raw
// WebGL 2 calls such engines make: a 1x1 white default texture and an sRGB base-colour map made
// with the nine-argument texImage2D, a half-float RG16F lookup table (immutable storage filled by
// a nine-argument texSubImage2D) that the specular term reads by (N.V, roughness), a vertex array
// with an index buffer, matrices through uniformMatrix4fv, depth test and back-face culling, and
// the colour written back in sRGB. The pose is fixed, so every frame is the same picture.
//   ./vantri run examples/lit-cube --frames 3 --size 320x240 --screenshot lit-cube.png
var rt = loadRuntime();
var gl = rt.createCanvas().getContext('webgl2');
var W = window.innerWidth || 1280;
var H = window.innerHeight || 720;

function shader(type, source) {
  var s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) console.log('lit-cube: ' + gl.getShaderInfoLog(s));
  return s;
}
var program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER, [
  '#version 300 es',
  'layout(location = 0) in vec3 position;',
  'layout(location = 1) in vec3 normal;',
  'layout(location = 2) in vec2 uv;',
  'uniform mat4 modelMatrix, viewMatrix, projectionMatrix;',
  'out vec3 vNormal; out vec3 vView; out vec2 vUv;',
  'void main() {',
  '  vec4 world = modelMatrix * vec4(position, 1.0);',
  '  vNormal = mat3(modelMatrix) * normal;',
  '  vView = -(viewMatrix * world).xyz;',
  '  vUv = uv;',
  '  gl_Position = projectionMatrix * viewMatrix * world;',
  '}'].join('\n')));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER, [
  '#version 300 es',
  'precision highp float;',
  'uniform sampler2D map;',          // sRGB: sampled as linear colour
  'uniform sampler2D dfgLUT;',       // RG16F: the specular's scale and bias
  'uniform sampler2D emissiveMap;',  // the white default texture
  'uniform vec3 lightDirection;',
  'uniform float roughness;',
  'in vec3 vNormal; in vec3 vView; in vec2 vUv;',
  'out vec4 fragColor;',
  'vec3 sRGBTransferOETF(vec3 c) {',
  '  return mix(c * 12.92, pow(c, vec3(0.41666)) * 1.055 - 0.055, vec3(greaterThan(c, vec3(0.0031308))));',
  '}',
  'void main() {',
  '  vec3 n = normalize(vNormal);',
  '  vec3 v = normalize(vView);',
  '  vec3 base = texture(map, vUv).rgb;',
  '  float nl = max(dot(n, lightDirection), 0.0);',
  '  vec2 dfg = texture(dfgLUT, vec2(max(dot(n, v), 0.0), roughness)).rg;',
  '  vec3 specular = vec3(0.04) * dfg.x + dfg.y;',
  '  vec3 colour = base * (0.15 + 0.85 * nl) + specular * nl + 0.02 * texture(emissiveMap, vUv).rgb;',
  '  fragColor = vec4(sRGBTransferOETF(clamp(colour, 0.0, 1.0)), 1.0);',
  '}'].join('\n')));
gl.linkProgram(program);
if (!gl.getProgramParameter(program, gl.LINK_STATUS)) console.log('lit-cube: ' + gl.getProgramInfoLog(program));

// The cube: 6 faces of 4 vertices (position, normal, uv) and 2 triangles each.
var faces = [
  [[0, 0, 1], [1, 0, 0], [0, 1, 0]], [[0, 0, -1], [-1, 0, 0], [0, 1, 0]],
  [[1, 0, 0], [0, 0, -1], [0, 1, 0]], [[-1, 0, 0], [0, 0, 1], [0, 1, 0]],
  [[0, 1, 0], [1, 0, 0], [0, 0, -1]], [[0, -1, 0], [1, 0, 0], [0, 0, 1]],
];
var vertices = [], indices = [];
faces.forEach(function (f, i) {
  var n = f[0], u = f[1], v = f[2];
  [[-1, -1], [1, -1], [1, 1], [-1, 1]].forEach(function (c) {
    for (var k = 0; k < 3; ++k) vertices.push(0.5 * (n[k] + c[0] * u[k] + c[1] * v[k]));
    vertices.push(n[0], n[1], n[2], (c[0] + 1) / 2, (c[1] + 1) / 2);
  });
  indices.push(4 * i, 4 * i + 1, 4 * i + 2, 4 * i, 4 * i + 2, 4 * i + 3);
});
var vao = gl.createVertexArray();
gl.bindVertexArray(vao);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(vertices), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0);
gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 32, 0);
gl.enableVertexAttribArray(1);
gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 32, 12);
gl.enableVertexAttribArray(2);
gl.vertexAttribPointer(2, 2, gl.FLOAT, false, 32, 24);
gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array(indices), gl.STATIC_DRAW);
gl.bindVertexArray(null);

// Textures, as the engine uploads them.
gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
function texture(unit) {
  var t = gl.createTexture();
  gl.activeTexture(gl.TEXTURE0 + unit);
  gl.bindTexture(gl.TEXTURE_2D, t);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  return t;
}
// The default texture: one white texel.
texture(2);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array([255, 255, 255, 255]));
// The base-colour map: 8x8 texels in four cells, two colours, stored as sRGB.
texture(0);
var map = new Uint8Array(8 * 8 * 4);
for (var y = 0; y < 8; ++y) {
  for (var x = 0; x < 8; ++x) {
    var warm = (x < 4) === (y < 4);
    map.set(warm ? [230, 120, 40, 255] : [40, 150, 200, 255], 4 * (8 * y + x));
  }
}
gl.texImage2D(gl.TEXTURE_2D, 0, gl.SRGB8_ALPHA8, 8, 8, 0, gl.RGBA, gl.UNSIGNED_BYTE, map);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR_MIPMAP_LINEAR);
gl.generateMipmap(gl.TEXTURE_2D);
// The lookup table: 16x16 half floats, scale and bias of the specular by (N.V, roughness).
function half(f) {
  if (f <= 0) return 0;
  var e = Math.floor(Math.log2(f));
  return ((e + 15) << 10) | Math.round((f / Math.pow(2, e) - 1) * 1024);
}
texture(1);
var lut = new Uint16Array(16 * 16 * 2);
for (var r = 0; r < 16; ++r) {
  for (var c = 0; c < 16; ++c) {
    var nv = (c + 0.5) / 16, rough = (r + 0.5) / 16;
    lut[2 * (16 * r + c)] = half(1 - 0.7 * rough * (1 - nv));
    lut[2 * (16 * r + c) + 1] = half(0.5 * (1 - rough) * nv);
  }
}
gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RG16F, 16, 16);
gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 16, 16, gl.RG, gl.HALF_FLOAT, lut);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
console.log('lit-cube: textures error ' + gl.getError());

// Column-major matrices.
function multiply(a, b) {
  var out = new Float32Array(16);
  for (var i = 0; i < 4; ++i) {
    for (var j = 0; j < 4; ++j) {
      var s = 0;
      for (var k = 0; k < 4; ++k) s += a[k * 4 + j] * b[i * 4 + k];
      out[i * 4 + j] = s;
    }
  }
  return out;
}
function rotation(axis, angle) {
  var c = Math.cos(angle), s = Math.sin(angle);
  return axis === 'x' ? new Float32Array([1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1])
                      : new Float32Array([c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1]);
}
var model = multiply(rotation('x', 0.5), rotation('y', -0.65));
var view = new Float32Array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -3, 1]);
var f = 1 / Math.tan(Math.PI / 8), near = 0.1, far = 100;
var projection = new Float32Array([f * H / W, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + near) / (near - far), -1,
                                   0, 0, 2 * far * near / (near - far), 0]);
var light = [0.4, 0.7, 0.6], length = Math.hypot(light[0], light[1], light[2]);

gl.useProgram(program);
gl.uniform1i(gl.getUniformLocation(program, 'map'), 0);
gl.uniform1i(gl.getUniformLocation(program, 'dfgLUT'), 1);
gl.uniform1i(gl.getUniformLocation(program, 'emissiveMap'), 2);
gl.uniform3f(gl.getUniformLocation(program, 'lightDirection'), light[0] / length, light[1] / length, light[2] / length);
gl.uniform1f(gl.getUniformLocation(program, 'roughness'), 0.4);
gl.uniformMatrix4fv(gl.getUniformLocation(program, 'modelMatrix'), false, model);
gl.uniformMatrix4fv(gl.getUniformLocation(program, 'viewMatrix'), false, view);
gl.uniformMatrix4fv(gl.getUniformLocation(program, 'projectionMatrix'), false, projection);

var frames = 0;
function frame() {
  gl.viewport(0, 0, W, H);
  gl.clearColor(0.05, 0.05, 0.08, 1);
  gl.enable(gl.DEPTH_TEST);
  gl.enable(gl.CULL_FACE);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  gl.bindVertexArray(vao);
  gl.drawElements(gl.TRIANGLES, indices.length, gl.UNSIGNED_SHORT, 0);
  gl.bindVertexArray(null);
  if (++frames === 1) console.log('lit-cube: drawn error ' + gl.getError());
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
