#!/bin/sh
# Plays tests/windowed/input.play in a window on the virtual display this runs on (xvfb-run) and
# sends it real mouse and keyboard input with xdotool when the script says it is ready. Exits 0
# when every check held and the car moved under the held key.
#     run_input.sh GAME SCRIPT
set -u
game=$1
script=$2
rm -f input_step_*.png input_f11.png input.out input.places
"$game" --script "$script" > input.out 2>&1 &
pid=$!

# Waits for the picture that marks step $1; fails after 60 s.
ready() {
  for _ in $(seq 600); do
    [ -s "input_step_$1.png" ] && return 0
    kill -0 "$pid" 2>/dev/null || { echo "the game ended before step $1"; return 1; }
    sleep 0.1
  done
  echo "step $1 never came"
  return 1
}

fail() {
  echo "$1"
  cat input.out
  kill "$pid" 2>/dev/null
  exit 1
}

ready 1 || fail "no step 1"
win=$(xdotool search --name "Stunt Cab" | head -n 1)
[ -n "$win" ] || fail "no game window"
xdotool mousemove --window "$win" 10 10 key F11
ready 2 || fail "no step 2"
# The picture after F11 has the size the window really has.
real=$(xdotool getwindowgeometry "$win" | awk '/Geometry:/{print $2}')
shot=$(identify -format '%wx%h' input_f11.png)
[ "$real" = "$shot" ] || fail "after F11 the window is $real but the picture $shot"
# Play sits at the middle of the main menu, 350 px from the top of a 1280 x 720 window.
xdotool mousemove --window "$win" 640 350 click 1
xdotool key F11
ready 3 || fail "no step 3"
xdotool keydown Escape sleep 0.15 keyup Escape
ready 4 || fail "no step 4"
xdotool keydown Up sleep 3 keyup Up
wait "$pid"
status=$?
cat input.out
[ "$status" -eq 0 ] || { echo "the playtest ended with $status"; exit 1; }

# The car's two printed places: it must have gone at least 5 m.
grep -o 'Car_0 .*position=([^)]*)' input.out | sed 's/.*position=(\(.*\))/\1/' | tr -d ',' > input.places
[ "$(wc -l < input.places)" -eq 2 ] || { echo "the car's place was not printed twice"; exit 1; }
moved=$(awk 'NR==1{x=$1;z=$3} NR==2{d=sqrt(($1-x)^2+($3-z)^2); print (d >= 5) ? "yes " d : "no " d}' input.places)
echo "the car moved: $moved m"
case "$moved" in yes*) exit 0 ;; *) exit 1 ;; esac
