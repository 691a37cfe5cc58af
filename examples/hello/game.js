// The smallest game package: runs once the runtime has mounted the package, then waits for
// window.onload, which the runtime calls after every entry script has run.
var started = Date.now();
window.onload = function () {
  // Uncaught errors go to the log; this one shows the package ran end to end.
  if (typeof __vantriRuntimeScript === 'undefined') throw new Error('hello: no core runtime script');
  window.helloLoadedAfterMs = Date.now() - started;
};
