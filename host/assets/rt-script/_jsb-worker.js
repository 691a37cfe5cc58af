// The desktop host's core script of worker threads: runs in each worker before its script and
// gives it setTimeout/setInterval/clearTimeout/clearInterval over the worker's one native timer,
// as the game's core script (_jsb-runtime.js, whose timer code this keeps in step with) does.
(function (global) {
  'use strict';
  global.__vantriWorkerScript = true;
  if (typeof global._setupTimerCallback === 'function' && typeof global.setTimeout !== 'function') {
    installTimers(global);
  }

  // The worker's timers, by id; the native timer is armed for the earliest deadline (ms of the
  // _getNow clock). The callback answers the next deadline, or 0 when none is left.
  function installTimers(g) {
    var timers = {};
    var lastId = 0;
    function earliest() {
      var due = Infinity;
      for (var id in timers) if (timers[id].due < due) due = timers[id].due;
      return due;
    }
    function add(fn, delay, args, repeat) {
      if (typeof fn !== 'function') return 0;
      delay = Number(delay);
      if (!(delay > 0)) delay = 0;
      var id = ++lastId;
      timers[id] = { id: id, fn: fn, args: args, delay: delay, repeat: repeat, due: _getNow() + delay };
      _scheduleTimer(delay);
      return id;
    }
    function remove(id) {
      delete timers[id];
    }
    g._setupTimerCallback(function (now) {
      var ready = [];
      for (var id in timers) if (timers[id].due <= now) ready.push(timers[id]);
      ready.sort(function (a, b) { return a.due - b.due || a.id - b.id; });
      var failure = null;
      for (var i = 0; i < ready.length; ++i) {
        var t = ready[i];
        if (timers[t.id] !== t) continue;  // cleared by an earlier callback
        if (t.repeat) t.due = now + Math.max(t.delay, 1); else delete timers[t.id];
        try {
          t.fn.apply(g, t.args);
        } catch (e) {
          if (failure === null) failure = { error: e };
        }
      }
      var next = earliest();
      if (failure !== null) {
        // Keep the remaining timers armed, then let the error be reported as uncaught.
        if (next !== Infinity) _scheduleTimer(Math.max(0, next - _getNow()));
        throw failure.error;
      }
      return next === Infinity ? 0 : Math.max(next, 1);
    });
    g.setTimeout = function (fn, delay) { return add(fn, delay, Array.prototype.slice.call(arguments, 2), false); };
    g.setInterval = function (fn, delay) { return add(fn, delay, Array.prototype.slice.call(arguments, 2), true); };
    g.clearTimeout = remove;
    g.clearInterval = remove;
  }
})(this);
