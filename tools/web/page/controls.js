// One control per parameter, generated from the effect's description: a slider over the
// parameter's own range with its value shown, a list of labels for an option list, a
// check box for a toggle, a button for an event. Each is labelled with the display name.

// The plug-in keeps values as 32-bit floats (0.35 comes back as 0.349999994...): shown and
// set with the seven digits such a float holds, they read as written.
export function shortest(value) {
  return Number(value.toPrecision(7));
}

const controlMakers = {
  slider(parameter, id) {
    const input = document.createElement("input");
    input.type = "range";
    input.min = String(shortest(parameter.min));
    input.max = String(shortest(parameter.max));
    // Any value in the range, so a default such as 0.94 is kept exactly; the arrow keys
    // move by a hundredth of the range.
    input.step = "any";
    input.id = id;
    input.addEventListener("keydown", (event) => {
      const stepSize = (parameter.max - parameter.min) / 100;
      const moves = { ArrowRight: stepSize, ArrowUp: stepSize, ArrowLeft: -stepSize, ArrowDown: -stepSize };
      if (!(event.key in moves)) return;
      event.preventDefault();
      const value = Math.min(parameter.max, Math.max(parameter.min, Number(input.value) + moves[event.key]));
      input.value = String(value);
      input.dispatchEvent(new Event("input", { bubbles: true }));
    });
    return { element: input, value: () => Number(input.value), show: (v) => { input.value = String(shortest(v)); } };
  },
  option(parameter, id) {
    const select = document.createElement("select");
    select.id = id;
    parameter.options.forEach((label, index) => select.add(new Option(label, String(index))));
    return { element: select, value: () => Number(select.value), show: (v) => { select.value = String(Math.round(v)); } };
  },
  toggle(_parameter, id) {
    const box = document.createElement("input");
    box.type = "checkbox";
    box.id = id;
    return { element: box, value: () => (box.checked ? 1 : 0), show: (v) => { box.checked = v >= 0.5; } };
  },
  event(parameter, id) {
    const button = document.createElement("button");
    button.type = "button";
    button.id = id;
    button.textContent = parameter.label;
    return { element: button, value: () => 1, show: () => {} };
  },
};

// How a slider's value reads: at most three decimals, no trailing zeros.
export function formatValue(value) {
  return String(Number(shortest(value).toFixed(3)));
}

// Builds the controls into `container`; `onChange(name)` follows every change the visitor
// makes. Returns refresh(), which shows the effect's current values (after a preset or a
// reset).
export function buildControls(container, effect, onChange) {
  const shown = [];
  effect.parameters.forEach((parameter, index) => {
    const make = controlMakers[parameter.kind];
    if (!make) return;
    const id = "parameter-" + index;
    const control = make(parameter, id);
    const row = document.createElement("div");
    row.className = "parameter";
    const label = document.createElement("label");
    label.htmlFor = id;
    label.textContent = parameter.label;
    row.append(label, control.element);
    let readout = null;
    if (parameter.kind === "slider") {
      readout = document.createElement("output");
      readout.htmlFor = id;
      row.append(readout);
    }
    container.append(row);

    const show = () => {
      const value = effect.get(parameter.name);
      control.show(value);
      if (readout) readout.value = formatValue(value);
    };
    const changed = () => {
      if (parameter.kind === "event") {
        effect.set(parameter.name, 1);
        effect.set(parameter.name, 0);
      } else {
        effect.set(parameter.name, control.value());
      }
      show();
      onChange(parameter.name);
    };
    control.element.addEventListener(parameter.kind === "event" ? "click" : "input", changed);
    shown.push(show);
  });
  const refresh = () => shown.forEach((show) => show());
  refresh();
  return refresh;
}
