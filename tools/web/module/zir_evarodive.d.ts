// Zod ZirEvarodive on a canvas: the FFGL effect compiled to WebAssembly, drawn with WebGL2.

/** What shows through the transparent parts of the effect's picture. */
export type Background = "black" | "checker" | "input" | "transparent";

export interface Parameter {
  /** The plug-in's name, also the key of set(), get() and presets: "Body_Emit". */
  name: string;
  /** The display name: "Body Emit". */
  label: string;
  kind: "slider" | "option" | "toggle" | "event";
  /** The parameter's own range (options: 0 .. options.length - 1; toggles and events: 0..1). */
  min: number;
  max: number;
  /** The plug-in's default in that range (an option's index). */
  defaultValue: number;
  /** The labels of an option list, in order. */
  options?: string[];
}

export interface EffectError extends Error {
  name: "EffectError";
  /**
   * no-webgl2: the canvas gives no WebGL2 context; no-float-targets: the browser cannot
   * draw into float textures or filter them (EXT_color_buffer_float,
   * OES_texture_float_linear); plugin-failed: the plug-in refused to start or to draw a
   * frame, or the effect was released; bad-parameter: an unknown parameter name, a value
   * or preset it does not take, or an unknown background.
   */
  code: "no-webgl2" | "no-float-targets" | "plugin-failed" | "bad-parameter";
}

/** The built-in performer clip: the same frames as ffgl_host's built-in input. */
export interface Clip {
  width: number;
  height: number;
  /** ffgl_host's frame rate for it: frame i is at i / frameRate seconds. */
  frameRate: number;
  /** One full swing of the arms (the body's sway takes twice as many); every index has its own picture. */
  frameCount: number;
  /** Frame `index` (a whole number from 0), straight alpha as ImageData holds it. */
  frame(index: number): ImageData;
}

export interface EffectOptions {
  /** Where zir_evarodive.wasm is; by default beside zir_evarodive.js. */
  wasmUrl?: string | URL;
  /** Checks glGetError after every plugMain call (slower: each check waits for the GPU). */
  debugGl?: boolean;
}

/**
 * Makes the effect on a canvas (which must not have another kind of context). The canvas
 * is sized by the caller; the output fills it. Rejects with an EffectError.
 */
export function createEffect(canvas: HTMLCanvasElement, options?: EffectOptions): Promise<Effect>;

/** Starting values for opaque sources (a camera): reset("opaque") applies them. */
export const opaqueSourceDefaults: Readonly<Record<string, number>>;

export interface Effect {
  /** The plug-in's numeric parameters, in its order. */
  readonly parameters: readonly Parameter[];
  /**
   * Sets a parameter by name (blanks and underscores alike, any case): a number in its
   * range (clamped; an option by index) or an option's label. Throws EffectError
   * "bad-parameter" for an unknown name or a label the option lacks.
   */
  set(name: string, value: number | string): void;
  /**
   * The value the plug-in was last given (an option's index). Values travel as 32-bit
   * floats: after set("Keep", 0.35) this is Math.fround(0.35). Throws "bad-parameter" for
   * an unknown name.
   */
  get(name: string): number;
  /** Every parameter to the plug-in's defaults, or to those with opaqueSourceDefaults over them. */
  reset(defaults?: "plugin" | "opaque"): void;
  /**
   * Sets the parameters a preset names (the JSON of ffgl_host's presets, presets/*.json),
   * leaving the others as they are; returns a warning for each entry skipped (an unknown
   * name, a value out of range). Throws "bad-parameter" for anything but a flat object of
   * numbers and strings.
   */
  applyPreset(preset: Record<string, number | string>): string[];
  /** The current values as such a preset (options by label). */
  presetOf(): Record<string, number | string>;
  /** Default "black". Setting another name throws "bad-parameter". */
  background: Background;
  /**
   * One frame at the clip's time `timeSeconds` (the plug-in's host time): uploads the
   * source as the input, runs the plug-in, and composites its output over the background
   * onto the canvas. A video with no frame yet keeps the last input. Throws
   * "plugin-failed" when the plug-in fails the frame (a canvas past the browser's texture
   * size, for one), a RangeError for a source past it, and passes on the browser's own
   * error (a SecurityError) for a source it will not upload, such as another origin's
   * picture without CORS; the effect draws on with the next source.
   */
  draw(source: TexImageSource, timeSeconds: number): void;
  /** The built-in clip at a size (default ffgl_host's, 640 x 360). */
  builtinClip(width?: number, height?: number): Clip;
  /** With debugGl: every GL error seen after a plugMain call, named with the call. */
  glErrors(): string[];
  /** Every non-empty shader compile or link info log (warnings) seen. */
  shaderLogs(): string[];
  /** The WebGL renderer (unmasked where the browser tells it), for a readout. */
  readonly renderer: string;
  /** Ends the plug-in instance and the WebGL context; later calls throw "plugin-failed". */
  release(): void;
}
