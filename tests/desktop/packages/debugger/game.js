// The debugger checks' game: a global set at load, a timer callback with a local, console lines.
window.debugAnswer = 'forty-two';
var ticks = 0;
setInterval(function tick() {
  var local = ticks * 2 + 1;
  ticks += 1;
  console.log('tick ' + ticks + ' local ' + local);
}, 50);
console.log('debugger game loaded');
