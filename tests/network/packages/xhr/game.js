// XMLHttpRequest against the tests' server (tests/network/server/http_test_server.py). The
// launch option names the scenario and the servers: {"scenario": "requests" | "failures" |
// "https" | "too-long", "base": "http://127.0.0.1:PORT", "tls": "https://127.0.0.1:PORT",
// "refused": PORT, "size": BYTES (the "too-long" body)}.
// Each scenario runs its steps one after another and exits with one result line per step.
var rt = loadRuntime();
var opts = JSON.parse(rt._getLaunchOptions());
var base = opts.base;
var out = [];

// Records the events of x: readyState with each change, one "progress" per run of reports.
function track(x) {
  x.events = [];
  function add(e) { x.events.push(e); }
  x.onreadystatechange = function () { add('rs' + x.readyState); };
  x.onloadstart = function () { add('loadstart'); };
  x.onprogress = function (e) {
    x.lastProgress = e;
    if (x.events[x.events.length - 1] !== 'progress') add('progress');
  };
  x.onload = function () { add('load'); };
  x.onerror = function () { add('error'); };
  x.ontimeout = function () { add('timeout'); };
  x.onabort = function () { add('abort'); };
  return x;
}

// Sends and calls done(x) after its loadend (and once more nothing can follow, 300 ms later,
// when `settle` is set).
function request(method, url, options, done) {
  var x = track(new XMLHttpRequest());
  if (options.type) x.responseType = options.type;
  if (options.timeout) x.timeout = options.timeout;
  x.open(method, url);
  (options.headers || []).forEach(function (h) { x.setRequestHeader(h[0], h[1]); });
  x.onloadend = function () {
    x.events.push('loadend');
    if (options.settle) setTimeout(function () { done(x); }, 300); else done(x);
  };
  if (options.onprogress) {
    var tracked = x.onprogress;
    x.onprogress = function (e) { tracked(e); options.onprogress(x, e); };
  }
  x.send(options.body);
  return x;
}
function get(path, options, done) { return request('GET', base + path, options, done); }
function hex(bytes) {
  return Array.prototype.map.call(new Uint8Array(bytes), function (b) { return (b < 16 ? '0' : '') + b.toString(16); }).join('');
}

function run(steps) {
  var i = 0;
  function next() {
    if (i >= steps.length) { rt._exitApplication(out.join('\n')); return; }
    var step = steps[i++];
    try { step(next); } catch (e) { out.push('threw ' + e); next(); }
  }
  next();
}

var requests = [
  function (next) { get('/text', {}, function (x) { out.push('text ' + x.status + ' ' + x.response); next(); }); },
  function (next) {
    get('/json?body=' + encodeURIComponent('{"a":[1,2]}'), { type: 'json' }, function (x) {
      out.push('json ' + typeof x.response + ' ' + x.response.a.join());
      next();
    });
  },
  function (next) { get('/json?body=1', { type: 'json' }, function (x) { out.push('json1 ' + x.response); next(); }); },
  function (next) {
    get('/bytes', { type: 'arraybuffer' }, function (x) {
      // Every read is an ArrayBuffer of its own, with the body's bytes.
      var first = x.response, second = x.response;
      new Uint8Array(second)[0] = 9;
      out.push('arraybuffer ' + (first instanceof ArrayBuffer) + ' ' + hex(first) + ' ' + (first !== second) + ' ' +
               hex(x.response).length);
      next();
    });
  },
  function (next) {
    var bodies = [['POST', 'abc'], ['PUT', new Uint8Array([1, 2, 255])], ['POST', new Uint16Array([0x0201]).buffer],
                  ['DELETE', 'ignored'], ['PUT', 'caf\u00e9']];
    var seen = [];
    (function one(k) {
      if (k === bodies.length) { out.push('echo ' + seen.join(' ')); next(); return; }
      request(bodies[k][0], base + '/echo', { type: 'json', body: bodies[k][1] }, function (x) {
        seen.push(x.response.method + ':' + x.response.body);
        one(k + 1);
      });
    })(0);
  },
  function (next) {
    request('POST', base + '/echo', { type: 'json', body: 'h', headers: [['X-Twice', '1'], ['X-Twice', '2'], ['x-other', 'o']] },
      function (x) { out.push('headers-sent ' + x.response.headers['x-twice'] + ' ' + x.response.headers['x-other']); next(); });
  },
  function (next) {
    // Headers the transport sets itself are dropped by the host (with a log line), not failed.
    request('GET', base + '/echo', { type: 'json', headers: [['Host', 'elsewhere.example'], ['X-Kept', 'k']] },
      function (x) {
        out.push('restricted ' + x.status + ' ' + (x.response.headers.host === '127.0.0.1:' + base.split(':')[2]) + ' ' +
                 x.response.headers['x-kept']);
        next();
      });
  },
  function (next) { get('/text', {}, function (x) { out.push('events200 ' + x.events.join()); next(); }); },
  function (next) {
    get('/status/404', {}, function (x) { out.push('events404 ' + x.events.join() + ' [' + x.statusText + ']'); next(); });
  },
  function (next) { get('/status/799', {}, function (x) { out.push('status799 [' + x.statusText + ']'); next(); }); },
  function (next) {
    var names = ['utf8', 'utf16be', 'utf16le', 'utf32le', 'utf32be', 'fffe', 'fffe00', 'empty', 'plain', 'surrogates'];
    var texts = [];
    (function one(k) {
      if (k === names.length) { out.push('bom ' + texts.join(' ')); next(); return; }
      get('/bom/' + names[k], {}, function (x) { texts.push(names[k] + '=' + JSON.stringify(x.responseText)); one(k + 1); });
    })(0);
  },
  function (next) {
    get('/headers', {}, function (x) {
      var all = x.getAllResponseHeaders();
      var lines = all.split('\n');
      var wellFormed = all.charAt(all.length - 1) === '\n' && lines.pop() === '' &&
                       lines.every(function (l) { return /^[^:\n]+: [^\n]*$/.test(l); });
      var custom = lines.filter(function (l) { return l.toLowerCase().indexOf('x-custom-name: ') === 0; });
      out.push('response-headers ' + wellFormed + ' ' + custom.length + ' ' + x.getResponseHeader('x-custom-name') + '|' +
               x.getResponseHeader('X-CUSTOM-NAME') + ' ' + x.__mimeType);
      next();
    });
  },
  function (next) {
    get('/redirect', {}, function (x) {
      out.push('redirect ' + x.status + ' ' + (x.responseURL === base + '/text') + ' ' + x.responseText);
      next();
    });
  },
  function (next) {
    // 301 and 302 turn a POST into a GET, 303 anything; 307 and 308 keep the method and body;
    // five redirects are followed, a sixth is the response.
    var cases = [['POST', 301], ['POST', 302], ['PUT', 302], ['PUT', 303], ['POST', 307], ['PUT', 308]];
    var seen = [];
    (function one(k) {
      if (k === cases.length) {
        get('/redirect?hops=5', {}, function (x) {
          seen.push('5:' + x.status + ':' + x.responseText);
          get('/redirect?hops=6', {}, function (y) {
            seen.push('6:' + y.status + ':' + (y.responseURL.indexOf(base + '/redirect?') === 0));
            out.push('redirects ' + seen.join(' '));
            next();
          });
        });
        return;
      }
      request(cases[k][0], base + '/redirect?to=/echo&status=' + cases[k][1], { type: 'json', body: 'ab' }, function (x) {
        seen.push(cases[k].join('') + ':' + x.response.method + ':' + x.response.body + ':' + (x.responseURL === base + '/echo'));
        one(k + 1);
      });
    })(0);
  },
  function (next) {
    var size = 10 * 1024 * 1024;
    var kinds = {};
    get('/chunked?size=' + size, {
      type: 'arraybuffer',
      onprogress: function (x, e) { kinds[typeof e.loaded + '/' + typeof e.total] = true; }
    }, function (x) {
      var b = new Uint8Array(x.response);
      var intact = b.length === size;
      for (var i = 0; intact && i < b.length; ++i) if (b[i] !== i % 251) intact = false;
      out.push('chunked ' + b.length + ' ' + intact + ' ' + Object.keys(kinds).join() + ' ' + x.lastProgress.loaded +
               '/' + x.lastProgress.total);
      next();
    });
  },
  function (next) {
    var x = request('Get', base + '/text', {}, function () {});
    out.push('unknown-method ' + x.events.join() + ' ' + x.readyState);
    next();
  },
  function (next) {
    var x = track(new XMLHttpRequest());
    x.open('POST', base + '/echo');
    x.send({});
    out.push('send-object ' + x.readyState + ' ' + x.events.join());
    next();
  },
];

var failures = [
  function (next) {
    get('/slow?ms=5000', { timeout: 300, settle: true }, function (x) { out.push('timeout ' + x.events.join()); next(); });
  },
  function (next) {
    var after;
    get('/stall', {
      settle: true,
      onprogress: function (x) { if (after === undefined) { x.abort(); after = x.readyState; } }
    }, function (x) { out.push('abort ' + x.events.join() + ' then ' + after + ' ' + x.readyState); next(); });
  },
  function (next) {
    get('/close', { settle: true }, function (x) { out.push('closed ' + x.events.join()); next(); });
  },
  function (next) {
    request('GET', 'http://127.0.0.1:' + opts.refused + '/text', { settle: true }, function (x) {
      out.push('refused ' + x.events.join());
      next();
    });
  },
];

var https = [
  function (next) {
    request('GET', opts.tls + '/text', {}, function (x) {
      out.push('https ' + x.events.join() + ' ' + x.status + ' ' + x.responseText);
      next();
    });
  },
  function (next) {
    // Never from https to http: the redirect is the response.
    var from = opts.tls + '/redirect?to=' + encodeURIComponent(base + '/text');
    request('GET', from, {}, function (x) {
      out.push('https-to-http ' + x.status + ' ' + (x.responseURL === from));
      next();
    });
  },
];

var tooLong = [
  function (next) {
    // A text longer than a script string may be: the request fails, as the script can read.
    get('/letters?size=' + opts.size, {}, function (x) {
      out.push('too-long ' + x.events.join() + ' ' + x.status + ' ' + typeof x.responseText + ' ' +
               x.responseText.length + ' ' + x.response);
      get('/text', {}, function (y) { out.push('then ' + y.responseText); next(); });
    });
  },
];

run({ requests: requests, failures: failures, https: https, 'too-long': tooLong }[opts.scenario]);
