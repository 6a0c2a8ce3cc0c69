#!/usr/bin/env bash
# Adds the Zod ZirEvarodive filter to the one clip of a Shotcut project as a user does, then
# saves the project: Shotcut on the X display xvfb-run gives (1280x1024), driven by xdotool
# at the places of Shotcut 22.12's first-run layout there. Shotcut's output goes to
# APPDATA/output.txt; each step waits for Shotcut to have done the one before.
#   shotcut_add_filter.sh SHOTCUT APPDATA PROJECT
set -euo pipefail
shotcut="$1" appdata="$2" project="$3"
source "$(dirname "$0")/shotcut_session.sh"
start_shotcut "$shotcut" "$appdata" "$project"

click() { xdotool mousemove "$1" "$2" click 1; }

wait_for "$output" 'added filter "Zod ZirEvarodive"' 60
wait_for "$output" "Info   ] <MainWindow::open> \"$project\"" 60
sleep 3
click 155 545  # the clip on track V1 of the timeline
wait_for "$output" 'Changing selection to (QPoint(0,0))' 20
sleep 1
click 103 397  # the Filters tab
sleep 4
click 21 367   # the + button: the list of filters
sleep 3
xdotool type --delay 50 'ZirEvarodive'
sleep 3
click 113 206  # the one filter listed
sleep 4
xdotool key ctrl+s
wait_for "$project" 'frei0r.zir_evarodive' 20
wait_for "$project" '</mlt>' 10
