// Plays the package's file of three tones (the launch option's "file") twice, each time on to
// its end: A plays from the start, and once 0.3 s have played seeks to "seek" seconds; B plays
// from the start time "start". A seek asked for after 0.9 s (a loaded machine) plays A again,
// so that what A played before its seek is the first tone. Exits with what the game heard:
// "A:seeked A:ended B:canPlay B:ended".
var rt = loadRuntime();
var opt = JSON.parse(rt._getLaunchOptions());
var out = [];

function context(name, done) {
  var a = rt.createInnerAudioContext();
  ['canPlay', 'seeked', 'ended', 'error'].forEach(function (n) {
    a[n + 'Callbacks'] = [function (e) {
      if (n === 'error') {
        out.push(name + ':error:' + e.errCode + ':' + e.errMsg);
        rt._exitApplication(out.join(' '));
        return;
      }
      if (n !== 'canPlay' || name === 'B') out.push(name + ':' + n);
      if (n === 'ended') {
        a._destroy();
        done();
      }
    }];
  });
  return a;
}

function caseA() {
  var again = false, seeked = false;
  var a = context('A', function () {
    if (again) {
      out = [];
      caseA();
    } else {
      setTimeout(caseB, 200);
    }
  });
  a._setSrc(opt.file);
  a.play();
  var poll = setInterval(function () {
    if (seeked || a.currentTime < 0.3) return;
    seeked = true;
    clearInterval(poll);
    again = a.currentTime >= 0.9;
    a.seek(opt.seek);
  }, 5);
}

function caseB() {
  var b = context('B', function () { rt._exitApplication(out.join(' ')); });
  b._setStartTime(opt.start);
  b._setSrc(opt.file);
  b.play();
}

caseA();
