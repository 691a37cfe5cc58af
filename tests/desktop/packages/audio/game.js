// Inner audio contexts through the desktop host: a WAV file from the test's loopback server
// (its base URL comes in the launch option) played to its end by the host's player, then a
// missing one, then an empty source; the audio-session options answered by the host. The exit
// reason carries the results.
var rt = loadRuntime();
var base = JSON.parse(rt._getLaunchOptions()).base;
var out = [], options = 'none';
rt._onAudioOptionsSet = function (r) { options = r.success; };
rt.setInnerAudioOption({ speakerOn: true });
var a = rt.createInnerAudioContext();
['canPlay', 'play', 'ended', 'error'].forEach(function (n) {
  a[n + 'Callbacks'] = [function (e) {
    out.push(n + (e ? ':' + e.errCode : ''));
    if (n === 'canPlay') out.push('duration:' + a.duration);
    if (n === 'ended') missing();
  }];
});
a._setAutoPlay(true);
a._setSrc(base + '/wav/600.wav');

function missing() {
  var b = rt.createInnerAudioContext();
  b.errorCallbacks = [function (e) {
    out.push('missing:' + e.errCode + ':' + e.errMsg);
    empty();
  }];
  b._setSrc(base + '/nothing.wav');
}

function empty() {
  var c = rt.createInnerAudioContext();
  c.errorCallbacks = [function (e) {
    out.push('empty:' + e.errCode + ':' + e.errMsg.trim());
    rt._exitApplication(['options:' + options].concat(out).join(' '));
  }];
  c._setSrc('');
}
