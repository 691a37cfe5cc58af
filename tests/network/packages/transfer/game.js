// Downloads and uploads through the host against the tests' server
// (tests/network/server/http_test_server.py). The launch option names the scenario and the
// server: {"scenario": "download" | "quota" | "upload", "base": "http://127.0.0.1:PORT"}. Each
// scenario runs its steps one after another and exits with one result line per step.
var rt = loadRuntime();
var fsm = rt.getFileSystemManager();
var opts = JSON.parse(rt._getLaunchOptions());
var base = opts.base;
var out = [];
function say(line) { out.push(line); }

// Every event of every transfer goes to the handlers its identifier registered.
var handlers = {};
function on(id, h) { handlers[id] = h; }
function dispatch(kind) {
  return function (e) {
    var h = handlers[e.identifier];
    if (!h) { say('unexpected ' + kind + ' ' + JSON.stringify(e)); return; }
    if (h[kind]) h[kind](e);
  };
}
['download', 'upload'].forEach(function (t) {
  var prefix = '_' + t;
  rt[prefix + 'OnHeadersReceived'] = dispatch('headers');
  rt[prefix + 'OnProgressUpdate'] = dispatch('progress');
  rt['_on' + t[0].toUpperCase() + t.slice(1) + 'FileComplete'] = dispatch('complete');
});

// Starts a transfer and calls done(result) with its completion, the progress values, whether
// it completed inside the call, what the call returned and the headers' text.
function transfer(start, id, extra, done) {
  var r = { progress: [], inCall: true, headers: null };
  var h = {
    headers: function (e) { r.headers = e.headerStr; if (extra && extra.onHeaders) extra.onHeaders(e); },
    progress: function (e) {
      r.progress.push(e.progress);
      r.last = e;
      if (extra && extra.onProgress) extra.onProgress(e);
    },
    complete: function (e) {
      r.complete = e;
      r.completedInCall = r.inCall;
      setTimeout(function () { done(r); }, 0);
    },
  };
  on(id, h);
  r.returned = start();
  r.inCall = false;
}
function download(options, id, url, extra, done) {
  return transfer(function () { return rt._downloadFile(options, id, url); }, id, extra, done);
}
function upload(options, id, url, extra, done) {
  return transfer(function () { return rt._uploadFile(options, id, url); }, id, extra, done);
}

function rising(values) {
  for (var i = 1; i < values.length; i++) if (values[i] < values[i - 1]) return false;
  return values.length > 0;
}
// The bytes i % 251 over the whole buffer.
function isPattern(ab, size) {
  if (!(ab instanceof ArrayBuffer) || ab.byteLength !== size) return false;
  var a = new Uint8Array(ab);
  for (var i = 0; i < a.length; i++) if (a[i] !== i % 251) return false;
  return true;
}
function pattern(size) {
  var a = new Uint8Array(size);
  for (var i = 0; i < size; i++) a[i] = i % 251;
  return a.buffer;
}
function read(path, encoding) { var r = fsm.readFileSync(path, encoding || ''); return r && r.data !== undefined ? r.data : r; }
function exists(path) { return fsm.accessSync(path) === undefined; }
function tempFiles() { var l = fsm.readdirSync('rt-temp:/'); return Array.isArray(l) ? l.length : String(l); }
// The completion's failure as one text: errMsg and statusCode, and whether it came inside the call.
function failure(r) {
  var c = r.complete;
  return JSON.stringify(c.errMsg) + ' ' + c.statusCode + (r.completedInCall ? ' inside' : ' later') +
      ' returned ' + r.returned;
}
function keys(o) { return Object.keys(o).join(); }
function seen(done) {
  var x = new XMLHttpRequest();
  x.open('GET', base + '/seen');
  x.onload = function () { done(JSON.parse(x.responseText)); };
  x.send();
}

function run(steps) {
  var i = 0;
  function next() {
    if (i >= steps.length) { rt._exitApplication(out.join('\n')); return; }
    var step = steps[i++];
    try { step(next); } catch (e) { say('threw ' + e + ' ' + e.stack); next(); }
  }
  next();
}

var MB10 = 10 * 1024 * 1024;
var downloads = [
  function (next) {
    fsm.mkdirSync('rt-user:/dl');
    download({ filePath: 'rt-user:/dl/big.bin' }, 'big', base + '/blob?size=' + MB10, null, function (r) {
      var c = r.complete;
      var back = read('rt-user:/dl/big.bin');
      say('big ' + keys(c) + ' ' + c.statusCode + ' returned ' + r.returned + ' progress ' + rising(r.progress) +
          ' last ' + r.progress[r.progress.length - 1] + ' ' + r.last.totalBytesWritten + '/' +
          r.last.totalBytesExpectedToWrite + ' file ' + (typeof c.filePath === 'string' &&
          c.filePath.slice(-12) === '/user/dl/big.bin'.slice(-12)) + ' length ' + /content-length: 10485760/i.test(c.headerStr) +
          ' headers event ' + (r.headers === c.headerStr) + ' bytes ' + isPattern(back, MB10) + ' temp ' + tempFiles());
      next();
    });
  },
  function (next) {
    download({}, 'temp', base + '/blob?size=100000', null, function (r) {
      var c = r.complete;
      var back = read(c.tempFilePath);
      say('temp ' + keys(c) + ' ' + c.tempFilePath.indexOf('rt-temp:/') + ' bytes ' + isPattern(back, 100000) +
          ' temp ' + tempFiles());
      fsm.unlinkSync(c.tempFilePath);
      next();
    });
  },
  function (next) {
    // Downloads one after the other from one server go over one connection: the end of a
    // download leaves its connection open, as the client may already have handed it on.
    download({}, 'peer1', base + '/peer', null, function (a) {
      var first = read(a.complete.tempFilePath, 'utf8');
      fsm.unlinkSync(a.complete.tempFilePath);
      download({}, 'peer2', base + '/peer', null, function (b) {
        var second = read(b.complete.tempFilePath, 'utf8');
        fsm.unlinkSync(b.complete.tempFilePath);
        say('one connection ' + (first === second && /^[0-9]+$/.test(first)) + ' temp ' + tempFiles());
        next();
      });
    });
  },
  function (next) {
    fsm.writeFileSync('rt-user:/dl/old.bin', 'the old content', 'utf8');
    download({ filePath: 'rt-user:/dl/old.bin' }, 'replace', base + '/blob?size=1000', null, function (r) {
      say('replace ' + r.complete.statusCode + ' bytes ' + isPattern(read('rt-user:/dl/old.bin'), 1000));
      next();
    });
  },
  function (next) {
    fsm.mkdirSync('rt-user:/dl/dir');
    download({ filePath: 'rt-user:/dl/dir' }, 'dir', base + '/blob?size=10', null, function (r) {
      say('dir ' + failure(r) + ' still a directory ' + Array.isArray(fsm.readdirSync('rt-user:/dl/dir')) +
          ' temp ' + tempFiles());
      next();
    });
  },
  function (next) {
    download({ filePath: 'rt-assets:/x' }, 'assets', base + '/blob?size=7&mark=assets', null, function (r) {
      seen(function (paths) {
        say('assets ' + failure(r) + ' asked ' + paths.some(function (p) { return p.indexOf('mark=assets') >= 0; }));
        next();
      });
    });
  },
  function (next) {
    download({ filePath: 'rt-user:/dl/404.bin' }, '404', base + '/status/404', null, function (r) {
      say('404 ' + failure(r) + ' target ' + exists('rt-user:/dl/404.bin') + ' temp ' + tempFiles());
      next();
    });
  },
  function (next) {
    download({ filePath: 'rt-user:/dl/closed.bin' }, 'closed', base + '/close', null, function (r) {
      say('closed ' + r.complete.statusCode + ' ' + (r.completedInCall ? 'inside' : 'later') + ' failed ' +
          (typeof r.complete.errMsg === 'string' && r.complete.errMsg.length > 0) + ' target ' +
          exists('rt-user:/dl/closed.bin') + ' temp ' + tempFiles());
      next();
    });
  },
  function (next) {
    download({ filePath: 'rt-user:/dl/slow.bin', timeout: 500 }, 'timeout', base + '/stall', null, function (r) {
      say('timeout ' + failure(r) + ' target ' + exists('rt-user:/dl/slow.bin') + ' temp ' + tempFiles());
      next();
    });
  },
  function (next) {
    var aborted = false;
    var during = -1;
    download({ filePath: 'rt-user:/dl/abort.bin' }, 'abort', base + '/stall', {
      onProgress: function () {
        if (aborted) return;
        aborted = true;
        during = tempFiles();
        rt._downloadFileTaskAbort({ identifier: 'abort' });
      },
    }, function (r) {
      say('abort ' + failure(r) + ' temp during ' + during + ' after ' + tempFiles() + ' target ' +
          exists('rt-user:/dl/abort.bin'));
      next();
    });
  },
  function (next) {
    download({ header: { 'X-Test': 'v1', 'A-Number': 7 } }, 'headers', base + '/echo', null, function (r) {
      var echo = JSON.parse(read(r.complete.tempFilePath, 'utf8'));
      say('headers ' + echo.method + ' ' + echo.headers['x-test'] + ' ' + echo.headers['a-number']);
      fsm.unlinkSync(r.complete.tempFilePath);
      next();
    });
  },
  function (next) {
    download({ header: { 'X-Bad': 'a\r\nInjected: 1' } }, 'crlf', base + '/echo?mark=crlf', null, function (r) {
      seen(function (paths) {
        say('crlf ' + failure(r) + ' asked ' + paths.some(function (p) { return p.indexOf('mark=crlf') >= 0; }));
        next();
      });
    });
  },
  function (next) {
    say('abort unknown ' + rt._downloadFileTaskAbort({ identifier: 'nobody' }) + ' bad ' +
        rt._downloadFileTaskAbort({}) + ' ' + rt._downloadFile() + ' ' + rt._downloadFile({}, 1, 'x'));
    next();
  },
  function (next) {
    // Without a completion function a failure is only logged.
    var kept = rt._onDownloadFileComplete;
    delete rt._onDownloadFileComplete;
    rt._downloadFile({ filePath: 'rt-assets:/y' }, 'nofunction', base + '/text');
    rt._onDownloadFileComplete = kept;
    say('no function ' + (handlers.nofunction === undefined));
    next();
  },
  function (next) {
    say('escape ' + exists('rt-user:/escape.bin') + ' ' + exists('rt-temp:/escape.bin') + ' temp ' + tempFiles());
    next();
  },
];

var quota = [
  function (next) {
    download({ filePath: 'rt-user:/q.bin' }, 'quota', base + '/blob?size=' + (2 * 1024 * 1024), null, function (r) {
      say('quota ' + failure(r) + ' target ' + exists('rt-user:/q.bin') + ' temp ' + tempFiles());
      next();
    });
  },
  function (next) {
    // A file already there stays when its replacement does not fit.
    fsm.writeFileSync('rt-user:/keep.bin', 'kept', 'utf8');
    download({ filePath: 'rt-user:/keep.bin' }, 'keep', base + '/blob?size=' + (2 * 1024 * 1024), null, function (r) {
      say('keep ' + failure(r) + ' ' + read('rt-user:/keep.bin', 'utf8'));
      next();
    });
  },
];

var MB1 = 1024 * 1024;
var uploads = [
  function (next) {
    fsm.writeFileSync('rt-user:/up.bin', pattern(MB1), 'binary');
    upload({ filePath: 'rt-user:/up.bin', name: 'file', formData: { b: 'two words', a: 1 }, header: { 'X-Up': 'y' } },
        'up', base + '/upload', null, function (r) {
      var c = r.complete;
      var lines = c.data.split('\r\n');
      var got = JSON.parse(lines[1]);
      say('upload ' + keys(c) + ' ' + c.statusCode + ' returned ' + r.returned + ' ' + lines[0] + ' fields ' +
          JSON.stringify(got.fields) + ' file ' + got.file.name + ' ' + got.file.filename + ' ' + got.file.type + ' ' +
          got.file.size + ' ' + got.file.pattern + ' boundary ' + (got.boundaryLength >= 32) + ' progress ' +
          rising(r.progress) + ' last ' + r.progress[r.progress.length - 1] + ' ' + r.last.totalBytesSent + '/' +
          r.last.totalBytesExpectedToSend + ' header ' + /x-upload: parsed/i.test(c.headerStr));
      next();
    });
  },
  function (next) {
    upload({ filePath: 'rt-user:/none.bin', name: 'file' }, 'missing', base + '/upload?mark=missing', null, function (r) {
      say('missing ' + failure(r));
      next();
    });
  },
  function (next) {
    upload({ filePath: 7, name: 'file' }, 'numeric', base + '/upload', null, function (r) {
      say('numeric ' + failure(r));
      next();
    });
  },
  function (next) {
    upload({ filePath: 'rt-user:/up.bin' }, 'noname', base + '/upload', null, function (r) {
      say('noname ' + failure(r));
      next();
    });
  },
  function (next) {
    upload({ filePath: '/etc/passwd', name: 'file' }, 'device', base + '/upload?mark=device', null, function (r) {
      say('device ' + failure(r));
      next();
    });
  },
  function (next) {
    upload({ filePath: 'rt-user:/up.bin', name: 'file', formData: { 'a\r\nb': 'x' } }, 'crlf', base + '/upload?mark=crlf',
        null, function (r) {
      seen(function (paths) {
        say('crlf ' + failure(r) + ' asked ' + paths.some(function (p) { return p.indexOf('mark=') >= 0; }));
        next();
      });
    });
  },
  function (next) {
    upload({ filePath: 'rt-user:/up.bin', name: 'file' }, 'abort', base + '/stall', {
      onHeaders: function () { rt._uploadFileTaskAbort({ identifier: 'abort' }); },
    }, function (r) {
      say('abort ' + failure(r));
      next();
    });
  },
  function (next) {
    upload({ filePath: 'rt-user:/up.bin', name: 'file' }, '500', base + '/status/500', null, function (r) {
      say('status ' + r.complete.statusCode + ' ' + JSON.stringify(r.complete.data));
      next();
    });
  },
  function (next) {
    say('abort unknown ' + rt._uploadFileTaskAbort({ identifier: 'nobody' }) + ' bad ' + rt._uploadFile({}, 'x'));
    next();
  },
];

run({ download: downloads, quota: quota, upload: uploads }[opts.scenario]);
