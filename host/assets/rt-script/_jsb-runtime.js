// The desktop host's core runtime script: runs on the game's script thread after the bindings
// are registered and before the game's scripts. It gives the game the runtime object that
// loadRuntime() returns, when the runtime binding has defined loadRuntime, the touch and
// window-resize events of the runtime object (rt.onTouchStart(fn), rt.onWindowResize(fn) and
// their off* twins), the usual setTimeout/setInterval/clearTimeout/clearInterval over the one
// native timer, the file-system manager's stat(options) over the native stat's call object, and
// the event dispatch of the inner audio contexts.
(function (global) {
  'use strict';
  global.__vantriRuntimeScript = true;
  if (typeof global.loadRuntime === 'function' && !global.vantri) {
    global.vantri = global.loadRuntime();
  }
  if (global.vantri) installEvents(global, global.vantri);
  if (typeof global._setupTimerCallback === 'function' && typeof global.setTimeout !== 'function') {
    installTimers(global);
  }
  if (global.vantri && typeof global.vantri.FileSystemManager === 'function') {
    wrapStat(global.vantri.FileSystemManager.prototype);
  }
  var audioClass = global.vantri && global.vantri.InnerAudioContext;
  if (audioClass && typeof audioClass._setDispatchCallbackFun === 'function') {
    audioClass._setDispatchCallbackFun(dispatchAudioEvent);
  }

  // The native stat takes {args, getStatsObj, getObjectStats}: the options, and what turns its
  // plain records into the `stats` the game gets (objects with isFile() and isDirectory()).
  function wrapStat(proto) {
    var nativeStat = proto.stat;
    function Stats(record) {
      var file = record.isFile;
      this.mode = record.mode;
      this.size = record.size;
      this.lastAccessedTime = record.lastAccessedTime;
      this.lastModifiedTime = record.lastModifiedTime;
      this.isFile = function () { return file; };
      this.isDirectory = function () { return !file; };
    }
    proto.stat = function () {
      return nativeStat.call(this, {
        args: arguments,
        getStatsObj: function (record) { return new Stats(record); },
        getObjectStats: function (records) {
          var stats = {};
          for (var key in records) stats[key] = new Stats(records[key]);
          return stats;
        }
      });
    };
  }

  // An inner audio context's event: every function the game keeps in the context's array of
  // that name ("canPlayCallbacks", "errorCallbacks", ...) is called with the context as `this`
  // and the event's arguments (errors: one {errCode, errMsg}). One that throws does not keep
  // the others from their turn; the first error is then reported as uncaught.
  function dispatchAudioEvent(context, list, args) {
    var fns = context[list];
    if (!Array.isArray(fns)) return;
    var failure = null;
    fns = fns.slice();
    for (var i = 0; i < fns.length; ++i) {
      if (typeof fns[i] !== 'function') continue;
      try {
        fns[i].apply(context, args || []);
      } catch (e) {
        if (failure === null) failure = { error: e };
      }
    }
    if (failure !== null) throw failure.error;
  }

  // The runtime object's touch and resize events: the bindings call the underscore callbacks,
  // which hand each listener {touches, changedTouches, timeStamp} or {windowWidth, windowHeight}.
  function installEvents(g, rt) {
    function listeners(name) {
      var list = [];
      rt['on' + name] = function (fn) { if (typeof fn === 'function' && list.indexOf(fn) < 0) list.push(fn); };
      rt['off' + name] = function (fn) { var i = list.indexOf(fn); if (i >= 0) list.splice(i, 1); };
      return function (event) {
        var copy = list.slice();
        for (var i = 0; i < copy.length; ++i) copy[i].call(g, event);
      };
    }
    ['TouchStart', 'TouchMove', 'TouchEnd', 'TouchCancel'].forEach(function (name) {
      var emit = listeners(name);
      rt['_on' + name] = function (touches) {
        var changed = touches.filter(function (t) { return t.changed; });
        emit({ touches: touches, changedTouches: changed, timeStamp: Date.now() });
      };
    });
    var resized = listeners('WindowResize');
    rt._onWindowResize = function (size) {
      g.innerWidth = size.width;
      g.innerHeight = size.height;
      resized({ windowWidth: size.width, windowHeight: size.height });
    };
  }

  // The game's timers, by id; the native timer is armed for the earliest deadline (ms of the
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
