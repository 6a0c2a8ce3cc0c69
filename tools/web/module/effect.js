// The Effect interface (zir_evarodive.d.ts) around the Emscripten module: one module
// instance, and so one plug-in instance and one WebGL2 context, per effect.

const kBackgrounds = ['black', 'checker', 'input', 'transparent'];
const kStartErrors = [null, 'no-webgl2', 'no-float-targets', 'plugin-failed'];
const kCanvasTarget = '!zir-canvas';

class EffectError extends Error {
  constructor(code, message) {
    super(message);
    this.name = 'EffectError';
    this.code = code;
  }
}

// Where a context's compile and link logs go: the list of the effect that uses it now.
const kLogSink = Symbol('zir-evarodive shader logs');

// Every non-empty info log of the context's compiles and links, in the order seen, into
// `logs` (null: nowhere). A canvas gives a new effect the same context again, so the
// context is wrapped once and each effect only points the sink at its own list.
function recordShaderLogs(gl, logs) {
  if (!(kLogSink in gl)) {
    const compile = gl.compileShader;
    const link = gl.linkProgram;
    const keep = (log) => { if (log && log.trim()) gl[kLogSink].push(log.trim()); };
    gl.compileShader = function (shader) {
      compile.call(gl, shader);
      if (gl[kLogSink]) keep(gl.getShaderInfoLog(shader));
    };
    gl.linkProgram = function (program) {
      link.call(gl, program);
      if (gl[kLogSink]) keep(gl.getProgramInfoLog(program));
    };
  }
  gl[kLogSink] = logs;
}

// Runs `start` with the canvas's WebGL2 context, once made, handed to `made` first.
function withContextWatch(canvas, made, start) {
  const own = Object.prototype.hasOwnProperty.call(canvas, 'getContext');
  const original = canvas.getContext;
  canvas.getContext = function (type, attributes) {
    const gl = original.call(this, type, attributes);
    if (gl && type === 'webgl2') made(gl);
    return gl;
  };
  try {
    return start();
  } finally {
    if (own) canvas.getContext = original;
    else delete canvas.getContext;
  }
}

function rendererOf(gl) {
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  return String(info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER));
}

// The picture size of anything texImage2D takes.
function sourceSize(source) {
  if (typeof HTMLVideoElement !== 'undefined' && source instanceof HTMLVideoElement)
    return [source.videoWidth, source.videoHeight];
  if (typeof HTMLImageElement !== 'undefined' && source instanceof HTMLImageElement)
    return [source.naturalWidth, source.naturalHeight];
  if (typeof VideoFrame !== 'undefined' && source instanceof VideoFrame)
    return [source.displayWidth, source.displayHeight];
  return [source.width | 0, source.height | 0];
}

function positiveSize(value, what) {
  if (!Number.isInteger(value) || value < 1 || value > 8192)
    throw new RangeError(`${what} must be a whole number of pixels from 1 to 8192, not ${value}`);
  return value;
}

export async function createEffect(canvas, options = {}) {
  if (!canvas || typeof canvas.getContext !== 'function')
    throw new TypeError('createEffect needs an HTMLCanvasElement');
  const moduleOptions = {
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
  if (options.wasmUrl !== undefined) {
    const wasmUrl = String(options.wasmUrl);
    moduleOptions.locateFile = (path, prefix) => (path.endsWith('.wasm') ? wasmUrl : prefix + path);
  }
  let module;
  try {
    module = await createZirEvarodiveModule(moduleOptions);
  } catch (e) {
    throw new EffectError('plugin-failed', `the WebAssembly module did not load: ${e && e.message ? e.message : e}`);
  }
  return new Effect(module, canvas, Boolean(options.debugGl));
}

class Effect {
  #module;
  #canvas;
  #gl = null;
  #debugGl;
  #background = 'black';
  #shaderLogs = [];
  #glErrors = [];
  #released = false;
  #parameters;
  #renderer = '';

  constructor(module, canvas, debugGl) {
    this.#module = module;
    this.#canvas = canvas;
    this.#debugGl = debugGl;
    module.canvasTargets[kCanvasTarget] = canvas;
    const width = Math.max(1, canvas.width | 0);
    const height = Math.max(1, canvas.height | 0);
    const started = withContextWatch(
      canvas,
      (gl) => {
        if (this.#gl) return;
        this.#gl = gl;
        recordShaderLogs(gl, this.#shaderLogs);
      },
      () => module.ccall('zir_start', 'number', ['string', 'number', 'number', 'number'],
                         [kCanvasTarget, width, height, debugGl ? 1 : 0]));
    if (started !== 0) {
      const message = this.#text('zir_error');
      module._zir_release();
      this.#released = true;
      throw new EffectError(kStartErrors[started] || 'plugin-failed', message);
    }
    this.#renderer = this.#gl ? rendererOf(this.#gl) : '';
    this.#parameters = Object.freeze(JSON.parse(this.#text('zir_parameters')).map((p) => {
      if (p.options) Object.freeze(p.options);
      return Object.freeze(p);
    }));
    this.#collectGlErrors();
  }

  get parameters() { return this.#parameters; }
  get renderer() { return this.#renderer; }

  get background() { return this.#background; }
  set background(value) {
    if (!kBackgrounds.includes(value))
      throw new EffectError('bad-parameter', `background must be one of ${kBackgrounds.join(', ')}, not '${value}'`);
    this.#background = value;
  }

  set(name, value) {
    this.#alive();
    let result;
    if (typeof value === 'number') {
      result = this.#withTexts([String(name)], (at) => this.#module._zir_set_number(at, value));
    } else if (typeof value === 'string') {
      result = this.#withTexts([String(name), value], (at, text) => this.#module._zir_set_text(at, text));
    } else {
      throw new EffectError('bad-parameter', `parameter '${name}' takes a number or an option's label`);
    }
    this.#collectGlErrors();
    if (result === 1) throw new EffectError('bad-parameter', `the effect has no parameter '${name}'`);
    if (result === 2) throw new EffectError('bad-parameter', `parameter '${name}' does not take '${value}'`);
    if (result === 3) throw new EffectError('plugin-failed', `the plug-in refused '${name}' = ${value}`);
  }

  get(name) {
    this.#alive();
    const value = this.#withTexts([String(name)], (at) => this.#module._zir_get(at));
    if (Number.isNaN(value)) throw new EffectError('bad-parameter', `the effect has no parameter '${name}'`);
    return value;
  }

  reset(defaults = 'plugin') {
    this.#alive();
    if (defaults !== 'plugin' && defaults !== 'opaque')
      throw new EffectError('bad-parameter', `reset takes 'plugin' or 'opaque', not '${defaults}'`);
    const result = this.#module._zir_reset(defaults === 'opaque' ? 1 : 0);
    this.#collectGlErrors();
    if (result !== 0) throw new EffectError('plugin-failed', 'the plug-in refused a default value');
  }

  applyPreset(preset) {
    this.#alive();
    if (preset === null || typeof preset !== 'object' || Array.isArray(preset))
      throw new EffectError('bad-parameter', 'a preset is an object of parameter names to numbers or labels');
    const answer = JSON.parse(this.#module.UTF8ToString(
      this.#withTexts([JSON.stringify(preset)], (at) => this.#module._zir_apply_preset(at))));
    this.#collectGlErrors();
    if (answer.error) throw new EffectError('bad-parameter', answer.error);
    return answer.warnings;
  }

  presetOf() {
    this.#alive();
    return JSON.parse(this.#text('zir_preset'));
  }

  draw(source, timeSeconds) {
    this.#alive();
    if (typeof timeSeconds !== 'number' || !Number.isFinite(timeSeconds))
      throw new TypeError(`draw needs the frame's time in seconds, not ${timeSeconds}`);
    this.#upload(source);
    const width = Math.max(1, this.#canvas.width | 0);
    const height = Math.max(1, this.#canvas.height | 0);
    const result = this.#module._zir_draw(width, height, timeSeconds, kBackgrounds.indexOf(this.#background));
    this.#collectGlErrors();
    if (result !== 0) throw new EffectError('plugin-failed', this.#text('zir_error'));
  }

  builtinClip(width, height) {
    this.#alive();
    const module = this.#module;
    const w = positiveSize(width === undefined ? module._zir_clip_default_width() : width, 'width');
    const h = positiveSize(height === undefined ? module._zir_clip_default_height() : height, 'height');
    const alive = () => this.#alive();
    return Object.freeze({
      width: w,
      height: h,
      frameRate: module._zir_clip_frame_rate(),
      frameCount: module._zir_clip_cycle_frames(),
      frame(index) {
        alive();
        if (!Number.isInteger(index) || index < 0)
          throw new RangeError(`a frame number is a whole number from 0, not ${index}`);
        const at = module._zir_clip_frame(w, h, index);
        return new ImageData(new Uint8ClampedArray(module.heapBytes().slice(at, at + w * h * 4).buffer), w, h);
      },
    });
  }

  glErrors() {
    if (!this.#released) this.#collectGlErrors();
    return this.#glErrors.slice();
  }

  shaderLogs() { return this.#shaderLogs.slice(); }

  release() {
    if (this.#released) return;
    const lastErrors = JSON.parse(this.#module.UTF8ToString(this.#module._zir_release()));
    if (this.#debugGl) this.#glErrors.push(...lastErrors);
    delete this.#module.canvasTargets[kCanvasTarget];
    if (this.#gl && this.#gl[kLogSink] === this.#shaderLogs) recordShaderLogs(this.#gl, null);
    this.#released = true;
  }

  #alive() {
    if (this.#released) throw new EffectError('plugin-failed', 'the effect was released');
  }

  // Runs `call` with each text as a C string in the module's heap, freed afterwards. Not
  // through ccall: it copies texts onto the module's small stack (four bytes a character),
  // which a long preset or name overruns, corrupting the module's memory.
  #withTexts(texts, call) {
    const module = this.#module;
    const pointers = [];
    try {
      for (const text of texts) {
        const size = module.lengthBytesUTF8(text) + 1;
        const at = module._malloc(size);
        if (!at) throw new RangeError(`no memory for a text of ${size} bytes`);
        pointers.push(at);
        module.stringToUTF8(text, at, size);
      }
      return call(...pointers);
    } finally {
      for (const at of pointers) module._free(at);
    }
  }

  #text(functionName) {
    return this.#module.UTF8ToString(this.#module['_' + functionName]());
  }

  #collectGlErrors() {
    if (!this.#debugGl) return;
    for (const error of JSON.parse(this.#text('zir_gl_errors'))) this.#glErrors.push(error);
  }

  #tooLarge(width, height) {
    throw new RangeError(`a ${width}x${height} source is larger than this browser's textures ` +
                         `(${this.#module._zir_texture_limit()} pixels a side)`);
  }

  // ImageData (the built-in clip's frames) is premultiplied by the host as the desktop
  // host does; every other source by the browser on upload.
  #upload(source) {
    const module = this.#module;
    if (typeof ImageData !== 'undefined' && source instanceof ImageData) {
      const { width, height } = source;
      // Refused before the copy: the module's memory grows and never shrinks.
      const limit = module._zir_texture_limit();
      if (width > limit || height > limit) this.#tooLarge(width, height);
      const at = module._malloc(width * height * 4);
      if (!at) throw new RangeError(`no memory for a ${width}x${height} picture`);
      try {
        module.heapBytes().set(source.data, at);
        if (!module._zir_upload_straight(at, width, height)) this.#tooLarge(width, height);
      } finally {
        module._free(at);
      }
      return;
    }
    const [width, height] = sourceSize(source);
    if (!width || !height) return;  // a video not started yet: the last picture stays
    const texture = module._zir_input_texture(width, height);
    if (!texture) this.#tooLarge(width, height);
    const gl = this.#gl;
    gl.bindTexture(gl.TEXTURE_2D, module.webglTexture(texture));
    gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, true);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
    try {
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, gl.RGBA, gl.UNSIGNED_BYTE, source);
    } finally {
      // Also when the browser refuses the source (another origin's picture): the flip and
      // premultiplication would otherwise apply to the plug-in's own uploads.
      gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      gl.bindTexture(gl.TEXTURE_2D, null);
    }
  }
}
