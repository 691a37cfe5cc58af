// The desktop host's compatibility script: runs before the entry scripts of games whose
// "runtimeVersion" is missing or older than 2.0.0. It keeps the names older games used.
(function (global) {
  'use strict';
  global.__vantriCompatibleScript = true;
  if (typeof global.GameGlobal === 'undefined') global.GameGlobal = global;
})(this);
