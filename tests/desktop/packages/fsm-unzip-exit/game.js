// A game that ends in the middle of an unzip: it unzips zips/many.zip (160 MB of zeros, written
// by the test) over rt-user:/t and exits as soon as rt-user:/go exists, which the test makes once
// it sees the first file of the unzip being written (in the user directory's staging directory,
// which the game itself cannot see). Nothing of the unzip may reach the script, and rt-user:/t
// must be left as it was (the test looks at it after the run).
var rt = loadRuntime();
var fsm = rt.getFileSystemManager();
function heard(kind) {
  return function (r) { console.log('unzip ' + kind + ' heard: ' + JSON.stringify(r)); };
}
fsm.unzip({ zipFilePath: 'zips/many.zip', targetPath: 'rt-user:/t', success: heard('success'), fail: heard('fail'),
  complete: heard('complete') });
var until = Date.now() + 20000;
var shown = [];
function look() {
  var names = fsm.readdirSync('rt-user:/t');
  if (Array.isArray(names) && names.join() !== 'keep.txt') shown.push(names.join());
  if (fsm.accessSync('rt-user:/go') === undefined) {
    return rt._exitApplication('ended while a file was being written, the target showing ' +
                               (shown.length ? shown.join(' ') : 'only keep.txt'));
  }
  if (Date.now() > until) return rt._exitApplication('never told the unzip writes');
  setTimeout(look, 1);
}
look();
