// The desktop host's core runtime script: runs on the game's script thread after the bindings
// are registered and before the game's scripts. It gives the game the runtime object that
// loadRuntime() returns, when the runtime binding has defined loadRuntime, the touch and
// window-resize events of the runtime object (rt.onTouchStart(fn), rt.onWindowResize(fn) and
// their off* twins), the usual setTimeout/setInterval/clearTimeout/clearInterval over the one
// native timer, the file-system manager's stat(options) over the native stat's call object, the
// event dispatch of the inner audio contexts, the GL constants of the WebGL context classes,
// texImage2D / texSubImage2D (and on WebGL 2 texImage3D / texSubImage3D) with an image, a
// canvas or an ImageData as their source, and
// the 2D context's usual members over the binding's own forms (lineWidth over lineWidthInternal,
// drawImage and createPattern by their source, createLinearGradient, createRadialGradient).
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
  installWebGLConstants(global);
  installTextureSources(global, global.WebGLRenderingContext);
  installTextureSources2(global, global.WebGL2RenderingContext);
  install2DContext(global, global.vantri);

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
  // The native WebGL context classes carry methods only; games read the GL constants from the
  // context (gl.TEXTURE_2D) and its class (WebGLRenderingContext.TEXTURE_2D). Each list holds
  // name-value pairs; WebGL2RenderingContext has both lists. The constants are read-only.
  // The numeric state the binding keeps under names ending in Internal, and the image, pattern
  // and gradient makers by their source: drawImage(source, dx, dy), (source, dx, dy, dw, dh) or
  // the nine-argument form, with an ImageData, a Canvas or an Image; fewer arguments reach the
  // binding as they are, which reports them.
  function install2DContext(g, rt) {
    var C = g.CanvasRenderingContext2D;
    if (typeof C !== 'function' || !('lineWidthInternal' in C.prototype)) return;
    var p = C.prototype;
    ['lineWidth', 'globalAlpha', 'lineDashOffset', 'miterLimit', 'shadowBlur', 'shadowOffsetX', 'shadowOffsetY']
      .forEach(function (name) {
        var inner = name + 'Internal';
        Object.defineProperty(p, name, {
          configurable: true,
          get: function () { return this[inner]; },
          set: function (v) { this[inner] = v; }
        });
      });
    var CanvasClass = rt && rt.Canvas;
    function isCanvas(s) { return typeof CanvasClass === 'function' && s instanceof CanvasClass; }
    function sizeOf(s) {
      if (s && typeof s._getWidth === 'function') return [s._getWidth(), s._getHeight()];
      return [s ? s.width : 0, s ? s.height : 0];
    }
    p.drawImage = function (source) {
      var a = Array.prototype.slice.call(arguments, 1);
      var draw = source instanceof g.ImageData ? this._drawImageData : isCanvas(source) ? this._drawImageCanvas
                                                                                         : this._drawImage;
      if (a.length === 2 || a.length === 4) {
        var size = sizeOf(source);
        var dw = a.length === 4 ? a[2] : size[0], dh = a.length === 4 ? a[3] : size[1];
        a = [0, 0, size[0], size[1], a[0], a[1], dw, dh];
      }
      return draw.apply(this, [source].concat(a));
    };
    p.createPattern = function (source, repetition) {
      return isCanvas(source) ? this._createPatternCanvas(source, repetition)
                              : this._createPatternImage.apply(this, arguments);
    };
    p.createLinearGradient = function (x0, y0, x1, y1) {
      return new g.CanvasGradient(x0, y0, x1, y1, -1, 0);
    };
    p.createRadialGradient = function (x0, y0, r0, x1, y1, r1) {
      return new g.CanvasGradient(x0, y0, x1, y1, r0, r1);
    };
  }

  function installWebGLConstants(g) {
    var webgl1 =
      'DEPTH_BUFFER_BIT 0x100 STENCIL_BUFFER_BIT 0x400 COLOR_BUFFER_BIT 0x4000 POINTS 0 LINES 1 LINE_LOOP 2 ' +
      'LINE_STRIP 3 TRIANGLES 4 TRIANGLE_STRIP 5 TRIANGLE_FAN 6 ZERO 0 ONE 1 SRC_COLOR 0x300 ' +
      'ONE_MINUS_SRC_COLOR 0x301 SRC_ALPHA 0x302 ONE_MINUS_SRC_ALPHA 0x303 DST_ALPHA 0x304 ' +
      'ONE_MINUS_DST_ALPHA 0x305 DST_COLOR 0x306 ONE_MINUS_DST_COLOR 0x307 SRC_ALPHA_SATURATE 0x308 ' +
      'FUNC_ADD 0x8006 BLEND_EQUATION 0x8009 BLEND_EQUATION_RGB 0x8009 BLEND_EQUATION_ALPHA 0x883D ' +
      'FUNC_SUBTRACT 0x800A FUNC_REVERSE_SUBTRACT 0x800B BLEND_DST_RGB 0x80C8 BLEND_SRC_RGB 0x80C9 ' +
      'BLEND_DST_ALPHA 0x80CA BLEND_SRC_ALPHA 0x80CB CONSTANT_COLOR 0x8001 ONE_MINUS_CONSTANT_COLOR 0x8002 ' +
      'CONSTANT_ALPHA 0x8003 ONE_MINUS_CONSTANT_ALPHA 0x8004 BLEND_COLOR 0x8005 ARRAY_BUFFER 0x8892 ' +
      'ELEMENT_ARRAY_BUFFER 0x8893 ARRAY_BUFFER_BINDING 0x8894 ELEMENT_ARRAY_BUFFER_BINDING 0x8895 ' +
      'STREAM_DRAW 0x88E0 STATIC_DRAW 0x88E4 DYNAMIC_DRAW 0x88E8 BUFFER_SIZE 0x8764 BUFFER_USAGE 0x8765 ' +
      'CURRENT_VERTEX_ATTRIB 0x8626 FRONT 0x404 BACK 0x405 FRONT_AND_BACK 0x408 CULL_FACE 0xB44 BLEND 0xBE2 ' +
      'DITHER 0xBD0 STENCIL_TEST 0xB90 DEPTH_TEST 0xB71 SCISSOR_TEST 0xC11 POLYGON_OFFSET_FILL 0x8037 ' +
      'SAMPLE_ALPHA_TO_COVERAGE 0x809E SAMPLE_COVERAGE 0x80A0 NO_ERROR 0 INVALID_ENUM 0x500 ' +
      'INVALID_VALUE 0x501 INVALID_OPERATION 0x502 OUT_OF_MEMORY 0x505 CW 0x900 CCW 0x901 LINE_WIDTH 0xB21 ' +
      'ALIASED_POINT_SIZE_RANGE 0x846D ALIASED_LINE_WIDTH_RANGE 0x846E CULL_FACE_MODE 0xB45 ' +
      'FRONT_FACE 0xB46 DEPTH_RANGE 0xB70 DEPTH_WRITEMASK 0xB72 DEPTH_CLEAR_VALUE 0xB73 DEPTH_FUNC 0xB74 ' +
      'STENCIL_CLEAR_VALUE 0xB91 STENCIL_FUNC 0xB92 STENCIL_FAIL 0xB94 STENCIL_PASS_DEPTH_FAIL 0xB95 ' +
      'STENCIL_PASS_DEPTH_PASS 0xB96 STENCIL_REF 0xB97 STENCIL_VALUE_MASK 0xB93 STENCIL_WRITEMASK 0xB98 ' +
      'STENCIL_BACK_FUNC 0x8800 STENCIL_BACK_FAIL 0x8801 STENCIL_BACK_PASS_DEPTH_FAIL 0x8802 ' +
      'STENCIL_BACK_PASS_DEPTH_PASS 0x8803 STENCIL_BACK_REF 0x8CA3 STENCIL_BACK_VALUE_MASK 0x8CA4 ' +
      'STENCIL_BACK_WRITEMASK 0x8CA5 VIEWPORT 0xBA2 SCISSOR_BOX 0xC10 COLOR_CLEAR_VALUE 0xC22 ' +
      'COLOR_WRITEMASK 0xC23 UNPACK_ALIGNMENT 0xCF5 PACK_ALIGNMENT 0xD05 MAX_TEXTURE_SIZE 0xD33 ' +
      'MAX_VIEWPORT_DIMS 0xD3A SUBPIXEL_BITS 0xD50 RED_BITS 0xD52 GREEN_BITS 0xD53 BLUE_BITS 0xD54 ' +
      'ALPHA_BITS 0xD55 DEPTH_BITS 0xD56 STENCIL_BITS 0xD57 POLYGON_OFFSET_UNITS 0x2A00 ' +
      'POLYGON_OFFSET_FACTOR 0x8038 TEXTURE_BINDING_2D 0x8069 SAMPLE_BUFFERS 0x80A8 SAMPLES 0x80A9 ' +
      'SAMPLE_COVERAGE_VALUE 0x80AA SAMPLE_COVERAGE_INVERT 0x80AB COMPRESSED_TEXTURE_FORMATS 0x86A3 ' +
      'DONT_CARE 0x1100 FASTEST 0x1101 NICEST 0x1102 GENERATE_MIPMAP_HINT 0x8192 BYTE 0x1400 ' +
      'UNSIGNED_BYTE 0x1401 SHORT 0x1402 UNSIGNED_SHORT 0x1403 INT 0x1404 UNSIGNED_INT 0x1405 FLOAT 0x1406 ' +
      'DEPTH_COMPONENT 0x1902 ALPHA 0x1906 RGB 0x1907 RGBA 0x1908 LUMINANCE 0x1909 LUMINANCE_ALPHA 0x190A ' +
      'UNSIGNED_SHORT_4_4_4_4 0x8033 UNSIGNED_SHORT_5_5_5_1 0x8034 UNSIGNED_SHORT_5_6_5 0x8363 ' +
      'FRAGMENT_SHADER 0x8B30 VERTEX_SHADER 0x8B31 MAX_VERTEX_ATTRIBS 0x8869 ' +
      'MAX_VERTEX_UNIFORM_VECTORS 0x8DFB MAX_VARYING_VECTORS 0x8DFC MAX_COMBINED_TEXTURE_IMAGE_UNITS 0x8B4D ' +
      'MAX_VERTEX_TEXTURE_IMAGE_UNITS 0x8B4C MAX_TEXTURE_IMAGE_UNITS 0x8872 ' +
      'MAX_FRAGMENT_UNIFORM_VECTORS 0x8DFD SHADER_TYPE 0x8B4F DELETE_STATUS 0x8B80 LINK_STATUS 0x8B82 ' +
      'VALIDATE_STATUS 0x8B83 ATTACHED_SHADERS 0x8B85 ACTIVE_UNIFORMS 0x8B86 ACTIVE_ATTRIBUTES 0x8B89 ' +
      'SHADING_LANGUAGE_VERSION 0x8B8C CURRENT_PROGRAM 0x8B8D NEVER 0x200 LESS 0x201 EQUAL 0x202 ' +
      'LEQUAL 0x203 GREATER 0x204 NOTEQUAL 0x205 GEQUAL 0x206 ALWAYS 0x207 KEEP 0x1E00 REPLACE 0x1E01 ' +
      'INCR 0x1E02 DECR 0x1E03 INVERT 0x150A INCR_WRAP 0x8507 DECR_WRAP 0x8508 VENDOR 0x1F00 ' +
      'RENDERER 0x1F01 VERSION 0x1F02 NEAREST 0x2600 LINEAR 0x2601 NEAREST_MIPMAP_NEAREST 0x2700 ' +
      'LINEAR_MIPMAP_NEAREST 0x2701 NEAREST_MIPMAP_LINEAR 0x2702 LINEAR_MIPMAP_LINEAR 0x2703 ' +
      'TEXTURE_MAG_FILTER 0x2800 TEXTURE_MIN_FILTER 0x2801 TEXTURE_WRAP_S 0x2802 TEXTURE_WRAP_T 0x2803 ' +
      'TEXTURE_2D 0xDE1 TEXTURE 0x1702 TEXTURE_CUBE_MAP 0x8513 TEXTURE_BINDING_CUBE_MAP 0x8514 ' +
      'TEXTURE_CUBE_MAP_POSITIVE_X 0x8515 TEXTURE_CUBE_MAP_NEGATIVE_X 0x8516 ' +
      'TEXTURE_CUBE_MAP_POSITIVE_Y 0x8517 TEXTURE_CUBE_MAP_NEGATIVE_Y 0x8518 ' +
      'TEXTURE_CUBE_MAP_POSITIVE_Z 0x8519 TEXTURE_CUBE_MAP_NEGATIVE_Z 0x851A ' +
      'MAX_CUBE_MAP_TEXTURE_SIZE 0x851C TEXTURE0 0x84C0 TEXTURE1 0x84C1 TEXTURE2 0x84C2 TEXTURE3 0x84C3 ' +
      'TEXTURE4 0x84C4 TEXTURE5 0x84C5 TEXTURE6 0x84C6 TEXTURE7 0x84C7 TEXTURE8 0x84C8 TEXTURE9 0x84C9 ' +
      'TEXTURE10 0x84CA TEXTURE11 0x84CB TEXTURE12 0x84CC TEXTURE13 0x84CD TEXTURE14 0x84CE ' +
      'TEXTURE15 0x84CF TEXTURE16 0x84D0 TEXTURE17 0x84D1 TEXTURE18 0x84D2 TEXTURE19 0x84D3 ' +
      'TEXTURE20 0x84D4 TEXTURE21 0x84D5 TEXTURE22 0x84D6 TEXTURE23 0x84D7 TEXTURE24 0x84D8 ' +
      'TEXTURE25 0x84D9 TEXTURE26 0x84DA TEXTURE27 0x84DB TEXTURE28 0x84DC TEXTURE29 0x84DD ' +
      'TEXTURE30 0x84DE TEXTURE31 0x84DF ACTIVE_TEXTURE 0x84E0 REPEAT 0x2901 CLAMP_TO_EDGE 0x812F ' +
      'MIRRORED_REPEAT 0x8370 FLOAT_VEC2 0x8B50 FLOAT_VEC3 0x8B51 FLOAT_VEC4 0x8B52 INT_VEC2 0x8B53 ' +
      'INT_VEC3 0x8B54 INT_VEC4 0x8B55 BOOL 0x8B56 BOOL_VEC2 0x8B57 BOOL_VEC3 0x8B58 BOOL_VEC4 0x8B59 ' +
      'FLOAT_MAT2 0x8B5A FLOAT_MAT3 0x8B5B FLOAT_MAT4 0x8B5C SAMPLER_2D 0x8B5E SAMPLER_CUBE 0x8B60 ' +
      'VERTEX_ATTRIB_ARRAY_ENABLED 0x8622 VERTEX_ATTRIB_ARRAY_SIZE 0x8623 VERTEX_ATTRIB_ARRAY_STRIDE 0x8624 ' +
      'VERTEX_ATTRIB_ARRAY_TYPE 0x8625 VERTEX_ATTRIB_ARRAY_NORMALIZED 0x886A ' +
      'VERTEX_ATTRIB_ARRAY_POINTER 0x8645 VERTEX_ATTRIB_ARRAY_BUFFER_BINDING 0x889F ' +
      'IMPLEMENTATION_COLOR_READ_TYPE 0x8B9A IMPLEMENTATION_COLOR_READ_FORMAT 0x8B9B COMPILE_STATUS 0x8B81 ' +
      'LOW_FLOAT 0x8DF0 MEDIUM_FLOAT 0x8DF1 HIGH_FLOAT 0x8DF2 LOW_INT 0x8DF3 MEDIUM_INT 0x8DF4 ' +
      'HIGH_INT 0x8DF5 FRAMEBUFFER 0x8D40 RENDERBUFFER 0x8D41 RGBA4 0x8056 RGB5_A1 0x8057 RGB565 0x8D62 ' +
      'DEPTH_COMPONENT16 0x81A5 STENCIL_INDEX8 0x8D48 DEPTH_STENCIL 0x84F9 RENDERBUFFER_WIDTH 0x8D42 ' +
      'RENDERBUFFER_HEIGHT 0x8D43 RENDERBUFFER_INTERNAL_FORMAT 0x8D44 RENDERBUFFER_RED_SIZE 0x8D50 ' +
      'RENDERBUFFER_GREEN_SIZE 0x8D51 RENDERBUFFER_BLUE_SIZE 0x8D52 RENDERBUFFER_ALPHA_SIZE 0x8D53 ' +
      'RENDERBUFFER_DEPTH_SIZE 0x8D54 RENDERBUFFER_STENCIL_SIZE 0x8D55 ' +
      'FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE 0x8CD0 FRAMEBUFFER_ATTACHMENT_OBJECT_NAME 0x8CD1 ' +
      'FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL 0x8CD2 FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE 0x8CD3 ' +
      'COLOR_ATTACHMENT0 0x8CE0 DEPTH_ATTACHMENT 0x8D00 STENCIL_ATTACHMENT 0x8D20 ' +
      'DEPTH_STENCIL_ATTACHMENT 0x821A NONE 0 FRAMEBUFFER_COMPLETE 0x8CD5 ' +
      'FRAMEBUFFER_INCOMPLETE_ATTACHMENT 0x8CD6 FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT 0x8CD7 ' +
      'FRAMEBUFFER_INCOMPLETE_DIMENSIONS 0x8CD9 FRAMEBUFFER_UNSUPPORTED 0x8CDD FRAMEBUFFER_BINDING 0x8CA6 ' +
      'RENDERBUFFER_BINDING 0x8CA7 MAX_RENDERBUFFER_SIZE 0x84E8 INVALID_FRAMEBUFFER_OPERATION 0x506 ' +
      'UNPACK_FLIP_Y_WEBGL 0x9240 UNPACK_PREMULTIPLY_ALPHA_WEBGL 0x9241 CONTEXT_LOST_WEBGL 0x9242 ' +
      'UNPACK_COLORSPACE_CONVERSION_WEBGL 0x9243 BROWSER_DEFAULT_WEBGL 0x9244';
    var webgl2 =
      'READ_BUFFER 0xC02 UNPACK_ROW_LENGTH 0xCF2 UNPACK_SKIP_ROWS 0xCF3 UNPACK_SKIP_PIXELS 0xCF4 ' +
      'PACK_ROW_LENGTH 0xD02 PACK_SKIP_ROWS 0xD03 PACK_SKIP_PIXELS 0xD04 COLOR 0x1800 DEPTH 0x1801 ' +
      'STENCIL 0x1802 RED 0x1903 RGB8 0x8051 RGBA8 0x8058 RGB10_A2 0x8059 TEXTURE_BINDING_3D 0x806A ' +
      'UNPACK_SKIP_IMAGES 0x806D UNPACK_IMAGE_HEIGHT 0x806E TEXTURE_3D 0x806F TEXTURE_WRAP_R 0x8072 ' +
      'MAX_3D_TEXTURE_SIZE 0x8073 UNSIGNED_INT_2_10_10_10_REV 0x8368 MAX_ELEMENTS_VERTICES 0x80E8 ' +
      'MAX_ELEMENTS_INDICES 0x80E9 TEXTURE_MIN_LOD 0x813A TEXTURE_MAX_LOD 0x813B TEXTURE_BASE_LEVEL 0x813C ' +
      'TEXTURE_MAX_LEVEL 0x813D MIN 0x8007 MAX 0x8008 DEPTH_COMPONENT24 0x81A6 MAX_TEXTURE_LOD_BIAS 0x84FD ' +
      'TEXTURE_COMPARE_MODE 0x884C TEXTURE_COMPARE_FUNC 0x884D CURRENT_QUERY 0x8865 QUERY_RESULT 0x8866 ' +
      'QUERY_RESULT_AVAILABLE 0x8867 STREAM_READ 0x88E1 STREAM_COPY 0x88E2 STATIC_READ 0x88E5 ' +
      'STATIC_COPY 0x88E6 DYNAMIC_READ 0x88E9 DYNAMIC_COPY 0x88EA MAX_DRAW_BUFFERS 0x8824 ' +
      'DRAW_BUFFER0 0x8825 DRAW_BUFFER1 0x8826 DRAW_BUFFER2 0x8827 DRAW_BUFFER3 0x8828 DRAW_BUFFER4 0x8829 ' +
      'DRAW_BUFFER5 0x882A DRAW_BUFFER6 0x882B DRAW_BUFFER7 0x882C DRAW_BUFFER8 0x882D DRAW_BUFFER9 0x882E ' +
      'DRAW_BUFFER10 0x882F DRAW_BUFFER11 0x8830 DRAW_BUFFER12 0x8831 DRAW_BUFFER13 0x8832 ' +
      'DRAW_BUFFER14 0x8833 DRAW_BUFFER15 0x8834 MAX_FRAGMENT_UNIFORM_COMPONENTS 0x8B49 ' +
      'MAX_VERTEX_UNIFORM_COMPONENTS 0x8B4A SAMPLER_3D 0x8B5F SAMPLER_2D_SHADOW 0x8B62 ' +
      'FRAGMENT_SHADER_DERIVATIVE_HINT 0x8B8B PIXEL_PACK_BUFFER 0x88EB PIXEL_UNPACK_BUFFER 0x88EC ' +
      'PIXEL_PACK_BUFFER_BINDING 0x88ED PIXEL_UNPACK_BUFFER_BINDING 0x88EF FLOAT_MAT2x3 0x8B65 ' +
      'FLOAT_MAT2x4 0x8B66 FLOAT_MAT3x2 0x8B67 FLOAT_MAT3x4 0x8B68 FLOAT_MAT4x2 0x8B69 FLOAT_MAT4x3 0x8B6A ' +
      'SRGB 0x8C40 SRGB8 0x8C41 SRGB8_ALPHA8 0x8C43 COMPARE_REF_TO_TEXTURE 0x884E RGBA32F 0x8814 ' +
      'RGB32F 0x8815 RGBA16F 0x881A RGB16F 0x881B VERTEX_ATTRIB_ARRAY_INTEGER 0x88FD ' +
      'MAX_ARRAY_TEXTURE_LAYERS 0x88FF MIN_PROGRAM_TEXEL_OFFSET 0x8904 MAX_PROGRAM_TEXEL_OFFSET 0x8905 ' +
      'MAX_VARYING_COMPONENTS 0x8B4B TEXTURE_2D_ARRAY 0x8C1A TEXTURE_BINDING_2D_ARRAY 0x8C1D ' +
      'R11F_G11F_B10F 0x8C3A UNSIGNED_INT_10F_11F_11F_REV 0x8C3B RGB9_E5 0x8C3D ' +
      'UNSIGNED_INT_5_9_9_9_REV 0x8C3E TRANSFORM_FEEDBACK_BUFFER_MODE 0x8C7F ' +
      'MAX_TRANSFORM_FEEDBACK_SEPARATE_COMPONENTS 0x8C80 TRANSFORM_FEEDBACK_VARYINGS 0x8C83 ' +
      'TRANSFORM_FEEDBACK_BUFFER_START 0x8C84 TRANSFORM_FEEDBACK_BUFFER_SIZE 0x8C85 ' +
      'TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN 0x8C88 RASTERIZER_DISCARD 0x8C89 ' +
      'MAX_TRANSFORM_FEEDBACK_INTERLEAVED_COMPONENTS 0x8C8A MAX_TRANSFORM_FEEDBACK_SEPARATE_ATTRIBS 0x8C8B ' +
      'INTERLEAVED_ATTRIBS 0x8C8C SEPARATE_ATTRIBS 0x8C8D TRANSFORM_FEEDBACK_BUFFER 0x8C8E ' +
      'TRANSFORM_FEEDBACK_BUFFER_BINDING 0x8C8F RGBA32UI 0x8D70 RGB32UI 0x8D71 RGBA16UI 0x8D76 ' +
      'RGB16UI 0x8D77 RGBA8UI 0x8D7C RGB8UI 0x8D7D RGBA32I 0x8D82 RGB32I 0x8D83 RGBA16I 0x8D88 ' +
      'RGB16I 0x8D89 RGBA8I 0x8D8E RGB8I 0x8D8F RED_INTEGER 0x8D94 RGB_INTEGER 0x8D98 RGBA_INTEGER 0x8D99 ' +
      'SAMPLER_2D_ARRAY 0x8DC1 SAMPLER_2D_ARRAY_SHADOW 0x8DC4 SAMPLER_CUBE_SHADOW 0x8DC5 ' +
      'UNSIGNED_INT_VEC2 0x8DC6 UNSIGNED_INT_VEC3 0x8DC7 UNSIGNED_INT_VEC4 0x8DC8 INT_SAMPLER_2D 0x8DCA ' +
      'INT_SAMPLER_3D 0x8DCB INT_SAMPLER_CUBE 0x8DCC INT_SAMPLER_2D_ARRAY 0x8DCF ' +
      'UNSIGNED_INT_SAMPLER_2D 0x8DD2 UNSIGNED_INT_SAMPLER_3D 0x8DD3 UNSIGNED_INT_SAMPLER_CUBE 0x8DD4 ' +
      'UNSIGNED_INT_SAMPLER_2D_ARRAY 0x8DD7 DEPTH_COMPONENT32F 0x8CAC DEPTH32F_STENCIL8 0x8CAD ' +
      'FLOAT_32_UNSIGNED_INT_24_8_REV 0x8DAD FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING 0x8210 ' +
      'FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE 0x8211 FRAMEBUFFER_ATTACHMENT_RED_SIZE 0x8212 ' +
      'FRAMEBUFFER_ATTACHMENT_GREEN_SIZE 0x8213 FRAMEBUFFER_ATTACHMENT_BLUE_SIZE 0x8214 ' +
      'FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE 0x8215 FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE 0x8216 ' +
      'FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE 0x8217 FRAMEBUFFER_DEFAULT 0x8218 UNSIGNED_INT_24_8 0x84FA ' +
      'DEPTH24_STENCIL8 0x88F0 UNSIGNED_NORMALIZED 0x8C17 DRAW_FRAMEBUFFER_BINDING 0x8CA6 ' +
      'READ_FRAMEBUFFER 0x8CA8 DRAW_FRAMEBUFFER 0x8CA9 READ_FRAMEBUFFER_BINDING 0x8CAA ' +
      'RENDERBUFFER_SAMPLES 0x8CAB FRAMEBUFFER_ATTACHMENT_TEXTURE_LAYER 0x8CD4 MAX_COLOR_ATTACHMENTS 0x8CDF ' +
      'COLOR_ATTACHMENT1 0x8CE1 COLOR_ATTACHMENT2 0x8CE2 COLOR_ATTACHMENT3 0x8CE3 COLOR_ATTACHMENT4 0x8CE4 ' +
      'COLOR_ATTACHMENT5 0x8CE5 COLOR_ATTACHMENT6 0x8CE6 COLOR_ATTACHMENT7 0x8CE7 COLOR_ATTACHMENT8 0x8CE8 ' +
      'COLOR_ATTACHMENT9 0x8CE9 COLOR_ATTACHMENT10 0x8CEA COLOR_ATTACHMENT11 0x8CEB ' +
      'COLOR_ATTACHMENT12 0x8CEC COLOR_ATTACHMENT13 0x8CED COLOR_ATTACHMENT14 0x8CEE ' +
      'COLOR_ATTACHMENT15 0x8CEF FRAMEBUFFER_INCOMPLETE_MULTISAMPLE 0x8D56 MAX_SAMPLES 0x8D57 ' +
      'HALF_FLOAT 0x140B RG 0x8227 RG_INTEGER 0x8228 R8 0x8229 RG8 0x822B R16F 0x822D R32F 0x822E ' +
      'RG16F 0x822F RG32F 0x8230 R8I 0x8231 R8UI 0x8232 R16I 0x8233 R16UI 0x8234 R32I 0x8235 R32UI 0x8236 ' +
      'RG8I 0x8237 RG8UI 0x8238 RG16I 0x8239 RG16UI 0x823A RG32I 0x823B RG32UI 0x823C ' +
      'VERTEX_ARRAY_BINDING 0x85B5 R8_SNORM 0x8F94 RG8_SNORM 0x8F95 RGB8_SNORM 0x8F96 RGBA8_SNORM 0x8F97 ' +
      'SIGNED_NORMALIZED 0x8F9C COPY_READ_BUFFER 0x8F36 COPY_WRITE_BUFFER 0x8F37 ' +
      'COPY_READ_BUFFER_BINDING 0x8F36 COPY_WRITE_BUFFER_BINDING 0x8F37 UNIFORM_BUFFER 0x8A11 ' +
      'UNIFORM_BUFFER_BINDING 0x8A28 UNIFORM_BUFFER_START 0x8A29 UNIFORM_BUFFER_SIZE 0x8A2A ' +
      'MAX_VERTEX_UNIFORM_BLOCKS 0x8A2B MAX_FRAGMENT_UNIFORM_BLOCKS 0x8A2D ' +
      'MAX_COMBINED_UNIFORM_BLOCKS 0x8A2E MAX_UNIFORM_BUFFER_BINDINGS 0x8A2F MAX_UNIFORM_BLOCK_SIZE 0x8A30 ' +
      'MAX_COMBINED_VERTEX_UNIFORM_COMPONENTS 0x8A31 MAX_COMBINED_FRAGMENT_UNIFORM_COMPONENTS 0x8A33 ' +
      'UNIFORM_BUFFER_OFFSET_ALIGNMENT 0x8A34 ACTIVE_UNIFORM_BLOCKS 0x8A36 UNIFORM_TYPE 0x8A37 ' +
      'UNIFORM_SIZE 0x8A38 UNIFORM_BLOCK_INDEX 0x8A3A UNIFORM_OFFSET 0x8A3B UNIFORM_ARRAY_STRIDE 0x8A3C ' +
      'UNIFORM_MATRIX_STRIDE 0x8A3D UNIFORM_IS_ROW_MAJOR 0x8A3E UNIFORM_BLOCK_BINDING 0x8A3F ' +
      'UNIFORM_BLOCK_DATA_SIZE 0x8A40 UNIFORM_BLOCK_ACTIVE_UNIFORMS 0x8A42 ' +
      'UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES 0x8A43 UNIFORM_BLOCK_REFERENCED_BY_VERTEX_SHADER 0x8A44 ' +
      'UNIFORM_BLOCK_REFERENCED_BY_FRAGMENT_SHADER 0x8A46 INVALID_INDEX 0xFFFFFFFF ' +
      'MAX_VERTEX_OUTPUT_COMPONENTS 0x9122 MAX_FRAGMENT_INPUT_COMPONENTS 0x9125 ' +
      'MAX_SERVER_WAIT_TIMEOUT 0x9111 OBJECT_TYPE 0x9112 SYNC_CONDITION 0x9113 SYNC_STATUS 0x9114 ' +
      'SYNC_FLAGS 0x9115 SYNC_FENCE 0x9116 SYNC_GPU_COMMANDS_COMPLETE 0x9117 UNSIGNALED 0x9118 ' +
      'SIGNALED 0x9119 ALREADY_SIGNALED 0x911A TIMEOUT_EXPIRED 0x911B CONDITION_SATISFIED 0x911C ' +
      'WAIT_FAILED 0x911D SYNC_FLUSH_COMMANDS_BIT 1 VERTEX_ATTRIB_ARRAY_DIVISOR 0x88FE ' +
      'ANY_SAMPLES_PASSED 0x8C2F ANY_SAMPLES_PASSED_CONSERVATIVE 0x8D6A SAMPLER_BINDING 0x8919 ' +
      'RGB10_A2UI 0x906F INT_2_10_10_10_REV 0x8D9F TRANSFORM_FEEDBACK 0x8E22 ' +
      'TRANSFORM_FEEDBACK_PAUSED 0x8E23 TRANSFORM_FEEDBACK_ACTIVE 0x8E24 TRANSFORM_FEEDBACK_BINDING 0x8E25 ' +
      'TEXTURE_IMMUTABLE_FORMAT 0x912F MAX_ELEMENT_INDEX 0x8D6B TEXTURE_IMMUTABLE_LEVELS 0x82DF ' +
      'TIMEOUT_IGNORED -1 MAX_CLIENT_WAIT_TIMEOUT_WEBGL 0x9247';
    function define(target, list) {
      var t = list.split(' ');
      for (var i = 0; i + 1 < t.length; i += 2) {
        if (Object.prototype.hasOwnProperty.call(target, t[i])) continue;
        Object.defineProperty(target, t[i], { value: Number(t[i + 1]), enumerable: true });
      }
    }
    function install(ctor, lists) {
      if (typeof ctor !== 'function') return;
      for (var i = 0; i < lists.length; ++i) {
        define(ctor.prototype, lists[i]);
        define(ctor, lists[i]);
      }
    }
    install(g.WebGLRenderingContext, [webgl1]);
    install(g.WebGL2RenderingContext, [webgl1, webgl2]);
  }

  // texImage2D(target, level, internalformat, format, type, source) and
  // texSubImage2D(target, level, xoffset, yoffset, format, type, source) go to the context's
  // form for the source: an Image, an ImageData, or anything else as a canvas (the native form
  // refuses what is none); the array forms stay as they are.
  function installTextureSources(g, ctor) {
    if (typeof ctor !== 'function' || typeof ctor.prototype._texImage2D_image !== 'function') return;
    var proto = ctor.prototype;
    var texImage2D = proto.texImage2D;
    var texSubImage2D = proto.texSubImage2D;
    function form(source) {
      if (typeof g.Image === 'function' && source instanceof g.Image) return 'image';
      if (typeof g.ImageData === 'function' && source instanceof g.ImageData) return 'image_data';
      return 'canvas';
    }
    proto.texImage2D = function (target, level, internalformat, format, type, source) {
      if (arguments.length !== 6) return texImage2D.apply(this, arguments);
      return this['_texImage2D_' + form(source)](target, level, internalformat, format, type, source);
    };
    proto.texSubImage2D = function (target, level, xoffset, yoffset, format, type, source) {
      if (arguments.length !== 7) return texSubImage2D.apply(this, arguments);
      return this['_texSubImage2D_' + form(source)](target, level, xoffset, yoffset, format, type, source);
    };
  }
  // On a WebGL 2 context the source forms carry the upload's size: texImage2D(target, level,
  // internalformat, format, type, source) and texSubImage2D(target, level, xoffset, yoffset,
  // format, type, source) take the source's own width and height; texImage2D with nine
  // arguments, texSubImage2D with nine, texImage3D with ten and texSubImage3D with eleven go to
  // the form of a source in the last place. Array data, numbers and null stay with the methods.
  function installTextureSources2(g, ctor) {
    if (typeof ctor !== 'function' || typeof ctor.prototype._texImage3D_image !== 'function') return;
    var proto = ctor.prototype;
    var texImage2D = proto.texImage2D;
    var texSubImage2D = proto.texSubImage2D;
    var texImage3D = proto.texImage3D;
    var texSubImage3D = proto.texSubImage3D;
    function isSource(v) {
      return v !== null && typeof v === 'object' && !(v instanceof ArrayBuffer) && !ArrayBuffer.isView(v);
    }
    function form(source) {
      if (typeof g.Image === 'function' && source instanceof g.Image) return 'image';
      if (typeof g.ImageData === 'function' && source instanceof g.ImageData) return 'image_data';
      return 'canvas';
    }
    function size(v) {
      var n = Number(v);
      return n === n ? n : 0;
    }
    proto.texImage2D = function (target, level, internalformat, a, b, c, d, e, f) {
      var n = arguments.length;
      if (n === 6 && isSource(c)) {
        return this['_texImage2D_' + form(c)](target, level, internalformat, size(c.width), size(c.height), 0,
                                               a, b, c);
      }
      if (n === 9 && isSource(f)) return this['_texImage2D_' + form(f)](target, level, internalformat, a, b, c, d, e, f);
      return texImage2D.apply(this, arguments);
    };
    proto.texSubImage2D = function (target, level, xoffset, yoffset, a, b, c, d, e) {
      var n = arguments.length;
      if (n === 7 && isSource(c)) {
        return this['_texSubImage2D_' + form(c)](target, level, xoffset, yoffset, size(c.width), size(c.height),
                                                  a, b, c);
      }
      if (n === 9 && isSource(e)) return this['_texSubImage2D_' + form(e)](target, level, xoffset, yoffset, a, b, c, d, e);
      return texSubImage2D.apply(this, arguments);
    };
    proto.texImage3D = function (target, level, internalformat, width, height, depth, border, format, type, source) {
      if (arguments.length === 10 && isSource(source)) {
        return this['_texImage3D_' + form(source)](target, level, internalformat, width, height, depth, border,
                                                    format, type, source);
      }
      return texImage3D.apply(this, arguments);
    };
    proto.texSubImage3D = function (target, level, xoffset, yoffset, zoffset, width, height, depth, format, type,
                                    source) {
      if (arguments.length === 11 && isSource(source)) {
        return this['_texSubImage3D_' + form(source)](target, level, xoffset, yoffset, zoffset, width, height, depth,
                                                       format, type, source);
      }
      return texSubImage3D.apply(this, arguments);
    };
  }
})(this);
