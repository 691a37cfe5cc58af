// Canvas export and image saving through the shipped library (tests/desktop/export_run_test.sh):
// a 2D canvas and the WebGL canvas are drawn, exported to temporary files and data URLs, and
// raw pixels are saved; each result goes to stdout as one line for the test to check:
//   drawn2d W H HEX          the 2D canvas's straight-alpha RGBA rows (getImageData)
//   drawngl W H PIXEL...     what readPixels finds in the WebGL canvas's quadrants
//   file TAG PATH            a file to decode ("rt-temp:/..." or "rt-user:/...")
//   url TAG DATAURL          a data URL to decode
//   check TAG VALUE          a value the test compares as it stands
// then "export done" and the exit.
var rt = loadRuntime();
function say(line) { console.log(line); }
function check(tag, value) { say('check ' + tag + ' ' + value); }
function hex(bytes) {
  var out = '';
  for (var i = 0; i < bytes.length; i++) out += (bytes[i] < 16 ? '0' : '') + bytes[i].toString(16);
  return out;
}

// The 2D canvas: four quadrants of 20 x 15, the last one half transparent.
var canvas = rt.createCanvas();
canvas.width = 40;
canvas.height = 30;
var ctx = canvas.getContext('2d');
function draw2d() {
  ctx.clearRect(0, 0, 40, 30);
  ctx.fillStyle = '#ff0000';
  ctx.fillRect(0, 0, 20, 15);
  ctx.fillStyle = '#00ff00';
  ctx.fillRect(20, 0, 20, 15);
  ctx.fillStyle = '#0000ff';
  ctx.fillRect(0, 15, 20, 15);
  ctx.fillStyle = 'rgba(255, 255, 0, 0.5)';
  ctx.fillRect(20, 15, 20, 15);
}
draw2d();
say('drawn2d 40 30 ' + hex(ctx.getImageData(0, 0, 40, 30).data));

// _toTempFilePath: results come back in the order of the calls through _onToTempFilePath
// (invalid options at once, inside the call).
var expected = [];
var results = [];
rt._onToTempFilePath = function (r) {
  var tag = expected.shift();
  results.push(tag);
  if (r.tempFilePath !== undefined) {
    say('file ' + tag + ' ' + r.tempFilePath);
  } else {
    check(tag, 'errMsg=' + r.errMsg);
  }
  if (expected.length === 0 && next) { var n = next; next = null; n(); }
};
var next = null;
function exportAs(tag, options) {
  expected.push(tag);
  return options === undefined ? canvas._toTempFilePath() : canvas._toTempFilePath(options);
}

// Invalid options answer before the call returns.
expected.push('2d-invalid-width');
canvas._toTempFilePath({width: 0});
check('2d-invalid-answered-at-once', results.length === 1);
expected.push('2d-invalid-beyond');
canvas._toTempFilePath({x: 30, width: 20});
check('2d-returns', String(exportAs('2d-whole')));
exportAs('2d-top-jpg', {x: 0, y: 0, width: 40, height: 15, fileType: 'jpg', quality: 0.95});
exportAs('2d-rect-JPG', {x: 20, y: 15, width: 20, height: 15, fileType: 'JPG'});
exportAs('2d-rect-jpeg', {x: 0, y: 15, width: 20, height: 15, fileType: 'jpeg'});
exportAs('2d-low-quality', {fileType: 'jpg', quality: 0.05});
exportAs('2d-high-quality', {fileType: 'jpg', quality: 1});
exportAs('2d-dest-size-png', {destWidth: 10, destHeight: 10});

// Drawing goes on while the copies are encoded.
ctx.fillStyle = '#ffffff';
ctx.fillRect(0, 0, 40, 30);
draw2d();

say('file 2d-sync ' + canvas.toTempFilePathSync({x: 0, y: 15, width: 20, height: 15}));
say('file 2d-sync-jpg ' + canvas.toTempFilePathSync({fileType: 'jpg', quality: 0.9}));
check('2d-sync-invalid', String(canvas.toTempFilePathSync({height: 0})));
say('url 2d-png ' + canvas.toDataURL());
say('url 2d-jpeg ' + canvas.toDataURL('image/jpeg'));
check('2d-jpeg-default-is-0.92', canvas.toDataURL('image/jpeg') === canvas.toDataURL('image/jpeg', 0.92));
check('2d-jpeg-1.5-is-default', canvas.toDataURL('image/jpeg', 1.5) === canvas.toDataURL('image/jpeg'));
check('2d-jpeg-0.5-differs', canvas.toDataURL('image/jpeg', 0.5) !== canvas.toDataURL('image/jpeg'));
check('2d-other-type', canvas.toDataURL('image/gif').indexOf('data:image/png;base64,') === 0);
check('2d-png-type', canvas.toDataURL('image/png', 0.1) === canvas.toDataURL());

next = webglPart;

// The WebGL canvas: blue, its top-left quadrant red.
function webglPart() {
  var glCanvas = rt.createCanvas();
  var gl = glCanvas.getContext('webgl');
  var w = glCanvas.width, h = glCanvas.height;
  function draw() {
    gl.disable(gl.SCISSOR_TEST);
    gl.clearColor(0, 0, 1, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.enable(gl.SCISSOR_TEST);
    gl.scissor(0, h / 2, w / 2, h / 2);
    gl.clearColor(1, 0, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.disable(gl.SCISSOR_TEST);
  }
  function pixel(x, y) {
    var p = new Uint8Array(4);
    gl.readPixels(x, y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, p);
    return Array.prototype.join.call(p, ',');
  }
  requestAnimationFrame(function () {
    draw();
    say('drawngl ' + w + ' ' + h + ' ' + pixel(1, h - 2) + ' ' + pixel(w - 2, h - 2) + ' ' + pixel(1, 1) + ' ' +
        pixel(w - 2, 1));
    expected.push('gl-invalid');
    glCanvas._toTempFilePath({y: 1});
    // Answered at this frame's present, all of them, in order.
    var canvasSave = canvas;
    canvas = glCanvas;
    exportAs('gl-whole');
    exportAs('gl-second');
    exportAs('gl-top-left-jpg', {x: 0, y: 0, width: w / 2, height: h / 2, fileType: 'jpg', quality: 1});
    canvas = canvasSave;
    say('file gl-sync ' + glCanvas.toTempFilePathSync({x: w / 2, y: 0, width: w / 2, height: h / 2}));
    say('url gl-png ' + glCanvas.toDataURL());
    check('gl-jpeg-type', glCanvas.toDataURL('image/jpeg').indexOf('data:image/jpeg;base64,') === 0);
    next = savePart;
  });
}

function u8(values) { return new Uint8Array(values); }
var RGBA = [255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128];  // 2 x 2
var RGB = [255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255];

function savePart() {
  check('save-rgba-PNG', saveImageData(u8(RGBA), 2, 2, 'rt-user:/shot.PNG'));
  say('file save-rgba-PNG rt-user:/shot.PNG');
  check('save-rgb', saveImageData(u8(RGB).buffer, 2, 2, 'rt-user:/rgb.png'));
  say('file save-rgb rt-user:/rgb.png');
  check('save-jpg-temp', saveImageData(u8(RGB), 2, 2, 'rt-temp:/t.jpg'));
  say('file save-jpg-temp rt-temp:/t.jpg');
  check('save-15-bytes', saveImageData(u8(RGBA.slice(0, 15)), 2, 2, 'rt-user:/bad.png'));
  check('save-gif', saveImageData(u8(RGBA), 2, 2, 'rt-user:/x.gif'));
  check('save-outside', saveImageData(u8(RGBA), 2, 2, 'rt-user:/../outside.png'));
  check('save-assets', saveImageData(u8(RGBA), 2, 2, 'rt-assets:/x.png'));
  check('save-relative', saveImageData(u8(RGBA), 2, 2, 'x.png'));
  // A view over part of a larger buffer: its own bytes.
  var big = new Uint8Array(64);
  big.set(RGBA, 8);
  check('save-view', saveImageData(new Uint8Array(big.buffer, 8, 16), 2, 2, 'rt-user:/view.png'));
  say('file save-view rt-user:/view.png');

  check('temp-sync-width-0', JSON.stringify(saveImageTempSync({data: u8(RGBA), width: 0, height: 2, fileType: 'png'})));
  say('file temp-sync ' + saveImageTempSync({data: u8(RGBA), width: 2, height: 2, fileType: 'png'}));
  say('file temp-sync-reverse ' + saveImageTempSync({data: u8(RGBA), width: 2, height: 2, fileType: 'png', reverse: true}));
  say('file temp-sync-jpg ' + saveImageTempSync({data: u8(RGB), width: 2, height: 2, fileType: 'jpg'}));
  check('temp-sync-invalid-data', JSON.stringify(saveImageTempSync({data: u8([1, 2, 3, 4, 5]), width: 1, height: 1, fileType: 'png'})));

  var calls = [];
  var left = 4;
  function track(tag) {
    function record(kind) {
      return function (r) {
        calls.push(tag + ':' + kind + ':' + arguments.length + ':' + (this === undefined || this === globalThis));
        if (kind === 'complete') {
          if (r.tempFilePath) say('file ' + tag + ' ' + r.tempFilePath);
          check(tag + '-result', 'errMsg=' + r.errMsg + ' tempFilePath=' + JSON.stringify(r.tempFilePath));
          if (--left === 0) finish(calls);
        }
      };
    }
    return {success: record('success'), fail: record('fail'), complete: record('complete')};
  }
  function temp(tag, options) {
    var t = track(tag);
    options.success = t.success;
    options.fail = t.fail;
    options.complete = t.complete;
    return saveImageTemp(options);
  }
  check('temp-returns', String(temp('temp-png', {data: u8(RGBA), width: 2, height: 2, fileType: 'png'})));
  temp('temp-reverse', {data: u8([255, 0, 0, 255, 0, 0, 255, 255]), width: 1, height: 2, fileType: 'png', reverse: true});
  temp('temp-5-bytes', {data: u8([1, 2, 3, 4, 5]), width: 1, height: 1, fileType: 'png'});
  temp('temp-whole-buffer', {data: new Uint8Array(big.buffer, 8, 16), width: 2, height: 2, fileType: 'jpg'});
  // Refused before anything is queued: no callback.
  var refused = track('temp-JPG');
  saveImageTemp({data: u8(RGBA), width: 2, height: 2, fileType: 'JPG', success: refused.success,
                 fail: refused.fail, complete: refused.complete});
}

function finish(calls) {
  check('temp-calls', calls.join(' '));
  say('export done');
  rt._exitApplication('export done');
}
