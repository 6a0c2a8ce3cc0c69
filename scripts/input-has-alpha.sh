#!/usr/bin/env bash
# Whether a local video file's first video stream carries alpha, as ffprobe reads it: a
# pixel format with an alpha channel, or VP8/VP9 alpha flagged by the "alpha_mode" tag.
# Exit status 0: alpha; 1: none; 2: ffprobe could not tell (no file, no video, no ffprobe).
#   scripts/input-has-alpha.sh my_clip.mp4
set -uo pipefail
[ $# -eq 1 ] || { echo "usage: $0 FILE" >&2; exit 2; }
command -v ffprobe >/dev/null || exit 2
[ -f "$1" ] || exit 2
# Read as a local file only ("file:" and no other protocol), whatever the name looks like.
probe=(ffprobe -v error -protocol_whitelist file -select_streams v:0)
facts=$("${probe[@]}" -show_entries stream=pix_fmt:stream_tags=alpha_mode -of default=noprint_wrappers=1 \
  -i "file:$1") || exit 2
pixel_format=$(sed -n 's/^pix_fmt=//p' <<<"$facts")
[ -n "$pixel_format" ] || exit 2
grep -q '^TAG:alpha_mode=1$' <<<"$facts" && exit 0
# The pixel format's alpha flag, from FFmpeg's own table of formats.
alpha=$(ffprobe -v error -show_pixel_formats -show_entries pixel_format=name:pixel_format_flags=alpha \
  -of default=noprint_wrappers=1 | awk -v want="$pixel_format" -F= '
    $1 == "name" { name = $2 }
    $1 == "FLAGS:alpha" && name == want { print $2; exit }')
[ "$alpha" = 1 ] && exit 0
exit 1
