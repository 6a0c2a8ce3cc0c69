// Saving the output: a frame as PNG, a clip as WebM (MediaRecorder on the canvas's own
// stream). Both become downloads made here; nothing is uploaded.

// A name that does not replace an earlier download: the date and time of the save.
export function timestampedName(stem, extension, date = new Date()) {
  const two = (n) => String(n).padStart(2, "0");
  const stamp = date.getFullYear() + two(date.getMonth() + 1) + two(date.getDate()) + "-" +
    two(date.getHours()) + two(date.getMinutes()) + two(date.getSeconds());
  return stem + "-" + stamp + "." + extension;
}

export function download(blob, fileName) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  document.body.append(link);
  link.click();
  link.remove();
  // The download has taken the blob by the time the click's task is over.
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

export function savePng(canvas, fileName) {
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => {
      if (!blob) return reject(new Error("the browser made no PNG of the canvas"));
      download(blob, fileName);
      resolve();
    }, "image/png");
  });
}

const webmTypes = ["video/webm;codecs=vp9", "video/webm;codecs=vp8", "video/webm"];

export class Recorder {
  constructor(canvas) {
    this.canvas = canvas;
    this.recorder = null;
  }

  get recording() {
    return this.recorder !== null;
  }

  // Throws when the browser cannot record the canvas.
  start() {
    if (typeof MediaRecorder === "undefined" || !this.canvas.captureStream) {
      throw new Error("this browser cannot record the canvas");
    }
    const mimeType = webmTypes.find((type) => MediaRecorder.isTypeSupported(type));
    if (!mimeType) throw new Error("this browser cannot record WebM");
    const stream = this.canvas.captureStream();
    const chunks = [];
    const recorder = new MediaRecorder(stream, { mimeType });
    recorder.addEventListener("dataavailable", (event) => {
      if (event.data.size > 0) chunks.push(event.data);
    });
    this.finished = new Promise((resolve) => {
      recorder.addEventListener("stop", () => {
        for (const track of stream.getTracks()) track.stop();
        resolve(new Blob(chunks, { type: "video/webm" }));
      }, { once: true });
    });
    // A chunk a second, so a long recording is not held in one piece.
    recorder.start(1000);
    this.recorder = recorder;
  }

  // The recorded clip.
  stop() {
    const finished = this.finished;
    this.recorder.stop();
    this.recorder = null;
    return finished;
  }
}
