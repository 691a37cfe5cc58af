// Custom commands through the desktop host: command 5 is echoed, the device file answers 6 and
// 7. The host's scripts (from the device file) read `score` and `player`. Ends with the answers.
var rt = loadRuntime();
var score = 21, player = 'ada';
var answers = [];
function show(v) {
  if (ArrayBuffer.isView(v)) return v.constructor.name + '[' + Array.prototype.join.call(v, ',') + ']';
  if (Array.isArray(v)) return '[' + v.map(show).join(',') + ']';
  return typeof v === 'string' ? JSON.stringify(v) : String(v);
}
rt._onCallCustomCommandComplete = function () {
  answers.push(Array.prototype.map.call(arguments, show).join(' '));
  if (answers.length === 3) {
    setTimeout(function () { rt._exitApplication(answers.join(' | ')); }, 200);
  }
};
rt._callCustomCommand(5, ['long', 'string', 'Int16Array', '[boolean]'], [0, 12.7, true, new Int16Array([7, -7]), [false]]);
rt._callCustomCommand(6, ['string'], [0, 'ignored']);
rt._callCustomCommand(7, [], []);
