// Timers through the desktop host's core script, over the one native timer.
var rt = loadRuntime();
var order = [];
var ticks = 0;
var nowOk = true, lastNow = _getNow();
function check() { var n = _getNow(); if (n < lastNow) nowOk = false; lastNow = n; }
setTimeout(function () { check(); order.push('late'); }, 400);  // far behind the interval's third tick, even on a loaded machine
setTimeout(function (a, b) { check(); order.push('early' + a + b); }, 5, 1, 2);
var cleared = setTimeout(function () { order.push('cleared'); }, 10);
clearTimeout(cleared);
setTimeout(function () { throw new Error('timer callback failed'); }, 15);
var iv = setInterval(function () {
  check();
  if (++ticks === 3) { clearInterval(iv); order.push('interval3'); }
}, 10);
setTimeout(function () {
  rt._exitApplication(order.join(',') + ' ticks:' + ticks + ' now:' + nowOk);
}, 800);
