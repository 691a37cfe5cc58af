// Clears the screen in every animation frame, cycling through the hues once every two seconds,
// and reports the frame rate it sees once a second.
//   ./vantri run examples/clear --frames 120 --screenshot out.png
var rt = loadRuntime();
var canvas = rt.createCanvas();
var gl = canvas.getContext('webgl');
var frames = 0;
var since = 0;

function hue(t) {
  var h = (t / 2000) % 1 * 6;
  var x = 1 - Math.abs(h % 2 - 1);
  return [[1, x, 0], [x, 1, 0], [0, 1, x], [0, x, 1], [x, 0, 1], [1, 0, x]][Math.floor(h)];
}

function frame(t) {
  var c = hue(t);
  gl.clearColor(c[0], c[1], c[2], 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  ++frames;
  if (t - since >= 1000) {
    console.log('clear: ' + frames + ' frames in ' + Math.round(t - since) + ' ms');
    frames = 0;
    since = t;
  }
  requestAnimationFrame(frame);
}

requestAnimationFrame(function (t) {
  since = t;
  frame(t);
});
