// A clear through the command stream (_flushCommands) while the game loads, then 120 animation
// frames that clear green, after which the game exits. With the launch option "batch-only" it
// asks for no animation frame: the batch alone must reach the screen.
var rt = loadRuntime();
var gl = rt.createCanvas().getContext('webgl');
gl.clearColor(1, 0, 0, 1);
gl._flushCommands(new Float32Array([11, gl.COLOR_BUFFER_BIT]), 2);
if (rt._getLaunchOptions() !== 'batch-only') {
  var frames = 0;
  requestAnimationFrame(function frame() {
    gl.clearColor(0, 1, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    if (++frames === 120) return rt._exitApplication('frame-batch: 120 animation frames');
    requestAnimationFrame(frame);
  });
}
