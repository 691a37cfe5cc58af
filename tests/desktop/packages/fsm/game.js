// The file-system manager's reading side through the desktop host: every result becomes one
// line of the exit reason (stdout). The test runs it from a directory and from the application
// package's zip ("rt-assets:/game"), with "rt-assets:/data/asset.txt" in that zip, and an empty
// folder "empty" beside this file.
var rt = loadRuntime();
var fsm = rt.getFileSystemManager();
var lines = [];
var inCall = false;
function say(name, value) { lines.push(name + ': ' + value); }
function show(v) {
  if (v instanceof ArrayBuffer) return 'ArrayBuffer(' + v.byteLength + ')';
  return JSON.stringify(v);
}
// Runs step(next) one after the other; each calls next() once its results are in.
function sequence(steps, done) {
  var i = 0;
  function next() { if (i < steps.length) steps[i++](next); else done(); }
  next();
}
// An options object whose callbacks report, as one line, what arrived (and whether inside the
// call that made the request, and whether complete saw the object fail or success saw).
function watch(options, name, next) {
  var seen = [];
  var first = null;
  function record(kind) {
    return function (r) {
      var entry = kind + (inCall ? ' inside' : '');
      if (kind !== 'complete') {
        first = r;
        seen.push(entry);
        return;
      }
      seen.push(entry + (first !== null && r !== first ? ' (another object)' : ''));
      say(name, seen.join(', ') + ' ' + show(r.data !== undefined ? r.data : r));
      next();
    };
  }
  options.success = record('success');
  options.fail = record('fail');
  options.complete = record('complete');
  return options;
}
function call(method, options) {
  inCall = true;
  fsm[method](options);
  inCall = false;
}

var steps = [
  function (next) {
    say('same object', fsm === rt.getFileSystemManager());
    try {
      new rt.FileSystemManager();
      say('new', 'made');
    } catch (e) {
      say('new', typeof e + ' ' + e);
    }
    next();
  },
  function (next) { call('access', watch({ path: 'nope.txt' }, 'access missing', next)); },
  function (next) { call('access', watch({ path: '' }, 'access empty', next)); },
  function (next) { call('access', watch({ path: 'data/ten.txt' }, 'access present', next)); },
  // readFile on the ten-byte file.
  function (next) { call('readFile', watch({ filePath: 'data/ten.txt', encoding: 'utf8', position: 4, length: 100 }, 'readFile 4,100', next)); },
  function (next) { call('readFile', watch({ filePath: 'data/ten.txt', encoding: 'utf8', position: 10 }, 'readFile at 10', next)); },
  function (next) { call('readFile', watch({ filePath: 'data/ten.txt', encoding: 'utf8', position: 11 }, 'readFile at 11', next)); },
  function (next) { call('readFile', watch({ filePath: 'data/ten.txt', length: -5 }, 'readFile length -5', next)); },
  function (next) { call('readFile', watch({ filePath: 'data/ten.txt', position: '10' }, 'readFile position "10"', next)); },
  function (next) { call('readFile', watch({ filePath: 'data/ten.txt', encoding: '' }, 'readFile encoding ""', next)); },
  function (next) { call('readFile', watch({ filePath: 'data/ten.txt', encoding: 'utf-8' }, 'readFile utf-8', next)); },
  function (next) { call('readFile', watch({ filePath: 'data/ten.txt', encoding: undefined }, 'readFile encoding undefined', next)); },
  function (next) { call('readFile', watch({ filePath: 'nope/x.txt' }, 'readFile missing', next)); },
  function (next) {
    say('readFileSync 4,100', show(fsm.readFileSync('data/ten.txt', 'utf8', 4, 100)));
    say('readFileSync at 10', show(fsm.readFileSync('data/ten.txt', 'utf8', 10)));
    say('readFileSync at 11', show(fsm.readFileSync('data/ten.txt', 'utf8', 11)));
    say('readFileSync length -5', show(fsm.readFileSync('data/ten.txt', 'binary', 0, -5).data));
    say('readFileSync encoding ""', show(fsm.readFileSync('data/ten.txt', '').data));
    say('readFileSync utf-8', show(fsm.readFileSync('data/ten.txt', 'utf-8')));
    say('readFileSync position "10"', show(fsm.readFileSync('data/ten.txt', 'utf8', '10')));
    say('readFileSync missing', show(fsm.readFileSync('nope/x.txt', 'utf8')));
    next();
  },
  // stat, statSync, readdir.
  function (next) {
    inCall = true;
    fsm.stat({ path: 'data/ten.txt', recursive: true, success: function (r) {
      say('stat file', [r.errMsg, typeof r.stats.isFile, r.stats.isFile(), r.stats.mode, r.stats.size, inCall].join(' '));
      next();
    } });
    inCall = false;
  },
  function (next) {
    fsm.stat({ path: 'dir', recursive: true, success: function (r) {
      var keys = Object.keys(r.stats).sort();
      say('stat tree', r.errMsg + ' ' + keys.join(',') + ' ' + keys.map(function (k) {
        return r.stats[k].isDirectory() ? 'd' : 'f' + r.stats[k].size;
      }).join(''));
      next();
    } });
  },
  function (next) {
    say('statSync file', show(fsm.statSync('data/ten.txt', true)).replace(/"last\w+Time":\d+,/g, ''));
    say('statSync dir', show(fsm.statSync('dir')).replace(/"last\w+Time":\d+,|"size":\d+,/g, ''));
    say('statSync tree', Object.keys(fsm.statSync('dir', true)).sort().join(','));
    say('statSync missing', show(fsm.statSync('nope')));
    say('readdirSync empty', show(fsm.readdirSync('empty')));
    say('readdirSync dir', show(fsm.readdirSync('dir').sort()));
    say('readdirSync file', show(fsm.readdirSync('data/ten.txt')));
    next();
  },
  function (next) { call('readdir', watch({ dirPath: 'dir/sub' }, 'readdir', next)); },
  function (next) { call('getFileInfo', watch({ filePath: 'data/ten.txt' }, 'getFileInfo', next)); },
  function (next) { call('getFileInfo', watch({ filePath: 'dir' }, 'getFileInfo dir', next)); },
  // Virtual paths.
  function (next) {
    say('path rt-user:/', show(fsm.accessSync('rt-user:/')) + ' ' + fsm.statSync('rt-user:/').mode + ' ' +
        show(fsm.readdirSync('rt-user:/')));
    say('path capitals', show(fsm.accessSync('RT-USER:/')));
    say('path no slash', show(fsm.accessSync('rt-user:')));
    say('path rt-assets:/', show(fsm.readFileSync('rt-assets:/data/asset.txt', 'utf8')));
    say('path rt-temp:/a/..', fsm.statSync('rt-temp:/a/..').mode + ' ' + show(fsm.accessSync('rt-temp:/a/../b')));
    say('path rt-temp:/..', show(fsm.accessSync('rt-temp:/..')));
    say('path absolute', show(fsm.accessSync('/etc/passwd')));
    say('path control', show(fsm.accessSync('rt-user:/a\u0001b')));
    next();
  },
  function (next) { call('readFile', watch({ filePath: 'rt-user:/a\u0001b' }, 'path control async', next)); },
  function (next) { call('access', watch({ path: 'rt-user:/../..' }, 'path escape async', next)); },
  // A thousand reads made in one turn.
  function (next) {
    var done = 0, inside = 0, good = 0;
    inCall = true;
    for (var i = 0; i < 1000; ++i) {
      fsm.readFile({ filePath: 'data/ten.txt', encoding: 'utf8', success: function (r) {
        if (inCall) ++inside;
        if (r.data === '0123456789') ++good;
      }, complete: function () {
        if (++done === 1000) {
          say('1000 reads', good + ' read, ' + inside + ' inside the call');
          next();
        }
      } });
    }
    inCall = false;
  },
];

sequence(steps, function () {
  // Ends with reads still out: they are dropped with the engine, and nothing is called.
  for (var i = 0; i < 1000; ++i) {
    fsm.readFile({ filePath: 'data/ten.txt', success: function () { lines.push('late'); } });
  }
  rt._exitApplication(lines.join('\n'));
});
