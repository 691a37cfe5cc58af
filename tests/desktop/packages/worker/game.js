// One worker named in game.json's "workers": messages both ways, in order, texts as they were
// posted (lone surrogates too); terminate; again.
var rt = loadRuntime();
var got = [];
var illegal = (function () { try { new Worker(); return 'constructed'; } catch (e) { return String(e); } })();
var refused = typeof rt.createWorker('game.js') + ',' + typeof rt.createWorker('workers/missing.js');
var w = rt.createWorker('workers/echo.js');
var same = w === rt.createWorker('workers/echo.js');
var lone = 'lone \ud800|a\udc00b|\ude00\ud83d|\udbff';
function onMessage(text) {
  got.push(text === '3:' + lone ? '3:lone arrived as posted' : text);
  if (got.length === 4) {
    w._terminate();
    w = rt.createWorker('workers/echo.js');
    w._handleMessage = onMessage;
    w._postMessage('again');
  } else if (got.length === 6) {
    rt._exitApplication([illegal, refused, same, got.join(',')].join(' | '));
  }
}
w._handleMessage = onMessage;
w._postMessage('one');
w._postMessage('two');
w._postMessage(lone);
