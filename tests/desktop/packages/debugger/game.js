// The debugger checks' game: a global set at load, then idle until a check starts the ticking
// (a timer callback with a local and a console line) through the front-end.
window.debugAnswer = 'forty-two';
var ticks = 0;
var timer = 0;
function tick() {
  var local = ticks * 2 + 1;
  ticks += 1;  // TICK_LINE: the checks' breakpoint (local is set here)
  console.log('tick ' + ticks + ' local ' + local);  // LAST_TICK_LINE: stepped past the callback's end
}
function startTicking() { if (!timer) timer = setInterval(tick, 20); return 'ticking'; }
function stopTicking() { clearInterval(timer); timer = 0; return ticks; }
// Ends the run before its budget, for checks that give a slow machine a long one.
function endGame() { loadRuntime()._exitApplication('done'); return 'ending'; }
console.log('debugger game loaded');
