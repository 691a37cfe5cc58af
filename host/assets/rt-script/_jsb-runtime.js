// The desktop host's core runtime script: runs on the game's script thread after the bindings
// are registered and before the game's scripts. It gives the game the runtime object that
// loadRuntime() returns, when the runtime binding has defined loadRuntime.
(function (global) {
  'use strict';
  global.__vantriRuntimeScript = true;
  if (typeof global.loadRuntime === 'function' && !global.vantri) {
    global.vantri = global.loadRuntime();
  }
})(this);
