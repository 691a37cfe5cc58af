// The file-system manager through the desktop host, reading and then writing: every result
// becomes one line of the exit reason (stdout). The test runs it from a directory and from the
// application package's zip ("rt-assets:/game"), with "rt-assets:/data/asset.txt" in that zip,
// an empty folder "empty" beside this file, a storage limit of 1 MB and fresh user-data and
// temporary directories.
var rt = loadRuntime();
var fsm = rt.getFileSystemManager();
var lines = [];
var inCall = false;
function say(name, value) { lines.push(name + ': ' + value); }
function show(v) {
  if (v instanceof ArrayBuffer) return 'ArrayBuffer(' + v.byteLength + ')';
  return JSON.stringify(v);
}
function bytes(ab) { return Array.prototype.join.call(new Uint8Array(ab)); }
// A real path below the user-data directory, shown without the run's own folders.
function shown(p) { return typeof p !== 'string' || p.indexOf('rt-') === 0 ? show(p) : 'real ' + p.slice(p.lastIndexOf('/user/')); }
function filled(n, v) { var a = new Uint8Array(n); a.fill(v); return a.buffer; }
// The tree below a folder as sorted "name:size" texts, directories ending in '/'.
function tree(path) {
  var s = fsm.statSync(path, true);
  if (typeof s !== 'object' || s === null) return show(s);
  return Object.keys(s).filter(function (k) { return k !== '/'; }).sort().map(function (k) {
    return s[k].isFile ? k + ':' + s[k].size : k;
  }).join(',');
}
var crcTable = (function () {
  var t = [];
  for (var n = 0; n < 256; ++n) {
    var c = n;
    for (var k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    t.push(c >>> 0);
  }
  return t;
})();
function crc32(bytes) {
  var c = 0xFFFFFFFF;
  for (var i = 0; i < bytes.length; ++i) c = crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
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
  // Writing: text and binary round trips, appending.
  function (next) {
    call('writeFile', watch({ filePath: 'rt-user:/t.txt', data: 'h\u00e9llo' }, 'writeFile text', next));
  },
  function (next) { call('readFile', watch({ filePath: 'rt-user:/t.txt', encoding: 'utf8' }, 'readFile text', next)); },
  function (next) {
    call('writeFile', watch({ filePath: 'rt-user:/b.bin', encoding: 'binary', data: new Uint8Array([0, 1, 254, 255]).buffer },
                            'writeFile binary', next));
  },
  function (next) {
    fsm.readFile({ filePath: 'rt-user:/b.bin', success: function (r) { say('readFile binary', bytes(r.data)); next(); } });
  },
  function (next) {
    call('writeFile', watch({ filePath: 'rt-user:/view.bin', encoding: 'binary',
                              data: new Uint8Array([1, 2, 3, 4, 5]).subarray(1, 4) }, 'writeFile view', next));
  },
  function (next) { call('appendFile', watch({ filePath: 'rt-user:/nope.txt', data: 'x' }, 'appendFile missing', next)); },
  function (next) { call('appendFile', watch({ filePath: 'rt-user:/t.txt', data: '!' }, 'appendFile', next)); },
  function (next) {
    say('view bytes', bytes(fsm.readFileSync('rt-user:/view.bin').data));
    say('writeFileSync', show(fsm.writeFileSync('rt-user:/s.txt', 'sync')) + ' ' + show(fsm.readFileSync('rt-user:/s.txt', 'utf8')));
    say('appendFileSync', show(fsm.appendFileSync('rt-user:/s.txt', ' more', 'utf-8')) + ' ' +
        show(fsm.readFileSync('rt-user:/s.txt', 'utf8').data) + ' ' + show(fsm.readFileSync('rt-user:/t.txt', 'utf8').data));
    say('appendFileSync missing', show(fsm.appendFileSync('rt-user:/nope.txt', 'x', 'utf8')));
    say('writeFileSync binary', show(fsm.writeFileSync('rt-user:/b2.bin', new Uint8Array([9, 8]).buffer, 'binary')) + ' ' +
        bytes(fsm.readFileSync('rt-user:/b2.bin').data));
    say('writeFileSync assets', show(fsm.writeFileSync('rt-assets:/data/asset.txt', 'no')));
    next();
  },
  // The quota (1 MB): 600 KB fit, another 600 KB do not; 900 KB over the 600 KB do.
  function (next) {
    say('quota 600 KB', show(fsm.writeFileSync('rt-user:/big.bin', filled(600 << 10, 1), 'binary')));
    next();
  },
  function (next) {
    call('writeFile', watch({ filePath: 'rt-user:/big2.bin', encoding: 'binary', data: filled(600 << 10, 2) }, 'quota another 600 KB', next));
  },
  function (next) {
    say('quota refused', show(fsm.accessSync('rt-user:/big2.bin')));
    say('quota 900 KB over 600 KB', show(fsm.writeFileSync('rt-user:/big.bin', filled(900 << 10, 3), 'binary')));
    // Out of the quota into the temporary directory, and back in.
    say('rename to temp', show(fsm.renameSync('rt-user:/big.bin', 'rt-temp:/big.bin')));
    say('quota after', show(fsm.writeFileSync('rt-user:/big2.bin', filled(600 << 10, 2), 'binary')));
    next();
  },
  function (next) {
    call('rename', watch({ oldPath: 'rt-temp:/big.bin', newPath: 'rt-user:/big.bin' }, 'rename back over the quota', next));
  },
  function (next) {
    say('unlink', show(fsm.unlinkSync('rt-user:/big2.bin')));
    call('rename', watch({ oldPath: 'rt-temp:/big.bin', newPath: 'rt-user:/big.bin' }, 'rename back', next));
  },
  function (next) {
    say('renamed bytes', fsm.statSync('rt-user:/big.bin').size + ' ' + show(fsm.accessSync('rt-temp:/big.bin')));
    say('unlink big', show(fsm.unlinkSync('rt-user:/big.bin')));
    next();
  },
  // Copying.
  function (next) { call('copyFile', watch({ srcPath: 'data/ten.txt', destPath: 'rt-user:/t.txt' }, 'copyFile over a file', next)); },
  function (next) {
    say('copied', show(fsm.readFileSync('rt-user:/t.txt', 'utf8').data));
    say('mkdirSync', show(fsm.mkdirSync('rt-user:/d')));
    next();
  },
  function (next) { call('copyFile', watch({ srcPath: 'data/ten.txt', destPath: 'rt-user:/d' }, 'copyFile onto a directory', next)); },
  function (next) {
    say('copyFileSync missing parent', show(fsm.copyFileSync('data/ten.txt', 'rt-user:/nope/x')));
    say('copyFileSync empty', show(fsm.copyFileSync('data/ten.txt', '')));
    say('copyFileSync itself', show(fsm.copyFileSync('rt-user:/t.txt', 'rt-user:/t.txt')) + ' ' +
        show(fsm.readFileSync('rt-user:/t.txt', 'utf8').data));
    say('copyFileSync directory', show(fsm.copyFileSync('dir', 'rt-user:/dircopy')));
    say('copyFileSync assets', show(fsm.copyFileSync('rt-assets:/data/asset.txt', 'rt-temp:/asset.txt')) + ' ' +
        show(fsm.readFileSync('rt-temp:/asset.txt', 'utf8').data));
    next();
  },
  // Directories.
  function (next) {
    say('mkdirSync missing parent', show(fsm.mkdirSync('rt-user:/m/a')));
    say('mkdirSync recursive', show(fsm.mkdirSync('rt-user:/m/a/b', true)) + ' ' + fsm.statSync('rt-user:/m/a/b').mode);
    say('mkdirSync file in the chain', show(fsm.mkdirSync('rt-user:/t.txt/x', true)));
    say('mkdirSync existing', show(fsm.mkdirSync('rt-user:/m')) + ' ' + show(fsm.mkdirSync('rt-user:/t.txt')));
    say('mkdirSync empty', show(fsm.mkdirSync('')));
    next();
  },
  function (next) { call('mkdir', watch({ dirPath: 'rt-user:/m2/x', recursive: 1 }, 'mkdir truthy recursive', next)); },
  function (next) { call('mkdir', watch({ dirPath: 'rt-user:/m3/x' }, 'mkdir missing parent', next)); },
  // Renaming.
  function (next) {
    say('renameSync existing', show(fsm.renameSync('rt-user:/t.txt', 'rt-user:/m')));
    say('renameSync empty', show(fsm.renameSync('', 'x')));
    next();
  },
  function (next) { call('rename', watch({ oldPath: 'rt-user:/s.txt', newPath: 'rt-user:/t.txt' }, 'rename existing', next)); },
  function (next) { call('rename', watch({ oldPath: 'rt-user:/m', newPath: 'rt-user:/m/a/b/m' }, 'rename into itself', next)); },
  // Saving.
  function (next) {
    fsm.writeFileSync('rt-temp:/s1.txt', 'saved one');
    fsm.saveFile({ tempFilePath: 'rt-temp:/s1.txt', filePath: 'rt-user:/saves/deep/s1.txt', complete: function (r) {
      say('saveFile makes parents', shown(r.savedFilePath) + ' ' + show(fsm.readFileSync('rt-user:/saves/deep/s1.txt', 'utf8').data));
      next();
    } });
  },
  function (next) {
    fsm.writeFileSync('rt-temp:/s3.txt', 'three');
    fsm.saveFile({ tempFilePath: 'rt-temp:/s3.txt', filePath: 'rt-temp:/kept/s3.txt', complete: function (r) {
      say('saveFile into temp', shown(r.savedFilePath));
      next();
    } });
  },
  function (next) {
    fsm.writeFileSync('rt-temp:/s2.txt', 'two');
    say('saveFileSync no parent', show(fsm.saveFileSync('rt-temp:/s2.txt', 'rt-user:/nodir/s2.txt')));
    say('saveFileSync', shown(fsm.saveFileSync('rt-temp:/s2.txt', 'rt-user:/s2.txt')));
    say('saveFileSync empty', show(fsm.saveFileSync('', 'x')));
    next();
  },
  function (next) { call('saveFile', watch({ tempFilePath: 'rt-user:/s2.txt', filePath: 'rt-user:/x' }, 'saveFile outside temp', next)); },
  function (next) { call('saveFile', watch({ tempFilePath: 'rt-temp:/none', filePath: 'rt-user:/x' }, 'saveFile missing', next)); },
  // Removing.
  function (next) {
    say('unlinkSync directory', show(fsm.unlinkSync('rt-user:/m')));
    say('rmdirSync file', show(fsm.rmdirSync('rt-user:/s2.txt')));
    say('rmdirSync empty', show(fsm.rmdirSync('')));
    say('unlinkSync assets', show(fsm.unlinkSync('rt-assets:/data/asset.txt')));
    next();
  },
  function (next) { call('unlink', watch({ filePath: 'rt-user:/m' }, 'unlink directory', next)); },
  function (next) { call('rmdir', watch({ dirPath: 'rt-user:/saves' }, 'rmdir not empty', next)); },
  function (next) {
    say('kept', show(fsm.readFileSync('rt-user:/saves/deep/s1.txt', 'utf8').data));
    call('rmdir', watch({ dirPath: 'rt-user:/saves', recursive: true }, 'rmdir recursive', next));
  },
  function (next) {
    say('removed', show(fsm.accessSync('rt-user:/saves')));
    say('rmdirSync recursive', show(fsm.rmdirSync('rt-user:/m', 'yes')));
    next();
  },
  // Unzip, of the archives the test wrote into zips/ with Python's zipfile (zips/all.json holds
  // the size and CRC-32 of every file of all.zip).
  function (next) { call('unzip', watch({ zipFilePath: 'zips/all.zip', targetPath: 'rt-user:/out' }, 'unzip into a new folder', next)); },
  function (next) {
    say('unzipped', tree('rt-user:/out'));
    var sums = JSON.parse(fsm.readFileSync('zips/all.json', 'utf8').data), names = Object.keys(sums), same = 0;
    names.forEach(function (n) {
      var bytes = new Uint8Array(fsm.readFileSync('rt-user:/out/' + n).data);
      if (bytes.length === sums[n][0] && crc32(bytes) === sums[n][1]) ++same;
    });
    say('unzipped bytes', same + ' of ' + names.length + ' files as in the archive');
    next();
  },
  function (next) { call('unzip', watch({ zipFilePath: 'zips/all.zip', targetPath: 'rt-user:/nope/out' }, 'unzip under a missing folder', next)); },
  function (next) { say('missing folder', show(fsm.accessSync('rt-user:/nope'))); next(); },
  function (next) { call('unzip', watch({ zipFilePath: 'zips/replace.zip', targetPath: 'rt-user:/out' }, 'unzip over files', next)); },
  function (next) {
    say('replaced', show(fsm.readFileSync('rt-user:/out/top.txt', 'utf8').data) + ' ' +
      show(fsm.readFileSync('rt-user:/out/d/f/text.txt', 'utf8').data));
    next();
  },
].concat(['fileondir', 'dirofile', 'badcrc', 'cutdir', 'notzip', 'big', 'climb', 'absolute', 'backslash', 'nul', 'link'].map(function (name) {
  // Each refused with the user directory as it was, to the byte.
  return function (next) {
    var before = tree('rt-user:/');
    call('unzip', watch({ zipFilePath: 'zips/' + name + '.zip', targetPath: 'rt-user:/out' }, 'unzip ' + name, function () {
      say('  as it was', tree('rt-user:/') === before);
      next();
    }));
  };
}), [
  function (next) { call('unzip', watch({ zipFilePath: 'zips', targetPath: 'rt-user:/out' }, 'unzip a folder', next)); },
  function (next) { call('unzip', watch({ zipFilePath: 'zips/all.zip', targetPath: 'rt-user:/out/top.txt' }, 'unzip onto a file', next)); },
  function (next) { call('unzip', watch({ zipFilePath: 'zips/root.zip', targetPath: 'rt-user:/' }, 'unzip into rt-user:/', next)); },
  function (next) { call('unzip', watch({ zipFilePath: 'zips/all.zip', targetPath: 'rt-temp:/unzipped' }, 'unzip into rt-temp:/', next)); },
  function (next) {
    say('in the root', show(fsm.readFileSync('rt-user:/unzipped-root.txt', 'utf8').data));
    say('in the temporary directory', tree('rt-temp:/unzipped') === tree('rt-user:/out').replace('top.txt:8', 'top.txt:9').replace('text.txt:7', 'text.txt:5000'));
    // The storage used is the bytes under the user directory: what is left of the limit fits,
    // a byte more does not.
    var s = fsm.statSync('rt-user:/', true), used = 0;
    Object.keys(s).forEach(function (k) { if (s[k].isFile) used += s[k].size; });
    say('quota after unzip', show(fsm.writeFileSync('rt-user:/fill.bin', filled((1 << 20) - used, 0), 'binary')) + ' ' +
      show(fsm.appendFileSync('rt-user:/fill.bin', filled(1, 0), 'binary')));
    say('unzip cleaned up', show(fsm.unlinkSync('rt-user:/fill.bin')) + ' ' + show(fsm.rmdirSync('rt-user:/out', true)) + ' ' +
      show(fsm.unlinkSync('rt-user:/unzipped-root.txt')) + ' ' + show(fsm.rmdirSync('rt-temp:/unzipped', true)));
    next();
  },
  // Local storage keeps its store file in the user-data directory.
  function (next) {
    localStorage.setItem('k', 'v');
    var listed = function () { return fsm.readdirSync('rt-user:/').indexOf('.vantri-local-storage') >= 0; };
    var before = listed();
    var removed = show(fsm.unlinkSync('rt-user:/.vantri-local-storage'));
    var after = listed();
    localStorage.setItem('k2', 'w');
    say('local storage file', before + ' ' + removed + ' ' + after + ' ' + localStorage.getItem('k') + ' ' + listed());
    say('user directory', show(fsm.readdirSync('rt-user:/').sort()));
    next();
  },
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
]);

sequence(steps, function () {
  // Ends with reads still out: they are dropped with the engine, and nothing is called.
  for (var i = 0; i < 1000; ++i) {
    fsm.readFile({ filePath: 'data/ten.txt', success: function () { lines.push('late'); } });
  }
  rt._exitApplication(lines.join('\n'));
});
