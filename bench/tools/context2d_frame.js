// The 2D context bench's frame, drawn the same way by the game (bench/context2d_jvm_bench.cpp)
// and by its peers (context2d_peer.js under Node, context2d_peer.html in headless Chromium): on
// a 1280 x 720 canvas, 10,000 fillRect, each in the next of 16 colours given in the usual texts,
// 1,000 fillText, and a one-pixel getImageData, which waits for the drawing to be done (a
// deferring canvas draws only then).
//   context2dFrame(ctx);   // ctx: a 1280 x 720 2D context, font '16px sans-serif'
var context2dColours = [
  '#3a7', '#ff8800', 'rgb(12, 200, 40)', 'hsl(200, 60%, 50%)',
  'cornflowerblue', 'rgba(250, 128, 114, 1)', '#102030', 'teal',
  '#4682b4ff', 'rgb(255, 215, 0)', 'hsl(330, 80%, 40%)', 'crimson',
  '#c0c0c0', 'rgb(70%, 20%, 90%)', 'rgb(0 128 255)', 'darkolivegreen'
];

function context2dFrame(ctx) {
  for (var i = 0; i < 10000; ++i) {
    ctx.fillStyle = context2dColours[i & 15];
    ctx.fillRect((i * 7) % 1270, (i * 13) % 710, 10, 10);
  }
  ctx.fillStyle = '#fff';
  for (var j = 0; j < 1000; ++j) ctx.fillText('Score 1234', (j * 37) % 1200, 20 + ((j * 11) % 700));
  return ctx.getImageData(0, 0, 1, 1).width;
}

if (typeof module === 'object' && module) module.exports = { colours: context2dColours, frame: context2dFrame };
