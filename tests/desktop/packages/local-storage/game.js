// Local storage across runs of the desktop host. The launch option picks what a run does:
//   (none)  counts the runs in the store and reports the items before and after;
//   "burst" rewrites ten keys round after round until the run is killed;
//   "check" reports whether the ten keys are one consistent snapshot of some round.
var rt = loadRuntime();
var mode = rt._getLaunchOptions();
var pad = new Array(4001).join('p');

function items() {
  var out = [];
  for (var i = 0; i < localStorage.length; ++i) {
    var k = localStorage.key(i);
    out.push(k + '=' + localStorage.getItem(k));
  }
  return out.join(',');
}

if (mode === 'burst') {
  var round = Number(localStorage.getItem('round') || 0);
  var burst = function () {
    ++round;
    for (var i = 0; i < 10; ++i) localStorage.setItem('k' + i, round + ':' + pad);
    localStorage.setItem('round', round);
    setTimeout(burst, 0);
  };
  burst();
} else if (mode === 'check') {
  var rounds = [], whole = true;
  for (var i = 0; i < 10; ++i) {
    var v = localStorage.getItem('k' + i);  // null: not written yet (round 0)
    var parts = v === null ? ['0', pad] : v.split(':');
    whole = whole && parts.length === 2 && parts[1] === pad;
    rounds.push(Number(parts[0]));
  }
  var stored = Number(localStorage.getItem('round'));
  var newest = rounds[0], oldest = rounds[9], ordered = true;
  for (var j = 1; j < 10; ++j) ordered = ordered && rounds[j] <= rounds[j - 1];
  // A round writes k0..k9, then 'round'.
  var consistent = whole && ordered && newest - oldest <= 1 && (stored === oldest || stored === oldest - 1);
  rt._exitApplication((consistent ? 'consistent' : 'broken') + ' rounds ' + oldest + '..' + newest + ' stored ' + stored);
} else {
  var before = items();
  var runs = Number(localStorage.getItem('runs') || 0) + 1;
  localStorage.setItem('runs', runs);
  if (runs === 1) {
    localStorage.setItem('a', 1);
    localStorage.setItem('b', 2);
    localStorage.removeItem('b');
  }
  if (runs === 3) localStorage.clear();
  rt._exitApplication('before:' + before + ' after:' + items() + ' length:' + localStorage.length);
}
