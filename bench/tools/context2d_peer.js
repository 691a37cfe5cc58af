// The 2D context bench's peer: the bench's frame (context2d_frame.js) drawn by @napi-rs/canvas
// under Node. Prints the median, over REPETITIONS runs of FRAMES frames, of the mean
// milliseconds a frame.
//   NODE_PATH=third_party/npm/node_modules node bench/tools/context2d_peer.js FRAMES REPETITIONS
'use strict';
const { createCanvas } = require('@napi-rs/canvas');
const { frame } = require('./context2d_frame.js');
const frames = Number(process.argv[2] || 20);
const repetitions = Number(process.argv[3] || 1);
const canvas = createCanvas(1280, 720);
const ctx = canvas.getContext('2d');
ctx.font = '16px sans-serif';
for (let i = 0; i < 3; ++i) frame(ctx);
const means = [];
for (let r = 0; r < repetitions; ++r) {
  const start = process.hrtime.bigint();
  for (let i = 0; i < frames; ++i) frame(ctx);
  means.push(Number(process.hrtime.bigint() - start) / 1e6 / frames);
}
means.sort((a, b) => a - b);
const mid = Math.floor(means.length / 2);
const median = means.length % 2 ? means[mid] : (means[mid - 1] + means[mid]) / 2;
console.log(median.toFixed(3));
