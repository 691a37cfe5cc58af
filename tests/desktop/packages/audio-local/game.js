// Plays the package's files named in the launch option ("files"), one after the other, each to
// its end or its error, and exits with what the game heard: "FILE:waiting FILE:canPlay:SECONDS
// FILE:play FILE:ended" or "FILE:error:CODE". The test puts the files into a copy of this
// package.
var rt = loadRuntime();
var files = JSON.parse(rt._getLaunchOptions()).files;
var out = [];
function next(i) {
  if (i >= files.length) {
    rt._exitApplication(out.join(' '));
    return;
  }
  var name = files[i], a = rt.createInnerAudioContext(), done = false;
  ['waiting', 'canPlay', 'play', 'ended', 'error'].forEach(function (n) {
    a[n + 'Callbacks'] = [function (e) {
      out.push(name + ':' + n + (n === 'canPlay' ? ':' + a.duration : '') + (n === 'error' ? ':' + e.errCode : ''));
      if ((n === 'ended' || n === 'error') && !done) {
        done = true;
        a._destroy();
        next(i + 1);
      }
    }];
  });
  a._setSrc(name);
  a.play();
}
next(0);
