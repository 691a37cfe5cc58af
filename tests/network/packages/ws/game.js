// WebSocket against the tests' server (tests/network/server/ws_test_server.py). The launch option
// names the scenario and the servers: {"scenario": "echo" | "closes" | "failures" | "arguments" |
// "tls", "base": "ws://127.0.0.1:PORT", "tls": "wss://127.0.0.1:PORT", "tlsHost":
// "wss://localhost:PORT", "refused": PORT, "drop": PORT}. Each scenario runs its steps one after
// another and exits with one result line per step.
var rt = loadRuntime();
var opts = JSON.parse(rt._getLaunchOptions());
var base = opts.base;
var out = [];
var kept = [];  // every socket stays reachable until the game ends
var echoSocket;

function open(url, protocols, caFilePath, options) {
  var ws = arguments.length > 3 ? new WebSocket(url, protocols, caFilePath, options)
         : arguments.length > 2 ? new WebSocket(url, protocols, caFilePath)
         : arguments.length > 1 ? new WebSocket(url, protocols) : new WebSocket(url);
  kept.push(ws);
  return ws;
}
// The events of ws as "open", "message:DATA", "error:TEXT", "close:CODE"; done(ws, events) after
// the close event.
function track(ws, done) {
  var events = [];
  ws.onopen = function () { events.push('open'); };
  ws.onerror = function (e) { events.push('error:' + e.errorMessage); };
  ws.onclose = function (e) { events.push('close:' + e.code); done(ws, events, e); };
  return events;
}
// A step: the events of the socket that make() opens, as the line "TAG EVENTS".
function eventsOf(tag, make) {
  return function (next) { track(make(), function (ws, ev) { out.push(tag + ' ' + ev.join()); next(); }); };
}
function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) {
    return (b < 16 ? '0' : '') + b.toString(16);
  }).join('');
}
// What the server received on /record/TAG: calls done({code, reason, messages}).
function query(tag, done) {
  var q = open(base + '/query/' + tag);
  q.onmessage = function (e) { q.close(); done(JSON.parse(e.data)); };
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
// Sends each message once the previous echo came back; done(echoes).
function echoEach(ws, messages, done) {
  var echoes = [];
  ws.onmessage = function (e) {
    echoes.push(e.data);
    if (echoes.length === messages.length) done(echoes); else ws.send(messages[echoes.length]);
  };
  ws.send(messages[0]);
}

var echo = [
  function (next) {
    out.push('constants ' + [WebSocket.CONNECTING, WebSocket.OPEN, WebSocket.CLOSING, WebSocket.CLOSED].join());
    var ws = open(base + '/echo', ['x', 'chat']);
    out.push('connecting ' + ws.readyState + ' [' + ws.protocol + '] ' + (ws.url === base + '/echo') + ' ' +
             (ws.URL === ws.url) + ' ' + typeof ws.bufferedAmount + ' [' + ws.extensions + ']');
    ws.onopen = function (e) {
      out.push('open ' + e.type + ' ' + (e.target === ws) + ' ' + JSON.stringify(e.header) + ' ' + ws.readyState +
               ' ' + ws.protocol);
      echoSocket = ws;
      next();
    };
  },
  function (next) {
    echoEach(echoSocket, ['h\u00e9llo \ud83d\ude00', ''], function (echoes) {
      out.push('text ' + echoes.map(function (t) { return typeof t + ':' + t; }).join('|'));
      next();
    });
  },
  function (next) {
    var whole = new Uint8Array(16);
    for (var i = 0; i < 16; i++) whole[i] = i;
    var views = [whole.subarray(4, 9), new Uint16Array(whole.buffer, 10, 2), whole.buffer.slice(14)];
    echoEach(echoSocket, views, function (echoes) {
      out.push('binary ' + echoes.map(function (b) { return (b instanceof ArrayBuffer) + ':' + hex(b); }).join(' '));
      next();
    });
  },
  function (next) {
    var n = 1024 * 1024;
    var bytes = new Uint8Array(n);
    for (var i = 0; i < n; i++) bytes[i] = (i * 7) % 251;
    var text = new Array(n + 1).join('m');
    echoEach(echoSocket, [bytes, text], function (echoes) {
      var back = new Uint8Array(echoes[0]);
      var same = back.length === n;
      for (var k = 0; same && k < n; k++) same = back[k] === bytes[k];
      out.push('megabyte ' + back.length + ' ' + same + ' ' + echoes[1].length + ' ' + (echoes[1] === text));
      next();
    });
  },
  function (next) {
    var ws = echoSocket, got = [];
    ws.onmessage = function (e) {
      got.push(e.data);
      if (got.length < 1000) return;
      var inOrder = got.every(function (t, k) { return t === 'm' + k; });
      out.push('thousand ' + got.length + ' ' + inOrder + ' ' + typeof ws.bufferedAmount);
      next();
    };
    for (var i = 0; i < 1000; i++) ws.send('m' + i);
  },
  function (next) {
    var ws = echoSocket;
    ws.onclose = function (e) {
      out.push('closed ' + e.type + ' ' + e.code + ' ' + (e.target === ws) + ' ' + ws.readyState + ' ' +
               ws.bufferedAmount + ' [' + ws.extensions + ']');
      setTimeout(function () {  // the object has let go of its connection
        ws.send('after');
        ws.close();
        var kinds = [ws.readyState, ws.bufferedAmount, ws.extensions].map(function (v) { return typeof v; });
        out.push('after-close ' + kinds.join());
        next();
      }, 0);
    };
    ws.close();
  },
];

// close(args...) on an open /record connection; the line says what the server got.
function closeCase(tag, args) {
  return function (next) {
    var ws = open(base + '/record/' + tag);
    ws.onopen = function () {
      ws.close.apply(ws, args);
      if (ws.readyState === 1) {  // refused: nothing was sent; a valid close follows
        out.push(tag + ' still open');
        ws.close(4000, 'then');
      }
    };
    ws.onclose = function () {
      query(tag, function (r) {
        out.push(tag + ' ' + r.code + ' ' + JSON.stringify(r.reason) + ' ' + r.messages);
        next();
      });
    };
  };
}

var closes = [
  closeCase('none', []),
  closeCase('code', [1000]),
  closeCase('reason', [3000, 'x']),
  closeCase('text', ['3001']),
  closeCase('low', [2000]),
  closeCase('high', [5000, 'y']),
  function (next) {
    var ws = open(base + '/close/4001');
    ws.onclose = function (e) {
      out.push('server ' + e.code + ' ' + e.reason + ' ' + ws.readyState);
      query('close-4001', function (r) { out.push('answered ' + r.code + ' ' + JSON.stringify(r.reason)); next(); });
    };
  },
];

var failures = [
  eventsOf('refused', function () { return open('ws://127.0.0.1:' + opts.refused + '/'); }),
  // URLs no connection can be made to fail as a refused connection does, on a later turn.
  function (next) {
    var made = [function () { return open('file:///etc/passwd'); }, function () { return open(5); },
                function () { var ws = new WebSocket(); kept.push(ws); return ws; }];
    var lines = [];
    (function one(k) {
      if (k === made.length) { out.push('bad-urls ' + lines.join(' | ')); next(); return; }
      var ws = made[k]();
      var state = ws.readyState;
      ws.send('x');
      track(ws, function (w, ev) { lines.push(state + ' ' + String(ws.url) + ' ' + ev.join() + ' ' + ws.readyState); one(k + 1); });
    })(0);
  },
  eventsOf('dropped', function () { return open('ws://127.0.0.1:' + opts.drop + '/'); }),
  eventsOf('dropped-open', function () { return open(base + '/drop'); }),
];

var args = [
  function (next) {
    var ctors = 0;
    WebSocket.prototype._ctor = function () { ctors++; };
    var urls = ['ws://', 'wss://', 'ws://a', 'WSS://127.0.0.1:1/', 'http://127.0.0.1:1/', 'Ws://127.0.0.1:1/'];
    var states = urls.map(function (u) { return String(open(u).readyState); });
    out.push('urls ' + states.join() + ' ctor ' + ctors);
    delete WebSocket.prototype._ctor;
    next();
  },
  function (next) {
    out.push('protocols ' + open(base + '/echo', ['chat', 7]).readyState + ' ' +
             open(base + '/echo', ['chat', 'superchat']).readyState);
    next();
  },
  function (next) {
    var ws = open(base + '/echo', 'superchat');
    ws.onopen = function () { out.push('one-protocol ' + ws.protocol); ws.close(); next(); };
  },
  function (next) {
    var refused = [5, 'rt-user:/none.pem', 'rt-user:/', '/etc/passwd', 'rt-user:/../../etc/passwd'];
    out.push('ca ' + refused.map(function (ca) {
      return String(open(base + '/echo', [], ca).readyState);
    }).join() + ' ' + [undefined, null, '', 'undefined', 'null'].map(function (ca) {
      return String(open(base + '/echo', [], ca).readyState);
    }).join());
    next();
  },
  function (next) {
    var ws = open(base + '/headers', ['a', 'b'], null,
                  { header: { Referer: 'http://r.example/', 'X-A': 'a', referer: 'x', Host: 'elsewhere.example' } });
    ws.onmessage = function (e) {
      var h = JSON.parse(e.data);
      out.push('header ' + h.referer + ' ' + h['x-a'] + ' [' + h['sec-websocket-protocol'] + '] ' +
               (h.host === base.substring(5)) + ' [' + ws.protocol + ']');
      ws.close();
      next();
    };
  },
  function (next) {
    var bad = [{ header: { 'X-B': 'a\r\nX-C: c' } }, { header: { 'X-B\n': 'b' } }, { header: { 'X-B': 'a\u0000' } },
               { header: { 'X-B': 5 } }, 'options'];
    out.push('bad-options ' + bad.map(function (o) {
      return String(open(base + '/echo', [], null, o).readyState);
    }).join());
    next();
  },
  function (next) {
    var ws = open(base + '/echo');
    out.push('early ' + ws.send(new ArrayBuffer(4)) + ' ' + ws.send('x') + ' ' + ws.readyState);
    ws.onopen = function () {
      ws.onmessage = function (e) { out.push('first-echo ' + e.data); ws.close(); next(); };
      ws.send('after-open');
    };
  },
];

var tls = [
  function (next) {
    var ws = open(opts.tls + '/echo', [], 'rt-user:/ca.pem');
    ws.onopen = function () { ws.send('secure'); };
    ws.onmessage = function (e) { out.push('trusted ' + e.data); ws.close(); next(); };
    ws.onerror = function (e) { out.push('trusted error ' + e.errorMessage); next(); };
  },
  eventsOf('untrusted', function () { return open(opts.tls + '/echo'); }),
  eventsOf('other-name', function () { return open(opts.tlsHost + '/echo', [], 'rt-user:/ca.pem'); }),
];

run({ echo: echo, closes: closes, failures: failures, arguments: args, tls: tls }[opts.scenario]);
