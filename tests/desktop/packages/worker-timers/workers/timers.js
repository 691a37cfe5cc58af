// setTimeout, setInterval and their clears in a worker, as in the game.
var order = [];
var cleared = setTimeout(function () { order.push('cleared'); }, 5);
clearTimeout(cleared);
setTimeout(function (a, b) { order.push('late' + a + b); }, 30, 1, 2);
setTimeout(function () { order.push('early'); }, 1);
var ticks = 0;
var every = setInterval(function () {
  if (++ticks === 3) {
    clearInterval(every);
    setTimeout(function () { worker._postMessage(order.join(',') + ' ticks:' + ticks); }, 20);
  }
}, 10);
