// The HTTP benchmark's game (bench/http_bench.cpp): 1 KB GETs one at a time and eight at a
// time, then one large body as "arraybuffer", against the bench's loopback server named by the
// launch option {"base": URL, "small": N, "large": BYTES}, after a first untimed round of
// small GETs. Exits with one line:
//   "http-bench ms1=T ms8=T msLarge=T bytes=N ok=true"
var rt = loadRuntime();
var opts = JSON.parse(rt._getLaunchOptions());
var ok = true;

function get(path, type, done) {
  var x = new XMLHttpRequest();
  x.responseType = type;
  x.open('GET', opts.base + path);
  x.onload = function () { if (x.status !== 200) ok = false; done(x); };
  x.onerror = x.ontimeout = function () { ok = false; done(x); };
  x.send();
}

// n GETs of path with `inFlight` outstanding at a time; done(ms).
function many(n, inFlight, done) {
  var started = 0, finished = 0, t0 = Date.now();
  function one() {
    if (started === n) return;
    ++started;
    get('/1k', 'text', function (x) {
      if (x.responseText.length !== 1024) ok = false;
      if (++finished === n) done(Date.now() - t0); else one();
    });
  }
  for (var i = 0; i < inFlight; ++i) one();
}

// The host's transport runs on a JVM: its compiler warms up on a first round, not timed.
many(opts.small / 2, 8, function () {
  many(opts.small, 1, function (ms1) {
    many(opts.small, 8, function (ms8) {
    var t0 = Date.now();
    get('/large', 'arraybuffer', function (x) {
      var msLarge = Date.now() - t0;
      var bytes = x.response ? x.response.byteLength : 0;
      rt._exitApplication('http-bench ms1=' + ms1 + ' ms8=' + ms8 + ' msLarge=' + msLarge + ' bytes=' + bytes +
                          ' ok=' + (ok && bytes === opts.large));
    });
  });
  });
});
