// The WebSocket benchmark's game (bench/ws_bench.cpp): echo round trips of 64-byte text messages
// one at a time and 100 at a time, then 1 MB binary messages one at a time, against the bench's
// loopback echo server named by the launch option {"url": URL, "small": N, "large": COUNT}, after
// a first untimed round. Exits with one line:
//   "ws-bench ms1=T ms100=T msLarge=T ok=true"
var rt = loadRuntime();
var opts = JSON.parse(rt._getLaunchOptions());
var ok = true;
var now = typeof performance !== 'undefined' ? function () { return performance.now(); } : Date.now;
var text = new Array(65).join('t');
var megabyte = new Uint8Array(1024 * 1024);
for (var i = 0; i < megabyte.length; i++) megabyte[i] = i % 251;

var ws = new WebSocket(opts.url);
ws._root();

// n echoes of `message` with `inFlight` outstanding; done(ms).
function rounds(n, inFlight, message, size, done) {
  var sent = 0, back = 0, t0 = now();
  ws.onmessage = function (e) {
    var got = typeof e.data === 'string' ? e.data.length : e.data.byteLength;
    if (got !== size) ok = false;
    if (++back === n) { done(now() - t0); return; }
    if (sent < n) { ++sent; ws.send(message); }
  };
  for (; sent < inFlight && sent < n; ++sent) ws.send(message);
}

ws.onerror = function (e) { rt._exitApplication('ws-bench error ' + e.errorMessage + ' ok=false'); };
ws.onopen = function () {
  // The host's transport runs on a JVM: its compiler warms up on a first round, not timed.
  rounds(opts.small, 100, text, 64, function () {
    rounds(opts.small, 1, text, 64, function (ms1) {
      rounds(opts.small * 10, 100, text, 64, function (ms100) {
        rounds(opts.large, 1, megabyte, megabyte.length, function (msLarge) {
          rt._exitApplication('ws-bench ms1=' + ms1.toFixed(3) + ' ms100=' + ms100.toFixed(3) + ' msLarge=' +
                              msLarge.toFixed(3) + ' ok=' + ok);
        });
      });
    });
  });
};
