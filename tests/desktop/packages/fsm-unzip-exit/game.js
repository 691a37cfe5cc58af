// A game that ends in the middle of an unzip: it unzips zips/many.zip (160 MB of zeros, written
// by the test) over rt-user:/t, looks every millisecond until the first file is being written there
// under its hidden name and exits at once. Nothing of the unzip may reach the script, and
// rt-user:/t must be left as it was (the test looks at it after the run).
var rt = loadRuntime();
var fsm = rt.getFileSystemManager();
function heard(kind) {
  return function (r) { console.log('unzip ' + kind + ' heard: ' + JSON.stringify(r)); };
}
fsm.unzip({ zipFilePath: 'zips/many.zip', targetPath: 'rt-user:/t', success: heard('success'), fail: heard('fail'),
  complete: heard('complete') });
var until = Date.now() + 20000;
function look() {
  var names = fsm.readdirSync('rt-user:/t');
  var hidden = Array.isArray(names) && names.some(function (n) { return n.charAt(0) === '.'; });
  if (hidden) return rt._exitApplication('ended while a file was being written');
  if (Date.now() > until) return rt._exitApplication('never saw the unzip write');
  setTimeout(look, 1);
}
look();
