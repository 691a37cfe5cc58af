// Textures with WebGL 2, checked with readPixels:
// - immutable storage for a 2x2 array texture of three layers, filled layer by layer with
//   texSubImage3D and drawn as three strips by a sampler2DArray shader;
// - a 1x1x3 TEXTURE_3D filled from an offset into a PIXEL_UNPACK_BUFFER, drawn the same way (an
//   offset past the buffer and an offset with no buffer bound are refused);
// - one 2D texture sampled through a sampler object: NEAREST, then LINEAR at a texel boundary;
// - srcOffset counting elements of the view (a Uint16Array, an ArrayBuffer) and compressed
//   uploads with a byte srcOffset and srcLengthOverride (ETC2 and S3TC where the driver has them);
// - an ImageData of three layers, a 2D canvas and a decoded PNG as sources;
// - copyTexSubImage3D of the screen into one layer.
//   ./vantri run examples/texture-array --frames 3 --screenshot texture-array.png
var rt = loadRuntime();
var gl = rt.createCanvas().getContext('webgl2');
var W = window.innerWidth || 1280;
var H = window.innerHeight || 720;

function shader(type, source) {
  var s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) console.log('texture-array: ' + gl.getShaderInfoLog(s));
  return s;
}
var vertex = '#version 300 es\n' +
    'layout(location = 0) in vec2 position;\n' +
    'out vec2 uv;\n' +
    'void main() { uv = position * 0.5 + 0.5; gl_Position = vec4(position, 0.0, 1.0); }\n';
// Three strips from left to right: layer (or slice) 0, 1 and 2.
function program(sampler, lookup) {
  var p = gl.createProgram();
  gl.attachShader(p, shader(gl.VERTEX_SHADER, vertex));
  gl.attachShader(p, shader(gl.FRAGMENT_SHADER,
      '#version 300 es\n' +
      'precision mediump float;\n' +
      'precision mediump ' + sampler + ';\n' +
      'uniform ' + sampler + ' tex;\n' +
      'in vec2 uv;\n' +
      'out vec4 colour;\n' +
      'void main() { float strip = min(floor(uv.x * 3.0), 2.0); colour = ' + lookup + '; }\n'));
  gl.linkProgram(p);
  if (!gl.getProgramParameter(p, gl.LINK_STATUS)) console.log('texture-array: ' + gl.getProgramInfoLog(p));
  return p;
}
var layers = program('sampler2DArray', 'texture(tex, vec3(uv, strip))');
var slices = program('sampler3D', 'texture(tex, vec3(uv, (strip + 0.5) / 3.0))');
var flat = program('sampler2D', 'texture(tex, uv)');
var quadBuffer = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, quadBuffer);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
gl.enableVertexAttribArray(0);

function draw(p) {
  gl.useProgram(p);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
}
function pixel(x, y) {
  var p = new Uint8Array(4);
  gl.readPixels(x, y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, p);
  return Array.prototype.join.call(p, ',');
}
function strips(p) {
  draw(p);
  return [pixel(W / 6 | 0, H >> 1), pixel(W >> 1, H >> 1), pixel(5 * W / 6 | 0, H >> 1)].join(' ');
}
function log(text) {
  console.log('texture-array: ' + text + ' error ' + gl.getError());
}
function nearest(target) {
  gl.texParameteri(target, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
  gl.texParameteri(target, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
  gl.texParameteri(target, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(target, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
}
function filled(colour, texels) {
  var out = new Uint8Array(texels * 4);
  for (var i = 0; i < out.length; ++i) out[i] = colour[i % 4];
  return out;
}
var RED = [255, 0, 0, 255], GREEN = [0, 255, 0, 255], BLUE = [0, 0, 255, 255];

var arrayTexture = gl.createTexture();
function arrayLayers() {
  gl.bindTexture(gl.TEXTURE_2D_ARRAY, arrayTexture);
  nearest(gl.TEXTURE_2D_ARRAY);
  gl.texStorage3D(gl.TEXTURE_2D_ARRAY, 1, gl.RGBA8, 2, 2, 3);
  [RED, GREEN, BLUE].forEach(function (colour, layer) {
    gl.texSubImage3D(gl.TEXTURE_2D_ARRAY, 0, 0, 0, layer, 2, 2, 1, gl.RGBA, gl.UNSIGNED_BYTE, filled(colour, 4), 0);
  });
  log('layers ' + strips(layers) + ' immutable ' +
      gl.getTexParameter(gl.TEXTURE_2D_ARRAY, gl.TEXTURE_IMMUTABLE_FORMAT) + ' levels ' +
      gl.getTexParameter(gl.TEXTURE_2D_ARRAY, gl.TEXTURE_IMMUTABLE_LEVELS));
}

function unpackBuffer() {
  var volume = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_3D, volume);
  nearest(gl.TEXTURE_3D);
  var bytes = new Uint8Array(8 + 12);
  bytes.set([9, 9, 9, 9, 9, 9, 9, 9], 0);
  bytes.set([0, 255, 255, 255, 255, 0, 255, 255, 255, 255, 0, 255], 8);
  var pixels = gl.createBuffer();
  gl.bindBuffer(gl.PIXEL_UNPACK_BUFFER, pixels);
  gl.bufferData(gl.PIXEL_UNPACK_BUFFER, bytes, gl.STATIC_DRAW);
  gl.texImage3D(gl.TEXTURE_3D, 0, gl.RGBA8, 1, 1, 3, 0, gl.RGBA, gl.UNSIGNED_BYTE, 8, 0);
  var uploaded = gl.getError();
  gl.texImage3D(gl.TEXTURE_3D, 0, gl.RGBA8, 1, 1, 3, 0, gl.RGBA, gl.UNSIGNED_BYTE, 12, 0);
  var past = gl.getError();
  gl.texImage3D(gl.TEXTURE_3D, 0, gl.RGBA8, 1, 1, 3, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(12), 0);
  var view = gl.getError();
  gl.bindBuffer(gl.PIXEL_UNPACK_BUFFER, null);
  gl.texImage3D(gl.TEXTURE_3D, 0, gl.RGBA8, 1, 1, 3, 0, gl.RGBA, gl.UNSIGNED_BYTE, 8, 0);
  var unbound = gl.getError();
  log('unpack buffer ' + strips(slices) + ' upload ' + uploaded + ' past the buffer ' + past + ' view ' + view +
      ' no buffer ' + unbound);
}

function samplers() {
  gl.activeTexture(gl.TEXTURE0);
  var t = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, t);
  nearest(gl.TEXTURE_2D);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 2, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(RED.concat(BLUE)), 0);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
  var s = gl.createSampler();
  gl.bindSampler(0, s);
  gl.samplerParameteri(s, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
  gl.samplerParameteri(s, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
  var x = (W >> 1) - 1, y = H >> 1;
  draw(flat);
  var near = pixel(x, y);
  gl.samplerParameteri(s, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
  draw(flat);
  var linear = pixel(x, y).split(',').map(Number);
  var mixed = linear[0] > 64 && linear[0] < 192 && linear[2] > 64 && linear[2] < 192;
  gl.bindTexture(gl.TEXTURE_2D_ARRAY, arrayTexture);
  log('sampler nearest ' + near + ' linear mixed ' + mixed + ' min lod ' +
      gl.getSamplerParameter(s, gl.TEXTURE_MIN_LOD) + ' binding ' + (gl.getParameter(gl.SAMPLER_BINDING) === s) +
      ' array binding ' + (gl.getParameter(gl.TEXTURE_BINDING_2D_ARRAY) === arrayTexture) + ' is ' + gl.isSampler(s));
  gl.bindSampler(0, null);
  gl.deleteSampler(s);
}

var flatTexture = null;
function flatUpload(f) {
  flatTexture = flatTexture || gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, flatTexture);
  nearest(gl.TEXTURE_2D);
  f();
  var error = gl.getError();
  draw(flat);
  return pixel(W >> 1, H >> 1) + (error ? ' refused ' + error : '');
}

function sourceOffsets() {
  // Element 2 of the Uint16Array starts 4 bytes in; byte 2 of the ArrayBuffer 2 bytes in.
  var shorts = new Uint16Array([0x0101, 0x0202, 0x00FF, 0xFF00, 0, 0, 0, 0]);
  var buffer = new ArrayBuffer(16);
  new Uint8Array(buffer).set([1, 1, 0, 255, 0, 255, 2, 2]);
  log('srcOffset Uint16Array ' + flatUpload(function () {
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, shorts, 2);
  }) + ' ArrayBuffer ' + flatUpload(function () {
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, buffer, 2);
  }) + ' past the view ' + flatUpload(function () {
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, shorts, 9);
  }));
}

function compressed() {
  var etc = gl.getExtension('WEBGL_compressed_texture_etc');
  if (etc) {
    // One ETC2 block of red in individual mode (both halves' base colours red), after three bytes
    // of padding.
    var block = new Uint8Array([7, 7, 7, 0xFF, 0x00, 0x00, 0x00, 0, 0, 0, 0, 7]);
    var red = flatUpload(function () {
      gl.compressedTexImage2D(gl.TEXTURE_2D, 0, etc.COMPRESSED_RGB8_ETC2, 4, 4, 0, block, 3, 8);
    });
    var beyond = flatUpload(function () {
      gl.compressedTexImage2D(gl.TEXTURE_2D, 0, etc.COMPRESSED_RGB8_ETC2, 4, 4, 0, block, 8, 8);
    });
    var layered = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D_ARRAY, layered);
    gl.compressedTexImage3D(gl.TEXTURE_2D_ARRAY, 0, etc.COMPRESSED_RGB8_ETC2, 4, 4, 2, 0, new Uint8Array(16));
    var two = gl.getError();
    gl.compressedTexImage3D(gl.TEXTURE_2D_ARRAY, 0, etc.COMPRESSED_RGB8_ETC2, 4, 4, 2, 0, new Uint8Array(8));
    var one = gl.getError();
    log('etc2 ' + red + ' override past the view ' + beyond + ' two slices ' + two + ' one slice for two ' + one);
  } else {
    log('etc2 not offered');
  }
  var s3tc = gl.getExtension('WEBGL_compressed_texture_s3tc');
  if (s3tc) {
    // A DXT1 block of red (both end colours 0xF800) two bytes into a Uint16Array: srcOffset
    // counts bytes.
    var words = new Uint16Array([0x0707, 0xF800, 0xF800, 0, 0, 0x0707]);
    log('s3tc ' + flatUpload(function () {
      gl.compressedTexImage2D(gl.TEXTURE_2D, 0, s3tc.COMPRESSED_RGB_S3TC_DXT1_EXT, 4, 4, 0, words, 2, 8);
    }));
  } else {
    log('s3tc not offered');
  }
}

function sources() {
  var data = new Uint8ClampedArray(2 * 6 * 4);
  data.set(filled(GREEN, 4), 0);
  data.set(filled(BLUE, 4), 16);
  data.set(filled(RED, 4), 32);
  var layered = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D_ARRAY, layered);
  nearest(gl.TEXTURE_2D_ARRAY);
  gl.texImage3D(gl.TEXTURE_2D_ARRAY, 0, gl.RGBA8, 2, 2, 3, 0, gl.RGBA, gl.UNSIGNED_BYTE, new ImageData(data, 2, 6));
  log('ImageData layers ' + strips(layers));
  gl.texImage3D(gl.TEXTURE_2D_ARRAY, 0, gl.RGBA8, 2, 2, 4, 0, gl.RGBA, gl.UNSIGNED_BYTE, new ImageData(data, 2, 6));
  log('ImageData of too few layers');
  var sheet = rt.createCanvas();
  sheet.width = 4;
  sheet.height = 4;
  var ctx = sheet.getContext('2d');
  ctx.fillStyle = '#00ff00';
  ctx.fillRect(0, 0, 4, 4);
  log('canvas ' + flatUpload(function () {
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 4, 4, 0, gl.RGBA, gl.UNSIGNED_BYTE, sheet);
  }) + ' own size ' + flatUpload(function () {
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, sheet);
  }) + ' too wide ' + flatUpload(function () {
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 5, 4, 0, gl.RGBA, gl.UNSIGNED_BYTE, sheet);
  }));
}

function copyIntoLayer() {
  gl.clearColor(1, 1, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.bindTexture(gl.TEXTURE_2D_ARRAY, arrayTexture);
  gl.copyTexSubImage3D(gl.TEXTURE_2D_ARRAY, 0, 0, 0, 1, 0, 0, 2, 2);
  log('copy into layer 1 ' + strips(layers));
}

var image = rt.createImage();
var loaded = false;
image._onload = function () { loaded = true; };
image._onerror = function () { console.log('texture-array: image failed'); };
function decoded() {
  // Top row red, green; bottom row blue, white: the middle of the screen samples the white
  // texel's corner (NEAREST, top right).
  log('image ' + flatUpload(function () {
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 2, 2, 0, gl.RGBA, gl.UNSIGNED_BYTE, image);
  }) + ' too tall ' + flatUpload(function () {
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 2, 3, 0, gl.RGBA, gl.UNSIGNED_BYTE, image);
  }));
}

var frame = 0;
var imageShown = false;
function tick() {
  gl.clearColor(0, 0, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  if (frame === 0) {
    arrayLayers();
    unpackBuffer();
    samplers();
    sourceOffsets();
    compressed();
    sources();
    copyIntoLayer();
    image._setSrc('data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEklEQVR4nGP4z8DwHwyBN' +
        'BgAAEnICff5q7YNAAAAAElFTkSuQmCC');
  } else if (loaded && !imageShown) {
    imageShown = true;
    decoded();
  }
  gl.bindTexture(gl.TEXTURE_2D_ARRAY, arrayTexture);
  draw(layers);
  ++frame;
  requestAnimationFrame(tick);
}
requestAnimationFrame(tick);
