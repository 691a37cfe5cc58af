// A worker's timers: the worker reports what its core script gave it.
var rt = loadRuntime();
var w = rt.createWorker('workers/timers.js');
w._handleMessage = function (text) { rt._exitApplication(text); };
