// The 2D context bench's peer: the bench's frame (10,000 fillRect and 1,000 fillText on a
// 1280 x 720 canvas) drawn by @napi-rs/canvas under Node. Prints the median, over REPETITIONS
// runs of FRAMES frames, of the mean milliseconds a frame.
//   NODE_PATH=third_party/npm/node_modules node bench/tools/context2d_peer.js FRAMES REPETITIONS
'use strict';
const { createCanvas } = require('@napi-rs/canvas');
const frames = Number(process.argv[2] || 20);
const repetitions = Number(process.argv[3] || 1);
const canvas = createCanvas(1280, 720);
const ctx = canvas.getContext('2d');
ctx.font = '16px sans-serif';
function frame() {
  ctx.fillStyle = '#3a7';
  for (let i = 0; i < 10000; ++i) ctx.fillRect((i * 7) % 1270, (i * 13) % 710, 10, 10);
  ctx.fillStyle = '#fff';
  for (let j = 0; j < 1000; ++j) ctx.fillText('Score 1234', (j * 37) % 1200, 20 + ((j * 11) % 700));
  ctx.getImageData(0, 0, 1, 1);  // the drawing is done, as the runtime's is when a frame ends
}
for (let i = 0; i < 3; ++i) frame();
const means = [];
for (let r = 0; r < repetitions; ++r) {
  const start = process.hrtime.bigint();
  for (let i = 0; i < frames; ++i) frame();
  means.push(Number(process.hrtime.bigint() - start) / 1e6 / frames);
}
means.sort((a, b) => a - b);
const mid = Math.floor(means.length / 2);
const median = means.length % 2 ? means[mid] : (means[mid - 1] + means[mid]) / 2;
console.log(median.toFixed(3));
