// The desktop host's core script of worker threads: runs in each worker before its script.
(function (global) {
  'use strict';
  global.__vantriWorkerScript = true;
})(this);
