// Presets: a look saved as parameter values by name in a flat JSON object, numbers for
// values and option labels as strings ({"Body_Emit": 0, "Material": "Sparks"}), the same
// files as the headless host and the preview read. The shipped ones come from presets/
// beside the page; the visitor's own are kept in this browser's local storage.

const storageKey = "zir-evarodive.presets";
// A preset file larger than this is refused unread, as the headless host does.
export const maxPresetBytes = 1024 * 1024;

// The preset's values, or an Error saying why the text is not a preset.
export function parsePreset(text) {
  let value;
  try {
    value = JSON.parse(text);
  } catch (error) {
    return new Error("it is not JSON (" + error.message + ")");
  }
  if (value === null || typeof value !== "object" || Array.isArray(value)) {
    return new Error("it is not one JSON object of names and values");
  }
  for (const [name, entry] of Object.entries(value)) {
    if (typeof entry !== "number" && typeof entry !== "string") {
      return new Error('"' + name + '" is neither a number nor a label');
    }
  }
  return value;
}

// The text a preset is saved as, one entry a line.
export function presetText(values) {
  return JSON.stringify(values, null, 2) + "\n";
}

// A name fit for a file: letters, digits, blanks, dots, dashes and underscores are kept.
export function fileNameFor(name) {
  const cleaned = name.replace(/[^\p{L}\p{N} ._-]+/gu, "_").replace(/^[ .]+|[ .]+$/g, "");
  return (cleaned || "preset") + ".json";
}

// The shipped presets, as [{name, values}] in the index's order. A preset that does not load
// is left out and named in `problems`.
export async function loadShippedPresets(problems) {
  let names;
  try {
    const response = await fetch("presets/index.json");
    if (!response.ok) throw new Error(response.status + " " + response.statusText);
    names = await response.json();
    if (!Array.isArray(names)) throw new Error("presets/index.json is not a list");
  } catch (error) {
    problems.push("The shipped presets did not load: " + error.message);
    return [];
  }
  const presets = [];
  for (const file of names) {
    // Only plain file names in the presets folder.
    if (typeof file !== "string" || !/^[\w.-]+\.json$/.test(file) || file === "index.json") continue;
    try {
      const response = await fetch("presets/" + file);
      if (!response.ok) throw new Error(response.status + " " + response.statusText);
      const values = parsePreset(await response.text());
      if (values instanceof Error) throw values;
      presets.push({ name: file.replace(/\.json$/, ""), values });
    } catch (error) {
      problems.push("The preset " + file + " did not load: " + error.message);
    }
  }
  return presets;
}

// The visitor's presets in local storage, as a Map of names to values (any name, even one
// such as "__proto__"). Storage that is missing, full or holds something else never stops
// the page: the calls say what went wrong instead.
export class SavedPresets {
  constructor(storage) {
    this.storage = storage;
  }

  all() {
    try {
      const text = this.storage ? this.storage.getItem(storageKey) : null;
      const value = text ? JSON.parse(text) : null;
      if (!value || typeof value !== "object" || Array.isArray(value)) return new Map();
      return new Map(Object.entries(value).filter(([, values]) => !(parsePreset(JSON.stringify(values)) instanceof Error)));
    } catch {
      return new Map();
    }
  }

  // Returns null when saved, or the reason it was not.
  save(name, values) {
    const presets = this.all();
    presets.set(name, values);
    return this.write(presets);
  }

  remove(name) {
    const presets = this.all();
    presets.delete(name);
    return this.write(presets);
  }

  write(presets) {
    if (!this.storage) return "this browser keeps no local storage for the page";
    try {
      this.storage.setItem(storageKey, JSON.stringify(Object.fromEntries(presets)));
      return null;
    } catch (error) {
      return error.message;
    }
  }
}
