// Inside the Emscripten module (--post-js): what effect.js needs of the module's own GL
// tables, which the module does not export otherwise.

// The WebGLTexture behind a texture name the C++ side made.
Module['webglTexture'] = function (name) {
  return GL.textures[name] || null;
};

// Canvases by the names the C++ side finds them with ("!zir-canvas").
Module['canvasTargets'] = specialHTMLTargets;

// The module's memory as bytes (a new view whenever the memory grows).
Module['heapBytes'] = function () {
  return HEAPU8;
};
