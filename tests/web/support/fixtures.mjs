// Small inputs made by Debian's ffmpeg for the tests.
import { execFileSync } from "node:child_process";
import path from "node:path";

// The fake camera's clip, 320 x 180 at 15 fps, 4 s, looped by the browser: a grey ground
// (64) with a still light-grey block (176) on the right, x 220..290, y 50..130, and a
// near-white block (224) 40 x 70 swinging between x = -10 and 70 on the left. Greys, so
// no colour matrix moves them.
export const cameraClip = {
  width: 320,
  height: 180,
  ground: 64,
  block: 176,
  blockBox: { x0: 0.72, x1: 0.88, y0: 0.35, y1: 0.65 },   // inside the still block
  groundBox: { x0: 0.94, x1: 1, y0: 0.8, y1: 1 },          // still ground, far from both
  movingBox: { x0: 0, x1: 0.5, y0: 0, y1: 1 },             // where the block swings, and above
  stillBox: { x0: 0.62, x1: 1, y0: 0, y1: 1 },             // the still right part
};

export function makeCameraClip(folder) {
  const file = path.join(folder, "swinging_block.y4m");
  execFileSync("ffmpeg", ["-v", "error", "-y",
    "-f", "lavfi", "-i", "color=c=0x404040:s=320x180:r=15:d=4",
    "-f", "lavfi", "-i", "color=c=0xe0e0e0:s=40x70:r=15:d=4",
    "-filter_complex",
    "[0]drawbox=x=220:y=50:w=70:h=80:color=0xb0b0b0:t=fill[ground];" +
      "[ground][1]overlay=x='30+40*sin(2*PI*t)':y=60",
    "-pix_fmt", "yuv420p", "-f", "yuv4mpegpipe", file]);
  return file;
}

// A short WebM of a disc swinging over a ground, VP8: opaque, or with alpha (a transparent
// ground, as a keyed performer comes), at 160 x 120 (4:3) and 10 fps.
export function makeVideoFile(folder, { alpha }) {
  const file = path.join(folder, alpha ? "keyed_disc.webm" : "opaque_disc.webm");
  const ground = alpha ? "color=c=black@0.0:s=160x120:r=10:d=2,format=yuva420p" : "color=c=0x404040:s=160x120:r=10:d=2";
  execFileSync("ffmpeg", ["-v", "error", "-y", "-f", "lavfi", "-i", ground,
    "-f", "lavfi", "-i", "color=c=0xe0e0e0:s=30x30:r=10:d=2",
    "-filter_complex", "[0][1]overlay=x='60+40*sin(2*PI*t)':y=45:format=auto" + (alpha ? ",format=yuva420p" : ""),
    "-c:v", "libvpx", "-b:v", "400k", "-auto-alt-ref", "0", "-pix_fmt", alpha ? "yuva420p" : "yuv420p", file]);
  return file;
}
