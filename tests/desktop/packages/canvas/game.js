// A 2D canvas drawn by the host's Java2D and read back through the test build's pixel probe
// (tests/canvas/context2d_probe.h): one line per result on stdout, then the exit. The run test
// (tests/desktop/canvas_run_test.sh) puts rgb.png (opaque green) and rgba.png (red at alpha 128)
// beside this file. The second canvas shows the styles: gradients and patterns, line dash, caps,
// shadows, compositing and alpha, and the values the context refuses.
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

// Styles on a second canvas: gradients and patterns (the records the 2D context binding will
// make, built here by the probe), line dash, caps, shadows, compositing and alpha.
var styled = rt.createCanvas();
styled.width = 64;
styled.height = 32;
var s2 = styled.getContext('2d');
function clear() { s2.clearRect(0, 0, 64, 32); }
function near(p, r, g, b, a) {
  return Math.abs(p[0] - r) < 16 && Math.abs(p[1] - g) < 16 && Math.abs(p[2] - b) < 16 && Math.abs(p[3] - a) < 16;
}
function at(x, y) { return s2._probePixels(x, y, 1, 1); }

s2.fillStyle = 'red';
s2._probeGradient(true, 0, 0, 64, 0, -1, 0, [0, 1], ['red', 'blue']);
s2.fillRect(0, 0, 64, 4);
var middle = at(32, 1);
say('linear: ' + s2.fillStyle + ' ' + near(at(0, 1), 255, 0, 0, 255) + ' ' + near(at(63, 1), 0, 0, 255, 255) + ' ' +
    (middle[0] > 64 && middle[2] > 64));
clear();
s2._probeGradient(true, 16, 16, 16, 16, 0, 12, [0, 1], ['white', 'rgba(0, 0, 0, 0.5)']);
s2.fillRect(0, 0, 32, 32);
say('radial: ' + near(at(16, 16), 255, 255, 255, 255) + ' ' + near(at(30, 16), 0, 0, 0, 128) + ' ' +
    near(at(1, 1), 0, 0, 0, 128));
clear();
s2.strokeStyle = 'lime';
s2._probeGradient(false, 0, 0, 0, 32, -1, 0, [0, 1], ['lime', 'lime']);
s2.lineWidth = 2;
s2.strokeRect(40, 4, 16, 16);
say('stroke gradient: ' + s2.strokeStyle + ' ' + near(at(40, 12), 0, 255, 0, 255) + ' ' + at(48, 12).join(','));
clear();
s2._probePattern(true, 'repeat-x', 2, 1, [255, 0, 0, 255, 0, 0, 255, 255]);
s2.fillRect(0, 0, 4, 2);
say('pattern repeat-x: ' + s2._probePixels(0, 0, 4, 1).join(',') + ' ' + at(0, 1).join(','));
clear();
s2._probePattern(true, 'repeat', 1, 2, [0, 128, 0, 128, 0, 0, 0, 0]);
s2.fillRect(4, 4, 2, 4);
say('pattern repeat: ' + s2._probePixels(4, 4, 1, 4).join(','));

clear();
s2.strokeStyle = 'red';
s2.lineWidth = 2;
s2.setLineDash([4, 4]);
s2.beginPath();
s2.moveTo(0, 10);
s2.lineTo(64, 10);
s2.stroke();
say('dash: ' + s2.getLineDash().join(',') + ' ' + at(1, 10).join(',') + ' ' + at(5, 10).join(',') + ' ' +
    at(9, 10).join(','));
s2.lineDashOffset = 4;
s2.setLineDash([5]);
var odd = s2.getLineDash().join(',');
s2.setLineDash([4, 4]);
clear();
s2.stroke();
say('dash offset: ' + odd + ' ' + s2.lineDashOffset + ' ' + at(1, 10).join(',') + ' ' + at(5, 10).join(','));
s2.setLineDash([]);
s2.lineDashOffset = 0;
say('no dash: ' + s2.getLineDash().length);

clear();
s2.lineWidth = 4;
s2.strokeStyle = 'blue';
s2.lineCap = 'Square';
s2.beginPath();
s2.moveTo(10, 20);
s2.lineTo(20, 20);
s2.stroke();
var butt = at(21, 20).join(',');
s2.lineCap = 'square';
s2.stroke();
say('cap: ' + s2.lineCap + ' ' + butt + ' ' + at(21, 20).join(','));
s2.lineCap = 'butt';

clear();
s2.shadowColor = 'blue';
s2.shadowOffsetX = 10;
s2.fillStyle = 'red';
s2.fillRect(0, 0, 4, 4);
say('shadow: ' + s2.shadowColor + ' ' + s2.shadowOffsetX + ' ' + at(1, 1).join(',') + ' ' + at(11, 1).join(','));
s2.shadowOffsetX = 0;
s2.shadowColor = 'rgba(0, 0, 0, 0)';

clear();
s2.fillStyle = 'red';
s2.fillRect(0, 0, 8, 8);
s2.globalCompositeOperation = 'copy';
var refused = s2.globalCompositeOperation;
s2.globalCompositeOperation = 'destination-over';
s2.fillStyle = 'blue';
s2.fillRect(4, 0, 8, 8);
say('composite: ' + refused + ' ' + s2.globalCompositeOperation + ' ' + at(6, 2).join(',') + ' ' +
    at(10, 2).join(','));
s2.globalCompositeOperation = 'source-over';

clear();
s2.globalAlpha = 2;
var kept = s2.globalAlpha;
s2.globalAlpha = 0.5;
s2.fillStyle = 'red';
s2.fillRect(0, 0, 4, 4);
say('alpha: ' + kept + ' ' + s2.globalAlpha + ' ' + at(1, 1).join(','));
s2.globalAlpha = 1;
s2.textAlign = 'start';
s2.textBaseline = 'hanging';
s2.lineJoin = 'Round';
say('refused: ' + s2.textAlign + ' ' + s2.textBaseline + ' ' + s2.lineJoin);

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
