// A 2D canvas drawn by the host's Java2D and read back through the test build's pixel probe
// (tests/canvas/context2d_probe.h): one line per result on stdout, then the exit. The run test
// (tests/desktop/canvas_run_test.sh) puts rgb.png (opaque green) and rgba.png (red at alpha 128)
// beside this file.
var rt = loadRuntime();
var lines = [];
function say(line) { lines.push(line); console.log(line); }
function px(ctx, x, y) { var p = ctx._probePixels(x, y, 1, 1); return p ? p.join(',') : 'none'; }
function count(ctx, test) {
  var p = ctx._probePixels(0, 0, ctx.width, ctx.height), n = 0;
  for (var i = 0; i < p.length; i += 4) if (test(p[i], p[i + 1], p[i + 2], p[i + 3])) n++;
  return n;
}
function state(ctx) {
  return [ctx.width + 'x' + ctx.height, ctx.lineWidth, ctx.lineJoin, ctx.lineCap, ctx.miterLimit, ctx.font,
          ctx.textAlign, ctx.textBaseline, ctx.fillStyle, ctx.strokeStyle, ctx.globalAlpha,
          ctx.globalCompositeOperation, ctx.getLineDash().length].join('|');
}

var canvas = rt.createCanvas();
say('canvas: ' + canvas.width + 'x' + canvas.height);
canvas.width = 96;
canvas.height = 48;
var ctx = canvas.getContext('2d');
say('same context: ' + (ctx === canvas.getContext('2d')) + ' ' + (ctx.canvas === canvas));
say('defaults: ' + state(ctx) + ' ' + ctx._probeBitmap());

ctx.fillStyle = 'red';
ctx.fillRect(4, 4, 16, 16);
say('fillRect: ' + px(ctx, 10, 10) + ' ' + px(ctx, 2, 2) + ' ' + px(ctx, 20, 20));

ctx.strokeStyle = 'rgba(0, 0, 255, 0.5)';
ctx.lineWidth = 4;
ctx.strokeRect(30, 4, 16, 16);
say('strokeRect: ' + px(ctx, 30, 12) + ' ' + px(ctx, 38, 12));

ctx.beginPath();
ctx.moveTo(50, 4);
ctx.lineTo(70, 4);
ctx.lineTo(70, 24);
ctx.closePath();
ctx.fillStyle = '#00ff00';
ctx.fill();
ctx.beginPath();
ctx.arc(84, 12, 8, 0, Math.PI * 2, false);
ctx.fillStyle = 'blue';
ctx.fill();
say('paths: ' + px(ctx, 68, 6) + ' ' + px(ctx, 52, 22) + ' ' + px(ctx, 84, 12) + ' ' + px(ctx, 84, 2));

ctx.beginPath();
ctx.moveTo(4, 40);
ctx.bezierCurveTo(20, 28, 40, 52, 60, 40);
ctx.strokeStyle = 'white';
ctx.lineWidth = 3;
ctx.stroke();
say('curve: ' + (count(ctx, function (r, g, b, a) { return r === 255 && g === 255 && b === 255 && a === 255; }) > 30));

ctx.clearRect(0, 0, 96, 48);
ctx.font = 'bold 28px sans-serif';
ctx.textBaseline = 'top';
ctx.fillStyle = '#0f0';
ctx.fillText('Hi', 4, 4);
var filled = count(ctx, function (r, g, b, a) { return g > 128 && r === 0 && b === 0; });
ctx.strokeStyle = 'red';
ctx.lineWidth = 1;
ctx.strokeText('Hi', 48, 4);
var outlined = count(ctx, function (r, g, b, a) { return r > 128 && g === 0; });
var wide = ctx.measureText('Hi').width;
say('text: ' + (filled > 40) + ' ' + (outlined > 20) + ' ' + (wide > 20 && wide < 48) + ' ' + ctx.measureText('Hi').height +
    ' ' + ctx.measureText('').width);

ctx.save();
ctx.fillStyle = 'yellow';
ctx.translate(40, 30);
ctx.rotate(Math.PI / 2);
ctx.fillRect(0, 0, 10, 4);
ctx.restore();
say('transform: ' + px(ctx, 38, 34) + ' ' + px(ctx, 42, 34) + ' ' + ctx.fillStyle);

// Any new size: a clear buffer and every setting back to its default.
ctx.lineJoin = 'round';
ctx.globalAlpha = 0.5;
ctx.setLineDash([2, 3]);
ctx.textAlign = 'right';
canvas.width = 80;
say('resized: ' + state(ctx) + ' ' + ctx._probeBitmap() + ' ' + px(ctx, 10, 10));
canvas.width = 5000;
say('too wide: ' + canvas.width + ' ' + ctx._probeBitmap());

function image(src, done) {
  var img = rt.createImage();
  img._onload = function () { done(img); };
  img._onerror = function () { say(src + ': error'); done(null); };
  img._setSrc(src);
}
image('rgb.png', function (rgb) {
  image('rgba.png', function (rgba) {
    if (rgb) ctx._drawImage(rgb, 0, 0, 2, 2, 0, 0, 2, 2);
    if (rgba) ctx._drawImage(rgba, 0, 0, 2, 2, 10, 0, 4, 4);
    say('images: ' + px(ctx, 1, 1) + ' ' + px(ctx, 12, 2));
    rt._exitApplication('canvas done');
  });
});
