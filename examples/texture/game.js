// Textures with WebGL, checked with readPixels in the first animation frames:
// - a 2x2 texture from a Uint8Array drawn on a quad over the screen (one texel a quadrant), as
//   it is and with UNPACK_FLIP_Y_WEBGL;
// - a render to a texture with a depth renderbuffer: the framebuffer's status, whether the
//   attachment queries hand back the very objects, what the depth test kept, and the texture
//   drawn on the screen;
// - a decoded PNG (a data URL) uploaded with texImage2D(target, level, format, format, type,
//   image), refused before it has loaded;
// - a 2D canvas of 4x4 pixels filled red by its 2D context, and an ImageData of the 2x2 texels,
//   uploaded the same way.
//   ./vantri run examples/texture --frames 60 --screenshot texture.png
var rt = loadRuntime();
var gl = rt.createCanvas().getContext('webgl');
var W = window.innerWidth || 1280;
var H = window.innerHeight || 720;

function shader(type, source) {
  var s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) console.log('texture: ' + gl.getShaderInfoLog(s));
  return s;
}
var program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER,
    'attribute vec2 position;\n' +
    'uniform float depth;\n' +
    'varying vec2 uv;\n' +
    'void main() { uv = position * 0.5 + 0.5; gl_Position = vec4(position, depth, 1.0); }\n'));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
    'precision mediump float;\n' +
    'uniform sampler2D tex;\n' +
    'uniform vec4 color;\n' +
    'uniform float textured;\n' +
    'varying vec2 uv;\n' +
    'void main() { gl_FragColor = textured > 0.5 ? texture2D(tex, uv) : color; }\n'));
gl.bindAttribLocation(program, 0, 'position');
gl.linkProgram(program);
var depthAt = gl.getUniformLocation(program, 'depth');
var colorAt = gl.getUniformLocation(program, 'color');
var texturedAt = gl.getUniformLocation(program, 'textured');
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
gl.enableVertexAttribArray(0);
gl.useProgram(program);

function quad(depth, color) {
  gl.uniform1f(depthAt, depth);
  gl.uniform4fv(colorAt, color || [0, 0, 0, 1]);
  gl.uniform1f(texturedAt, color ? 0 : 1);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
}
function pixel(x, y) {
  var p = new Uint8Array(4);
  gl.readPixels(x, y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, p);
  return Array.prototype.join.call(p, ',');
}
// Bottom left, bottom right, top left, top right.
function quadrants(w, h) {
  return [pixel(w >> 2, h >> 2), pixel(3 * w >> 2, h >> 2), pixel(w >> 2, 3 * h >> 2), pixel(3 * w >> 2, 3 * h >> 2)]
      .join(' ');
}
function texture() {
  var t = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, t);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  return t;
}

var texels = new Uint8Array([255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255]);
var arrayTexture = texture();
var image = rt.createImage();
var loaded = false;
image._onload = function () { loaded = true; };
image._onerror = function () { console.log('texture: image failed'); };

function arrays() {
  gl.bindTexture(gl.TEXTURE_2D, arrayTexture);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 2, 2, 0, gl.RGBA, gl.UNSIGNED_BYTE, texels);
  quad(0);
  console.log('texture: array ' + quadrants(W, H) + ' error ' + gl.getError());
  gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, true);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 2, 2, 0, gl.RGBA, gl.UNSIGNED_BYTE, texels);
  gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
  quad(0);
  console.log('texture: flipped ' + quadrants(W, H) + ' error ' + gl.getError());
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 2, 2, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(15));
  console.log('texture: short view error ' + gl.getError());
}

function renderToTexture() {
  var target = texture();
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 64, 64, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
  var depth = gl.createRenderbuffer();
  gl.bindRenderbuffer(gl.RENDERBUFFER, depth);
  gl.renderbufferStorage(gl.RENDERBUFFER, gl.DEPTH_COMPONENT16, 64, 64);
  var fb = gl.createFramebuffer();
  gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
  gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, target, 0);
  gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.DEPTH_ATTACHMENT, gl.RENDERBUFFER, depth);
  var complete = gl.checkFramebufferStatus(gl.FRAMEBUFFER) === gl.FRAMEBUFFER_COMPLETE;
  var same = gl.getFramebufferAttachmentParameter(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0,
                                                  gl.FRAMEBUFFER_ATTACHMENT_OBJECT_NAME) === target &&
             gl.getFramebufferAttachmentParameter(gl.FRAMEBUFFER, gl.DEPTH_ATTACHMENT,
                                                  gl.FRAMEBUFFER_ATTACHMENT_OBJECT_NAME) === depth;
  gl.viewport(0, 0, 64, 64);
  gl.enable(gl.DEPTH_TEST);
  gl.clearColor(0, 0, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  quad(-0.5, [0, 1, 0, 1]);  // near, first
  quad(0.5, [1, 0, 0, 1]);   // far, hidden
  var kept = pixel(32, 32);
  gl.disable(gl.DEPTH_TEST);
  gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  gl.viewport(0, 0, W, H);
  quad(0);
  console.log('texture: framebuffer complete ' + complete + ' same objects ' + same + ' depth kept ' + kept +
      ' drawn ' + pixel(W >> 1, H >> 1) + ' error ' + gl.getError());
}

function canvasSource() {
  var sheet = rt.createCanvas();
  sheet.width = 4;
  sheet.height = 4;
  var ctx = sheet.getContext('2d');
  ctx.fillStyle = '#ff0000';
  ctx.fillRect(0, 0, 4, 4);
  texture();
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, sheet);
  quad(0);
  console.log('texture: canvas ' + pixel(W >> 1, H >> 1) + ' error ' + gl.getError());
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, new ImageData(new Uint8ClampedArray(texels), 2, 2));
  quad(0);
  console.log('texture: ImageData ' + quadrants(W, H) + ' error ' + gl.getError());
}

var imageTexture = null;
function decoded() {
  imageTexture = imageTexture || texture();
  gl.bindTexture(gl.TEXTURE_2D, imageTexture);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, image);
  quad(0);
  console.log('texture: image ' + quadrants(W, H) + ' error ' + gl.getError());
}

var frame = 0;
var imageShown = false;
function draw() {
  gl.clearColor(0, 0, 1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  if (frame === 0) {
    arrays();
    renderToTexture();
    canvasSource();
    // Not loaded yet: refused as an invalid source.
    imageTexture = texture();
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, image);
    console.log('texture: image before load error ' + gl.getError());
    // Top row red, green; bottom row blue, white.
    image._setSrc('data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEklEQVR4nGP4z8DwHwyBN' +
        'BgAAEnICff5q7YNAAAAAElFTkSuQmCC');
  } else if (loaded && !imageShown) {
    imageShown = true;
    decoded();
  } else if (imageTexture) {
    gl.bindTexture(gl.TEXTURE_2D, imageShown ? imageTexture : arrayTexture);
    quad(0);
  }
  ++frame;
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
