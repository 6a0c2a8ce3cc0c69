// Frames drawn per second over the last second, for the readout.
export class FrameRate {
  constructor() {
    this.times = [];
  }

  frame(now) {
    this.times.push(now);
    this.trim(now);
  }

  trim(now) {
    while (this.times.length && now - this.times[0] > 1000) this.times.shift();
  }

  // Frames per second; 0 once no frame has come for a second.
  rate(now) {
    this.trim(now);
    const n = this.times.length;
    if (n < 2) return 0;
    const span = this.times[n - 1] - this.times[0];
    return span > 0 ? ((n - 1) * 1000) / span : 0;
  }
}
