#!/usr/bin/env bash
# Opens a Shotcut project and takes a picture of the screen once Shotcut's player shows the
# project's first frame: Shotcut on the X display xvfb-run gives (1280x1024), its output in
# APPDATA/output.txt, the picture a PNG of the whole screen.
#   shotcut_preview.sh SHOTCUT APPDATA PROJECT PICTURE
set -euo pipefail
shotcut="$1" appdata="$2" project="$3" picture="$4"
source "$(dirname "$0")/shotcut_session.sh"
start_shotcut "$shotcut" "$appdata" "$project"
wait_for "$output" "Info   ] <MainWindow::open> \"$project\"" 60
# The player draws the first frame after the project is open (the effect's from the module's
# GL thread), then stays on it: the picture is taken when two taken 2 s apart, at least 6 s
# after the opening, are the same.
shot() {
  ffmpeg -v error -nostdin -y -f x11grab -draw_mouse 0 -video_size 1280x1024 -i "$DISPLAY" -frames:v 1 -f image2 \
    -c:v png "$1"
}
sleep 4
shot "$picture.before"
for _ in $(seq 20); do
  sleep 2
  shot "$picture"
  cmp -s "$picture" "$picture.before" && { rm -f "$picture.before"; exit 0; }
  mv -f "$picture" "$picture.before"
done
echo "shotcut_preview: the screen did not settle" >&2
exit 1
