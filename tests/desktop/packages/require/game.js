// require through the desktop host: completion values, re-evaluation and the error cases.
var rt = loadRuntime();
var out = [];
out.push(require('lib/answer.js'));
out.push(require('lib/answer'));
out.push('runs:' + runs);
out.push(typeof require('lib/quiet.js'));
out.push(typeof require('lib/throws.js'));
out.push(typeof require(''));
out.push(typeof require(5));
out.push(typeof require());
out.push(typeof require('lib/missing.js'));
rt._exitApplication(out.join(' '));
