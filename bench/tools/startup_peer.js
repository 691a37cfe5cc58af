// The start-up bench's peers under Node: the same three games as bench/packages/startup-*.
//   node bench/tools/startup_peer.js exit|hello|canvas   (canvas: NODE_PATH with @napi-rs/canvas)
'use strict';
const which = process.argv[2];
if (which === 'exit') {
  console.log('first');
  console.log('bye');
  process.exit(0);
} else if (which === 'hello') {
  console.log('hello');
  setTimeout(() => { console.log('bye'); }, 500);
} else if (which === 'canvas') {
  const { createCanvas } = require('@napi-rs/canvas');
  const frames = 30;
  const canvas = createCanvas(1280, 720);
  const ctx = canvas.getContext('2d');
  ctx.font = '16px sans-serif';
  const frame = () => {
    ctx.fillStyle = '#3a7';
    for (let i = 0; i < 10000; ++i) ctx.fillRect((i * 7) % 1270, (i * 13) % 710, 10, 10);
    ctx.fillStyle = '#fff';
    for (let j = 0; j < 1000; ++j) ctx.fillText('Score 1234', (j * 37) % 1200, 20 + ((j * 11) % 700));
    ctx.getImageData(0, 0, 1, 1);
  };
  console.log('canvas');
  let n = 0, start = 0;
  const next = () => {
    if (n === 3) start = Date.now();
    frame();
    if (++n < frames) setTimeout(next, 0);
    else console.log('frame ' + ((Date.now() - start) / (frames - 3)).toFixed(2));
  };
  next();
}
