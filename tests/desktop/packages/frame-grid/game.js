// Clears in every animation frame for 5 s of the engine's clock, counted from the first frame's
// timestamp, then exits with how many frames it saw: on a 60 Hz display no more than 301 (one a
// grid point), however the frames run. Also counts the frames whose timestamp was ahead of the
// clock when their callback ran, or not after the one before.
var rt = loadRuntime();
var gl = rt.createCanvas().getContext('webgl');
var first = -1;
var last = -1;
var frames = 0;
var ahead = 0;
var repeated = 0;
requestAnimationFrame(function frame(t) {
  var now = performance.now();
  if (first < 0) first = t;
  if (now >= first + 5000) {
    rt._exitApplication('frame-grid: frames ' + frames + ' ahead ' + ahead + ' repeated ' + repeated);
    return;
  }
  ++frames;
  if (t > now) ++ahead;
  if (t <= last) ++repeated;
  last = t;
  gl.clearColor(0, 0, frames % 2, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  requestAnimationFrame(frame);
});
