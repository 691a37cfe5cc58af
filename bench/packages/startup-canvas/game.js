// The start-up bench's Canvas 2D game: the 2D bench's frame (10,000 fillRect and 1,000 fillText
// on a 1280 x 720 canvas), FRAMES times, then it prints the mean milliseconds of a frame after the
// first three and exits. bench/tools/startup_peer.js draws the same under Node.
var rt = loadRuntime();
var frames = 30;
var canvas = rt.createCanvas();
canvas.width = 1280;
canvas.height = 720;
var ctx = canvas.getContext('2d');
ctx.font = '16px sans-serif';
function frame() {
  ctx.fillStyle = '#3a7';
  for (var i = 0; i < 10000; ++i) ctx.fillRect((i * 7) % 1270, (i * 13) % 710, 10, 10);
  ctx.fillStyle = '#fff';
  for (var j = 0; j < 1000; ++j) ctx.fillText('Score 1234', (j * 37) % 1200, 20 + ((j * 11) % 700));
  ctx.getImageData(0, 0, 1, 1);  // the drawing is done
}
var n = 0, start = 0;
function next() {
  if (n === 3) start = Date.now();
  frame();
  if (++n < frames) {
    setTimeout(next, 0);
  } else {
    rt._exitApplication('frame ' + ((Date.now() - start) / (frames - 3)).toFixed(2));
  }
}
console.log('canvas');
next();
