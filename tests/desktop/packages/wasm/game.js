// WebAssembly through the runtime object only: the sandbox removed the engine's own functions.
// The test writes mod/add.wasm (imports env.f, exports run = f() + 1) next to this script.
var rt = loadRuntime();
var warns = [];
console.warn = function (m) { warns.push(m); };
var gone = typeof WebAssembly.instantiate + ',' + typeof WebAssembly.compile;
rt._instantiate('');
rt._instantiate('mod');
rt._instantiate('mod/none.wasm');
rt._startIdle();
rt._instantiate('mod/add.wasm', { env: { f: function () { return 41; } } }).then(function (r) {
  rt._stopIdle();
  rt._exitApplication(gone + ' ' + r.instance.exports.run() + ' warns:' + warns.length);
}, function (e) {
  rt._exitApplication('rejected ' + e);
});
