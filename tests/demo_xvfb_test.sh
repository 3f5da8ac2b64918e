#!/usr/bin/env bash
# Drives the built demo in a private Xvfb server with xdotool, the way a user would:
#   start-up  the selection box (teal) sits on today's day;
#   click     a click on a day moves the box there and writes the date into the edit box;
#   keys      Right, Down, Left, Up and Page Down move the selection (across the year end,
#             Page Down cutting 31 January to the end of February) and write each new date;
#   months    the caption click does nothing with "Month select" unticked, and shows the
#             month view (title, 3 x 4 month names, the month's box) with it ticked;
#   hints     hovering the 15th and the 1st shows, after the pause, a hint window titled
#             with the demo's text, its top-left corner at the cell's hint corner;
#   Ok        closes the program, which exits with 0.
# DAYVANE_SCALE=2 runs the program scaled by Qt (QT_SCALE_FACTOR) on a screen that much
# larger: the pointer goes to logical positions times the scale, and each screenshot is
# sampled down by it, so the checks below read logical pixels at every scale.
# Usage: demo_xvfb_test.sh PROGRAM SHOT.png. Each step's screenshot goes to SHOT-<step>.png;
# the start-up one (the picture demo.sh saves) only when a check fails, as SHOT-start.png.
# Expected dates come from today's date (GNU date); cell sizes are measured on the picture,
# as they follow the font.
set -eEuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh" # start_xvfb
trap 'echo "FAIL: line $LINENO: \"$BASH_COMMAND\" failed (status $?)"' ERR
program=$1
shot=$2
scale=${DAYVANE_SCALE:-1}
[[ $scale =~ ^[1-9]$ ]] || { echo "FAIL: DAYVANE_SCALE must be a whole number from 1 to 9, saw '$scale'"; exit 1; }
for tool in Xvfb xdotool import convert compare xclip; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

start=$SECONDS
shots=${shot%.png}
mkdir -p -- "$(dirname -- "$shot")"
rm -f -- "$shot" "$shots"-*.png # a run's pictures, not an older run's
use_work_dir

fail() {
  echo "FAIL: $*"
  [[ ! -f $work/start.png ]] || cp -- "$work/start.png" "$shots-start.png"
  echo "screenshots: $shots*.png"
  [[ ! -s $work/demo.log ]] || { echo "program output:"; cat "$work/demo.log"; }
  exit 1
}
ok() { echo "ok: $*"; }
# quoted TEXT: 'TEXT' with each line break shown as \n.
quoted() { printf "'%s'" "${1//$'\n'/\\n}"; }

# ---- Dates (GNU date; YYYY-MM-DD in, the demo's d/m/yyyy out) ----
dmy() { date -d "$1" +%-d/%-m/%Y; }
add_days() { date -d "$1 $2 day" +%F; }
# The same day of the next month, cut to that month's length.
next_month() {
  local first last day
  first=$(date -d "$(date -d "$1" +%Y-%m-01) +1 month" +%F)
  last=$(date -d "$first +1 month -1 day" +%-d)
  day=$(date -d "$1" +%-d)
  ((day <= last)) || day=$last
  date -d "${first%-01}-$(printf %02d "$day")" +%F
}
# "col row" of a date in its month's grid: Sunday-first columns 1..7, week rows 1..6.
cell_of() {
  local weekday first_weekday day
  weekday=$(date -d "$1" +%w)
  first_weekday=$(date -d "$(date -d "$1" +%Y-%m-01)" +%w)
  day=$(date -d "$1" +%-d)
  echo "$((weekday + 1)) $(((day + first_weekday - 1) / 7 + 1))"
}

# ---- The X server and the program ----
start_xvfb "$work" $((800 * scale))x$((600 * scale)) 2>&1 || fail "Xvfb did not start"
export QT_QPA_PLATFORM=xcb
if ((scale > 1)); then export QT_SCALE_FACTOR=$scale; else unset QT_SCALE_FACTOR; fi
# pointer X Y [XDOTOOL-COMMANDS...]: the pointer to logical window position (X, Y), then
# the commands (click 1, key ...).
pointer() { xdotool mousemove --window "$window" $(($1 * scale)) $(($2 * scale)) "${@:3}"; }

today=$(date +%F)
"$program" >"$work/demo.log" 2>&1 &
program_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Demo$' | head -n1) ||
  fail "expected a window titled Demo, saw none within 60 s"
# Xvfb has no window manager: give the window the keyboard focus ourselves.
timeout 5 xdotool windowfocus --sync "$window" ||
  fail "expected the Demo window to take the keyboard focus, it did not within 5 s"
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y: the window's screen position
win_x=$((X / scale)) win_y=$((Y / scale))

# ---- Pictures ----
# Form client coordinates are window coordinates (no frame). The calendar is at (4, 4).
CAL_X=4 CAL_Y=4
last_shot=
snap() { # snap NAME: screenshot of the window into $last_shot
  last_shot=$shots-$1.png
  [[ $1 != start ]] || last_shot=$work/start.png
  if ((scale > 1)); then
    import -window "$window" "$work/device.png"
    convert "$work/device.png" -sample "$((100 / scale))%" "$last_shot"
  else
    import -window "$window" "$last_shot"
  fi
}
# settle NAME: snap until two pictures in a row are the same (for checks that nothing changed).
settle() {
  local previous=$work/previous.png
  sleep 0.2
  snap "$1"
  for _ in {1..20}; do
    cp -- "$last_shot" "$previous"
    sleep 0.15
    snap "$1"
    [[ $(compare -metric AE "$previous" "$last_shot" null: 2>&1) != 0 ]] || return 0
  done
  fail "$1: expected the window to come to rest, it kept changing for 3 s"
}
pixel() { convert "$last_shot" -format "%[hex:p{$1,$2}]" info:; }
# dark X Y W H: how many dark pixels (text, lines) the rectangle of the last picture holds.
dark() {
  convert "$last_shot" -crop "$3x$4+$1+$2" +repage -colorspace gray -threshold 50% \
    -format '%[fx:round((1-mean)*w*h)]' info:
}
# teal_box X Y W H: "count x y w h" of the #008080 pixels in the rectangle (window
# coordinates), and how many white pixels their bounding box holds: "count x y w h white".
teal_box() {
  local count geo w h x y
  read -r count geo < <(convert "$last_shot" -crop "$3x$4+$1+$2" \
    -fill black +opaque '#008080' -fill white -opaque '#008080' \
    -format '%[fx:round(mean*w*h)] %@\n' info: 2>/dev/null)
  if ((count == 0)); then
    echo "0 0 0 0 0 0"
    return
  fi
  [[ $geo =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "unreadable bounding box '$geo'"
  w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]}
  x=$(($1 + BASH_REMATCH[3])) y=$(($2 + BASH_REMATCH[4]))
  echo "$count $x $y $w $h $(convert "$last_shot" -crop "${w}x$h+$x+$y" +repage \
    -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:)"
}

# ---- Start-up: today's box, and the cell sizes measured on it ----
# The box is the only teal left of the edit box and below the calendar's header.
for _ in {1..50}; do
  snap start
  read -r count bx by bw bh white < <(teal_box 0 $((CAL_Y + 16)) 150 140)
  ((count >= 20)) && break
  sleep 0.1
done
((count >= 20)) || fail "expected a teal (#008080) selection box on today's day, saw $count teal pixels"
TH=$bh
CH=$((TH + 4))
face=$(pixel 1 1) # the form's background, the button-face colour
# The calendar's right edge: its bevel, the first non-face pixel left of the edit box on
# a header row; its bottom edge: the lowest non-face pixel in a column left of the buttons.
right=$(convert "$last_shot" -crop 152x1+0+$((CAL_Y + 5)) -depth 8 txt:- |
  awk -F'[,: ]+' -v face="#$face" 'NR > 1 && index($0, face) == 0 { x = $1 } END { print x + 0 }')
bottom=$(convert "$last_shot" -crop 1x160+$((CAL_X + 6))+0 -depth 8 txt:- |
  awk -F'[,: ]+' -v face="#$face" 'NR > 1 && index($0, face) == 0 { y = $2 } END { print y + 0 }')
W=$((right - CAL_X + 1))
H=$((bottom - CAL_Y + 1))
CW=$(((W - 10) / 7))
echo "geometry: calendar ${W}x$H, cells ${CW}x$CH, text height $TH (button face #$face)"
((W == 7 * CW + 10 && CW > 0)) ||
  fail "expected the calendar's width to be 7 cells + 10, saw $W (right edge at x $right)"
((H == 7 * CH + 26)) ||
  fail "expected the calendar's height to be 7 * $CH + 26 = $((7 * CH + 26)) (cell height from the box), saw $H"

# Window coordinates of a day cell's centre and of the header spots.
cell_x() { echo $((CAL_X + $1 * CW - CW / 2)); }
cell_y() { echo $((CAL_Y + 16 + $1 * CH + CH / 2)); }
header_x=$((CAL_X + 20)) header_y=$((CAL_Y + 5)) # between the left arrow and the caption
caption_x=$((CAL_X + W / 2))
rest_x=200 rest_y=110 # the form's background, away from every control

# check_box_on DATE STEP: waits for the box to reach DATE's cell, keeping the picture.
check_box_on() {
  local col row want_right want_top count bx by bw bh white
  read -r col row < <(cell_of "$1")
  want_right=$((CAL_X + col * CW)) want_top=$((CAL_Y + 16 + row * CH))
  for _ in {1..50}; do
    snap "$2"
    read -r count bx by bw bh white < <(teal_box "$CAL_X" $((CAL_Y + 16)) "$W" $((H - 16)))
    ((count > 0 && bx + bw == want_right && by == want_top && bh == TH && bw <= CW)) && break
    sleep 0.1
  done
  ((count > 0 && bx + bw == want_right && by == want_top && bh == TH && bw <= CW)) ||
    fail "$2: expected the box of $(dmy "$1") (column $col, row $row) ending at x $want_right, top y $want_top, ${TH} high; saw $count teal pixels spanning ${bw}x$bh at ($bx, $by)"
  ((white >= 3)) || fail "$2: expected the day number in white on the box, saw $white white pixels"
}

# edit_text: the edit box's text, read through the clipboard (select all, copy). The
# clipboard first holds a marker, so a copy that has not landed yet is not taken for the
# text. Then the calendar's header, which selects nothing, takes the focus back.
edit_text() {
  local marker="(nothing copied)" text=
  printf '%s' "$marker" | xclip -selection clipboard -i >/dev/null 2>&1
  pointer 196 70 click 1 key ctrl+a ctrl+c
  for _ in {1..50}; do
    text=$(xclip -o -selection clipboard 2>/dev/null) || text=
    [[ $text == "$marker" ]] || break
    sleep 0.1
  done
  pointer "$header_x" "$header_y" click 1
  echo "$text"
}
check_edit() { # check_edit DATE STEP
  local text
  text=$(edit_text)
  [[ $text == "$(dmy "$1")" ]] || fail "$2: expected '$(dmy "$1")' in the edit box, saw '$text'"
}

read -r col row < <(cell_of "$today")
check_box_on "$today" start
ok "start-up: the box is on today, $(dmy "$today") (column $col, row $row)"

# ---- A click on a day ----
# Row 4 always holds days of the shown month (16th to 28th); not today's cell.
col=2
read -r today_col today_row < <(cell_of "$today")
((today_row != 4 || today_col != 2)) || col=5
pointer "$(cell_x $col)" "$(cell_y 4)" click 1
first_of_month=$(date -d "$today" +%Y-%m-01)
clicked=$(add_days "$first_of_month" +$((col + 21 - $(date -d "$first_of_month" +%w) - 1)))
check_box_on "$clicked" click
check_edit "$clicked" click
ok "click on column $col, row 4: box and edit box on $(dmy "$clicked")"

# ---- Keys, across the year end ----
# Page Down to December keeps the day (at most the 28th), then a click on the 31st.
date=$clicked
presses=()
while [[ $(date -d "$date" +%m) != 12 ]]; do
  presses+=(Next)
  date=$(next_month "$date")
done
((${#presses[@]} == 0)) || xdotool key --delay 30 "${presses[@]}"
check_box_on "$date" december
date=$(date -d "$today" +%Y-12-31)
read -r col row < <(cell_of "$date")
pointer "$(cell_x "$col")" "$(cell_y "$row")" click 1
check_box_on "$date" december-31
check_edit "$date" december-31

# press KEY DAYS|month STEP: the key, then the box and the edit box on the new date.
press() {
  local before=$date
  if [[ $2 == month ]]; then date=$(next_month "$date"); else date=$(add_days "$date" "$2"); fi
  xdotool key "$1"
  check_box_on "$date" "$3"
  check_edit "$date" "$3"
  ok "$1: $(dmy "$before") -> $(dmy "$date")"
}
press Right +1 key-right  # 31 Dec -> 1 Jan: a new month and year in view
press Down +7 key-down    # within January: only the two cells are redrawn
press Left -1 key-left
press Up -7 key-up        # back across the year end
press Next month key-pagedown       # 31 Dec -> 31 Jan
press Next month key-pagedown-cut   # 31 Jan -> the end of February

# ---- The caption and the month view ----
settle before-caption
before=$last_shot
pointer "$caption_x" "$header_y" click 1
# The copy through the clipboard is served after the click: the click has been handled.
check_edit "$date" caption-unticked
settle caption-unticked
changed=$(compare -metric AE -extract "${W}x$H+$CAL_X+$CAL_Y" "$before" "$last_shot" null: 2>&1) || true
[[ $changed == 0 ]] ||
  fail "caption click with Month select unticked: expected an unchanged calendar, saw $changed pixels changed"
ok "caption click with Month select unticked: nothing changes"

pointer 160 16 click 1 # CheckBox1
pointer "$caption_x" "$header_y" click 1
# The month view: the names' boxes are in bands of (H - 16) / 4 under the header.
band=$(((H - 16) / 4)) name_w=$((W / 4))
month=$((10#$(date -d "$date" +%m)))
m_col=$(((month - 1) % 4 + 1)) m_row=$(((month - 1) / 4 + 1))
want_x=$((CAL_X + (m_col - 1) * name_w + 5)) want_y=$((CAL_Y + m_row * band + 16 - 10))
for _ in {1..50}; do
  snap months
  read -r count bx by bw bh white < <(teal_box "$CAL_X" $((CAL_Y + 16)) "$W" $((H - 16)))
  ((count > 0 && bx == want_x && by == want_y && bh == TH)) && break
  sleep 0.1
done
((count > 0 && bx == want_x && by == want_y && bh == TH)) ||
  fail "month view: expected the box of month $month (row $m_row, column $m_col) at ($want_x, $want_y), ${TH} high; saw $count teal pixels spanning ${bw}x$bh at ($bx, $by)"
# Each of the twelve places holds a name; the bands between them hold nothing, where the
# day view has its week rows.
for r in 1 2 3; do
  for c in 1 2 3 4; do
    x=$((CAL_X + (c - 1) * name_w + 5)) y=$((CAL_Y + r * band + 16 - 10))
    n=$(dark "$x" "$y" $((name_w - 6)) "$TH")
    ((n >= 10)) || fail "month view: expected month $((c + 4 * (r - 1)))'s name at ($x, $y), saw $n dark pixels there"
  done
  gap_top=$((CAL_Y + r * band + 16 - 10 + TH + 1))
  gap_h=$((r < 3 ? band - TH - 2 : CAL_Y + H - 2 - gap_top))
  n=$(dark $((CAL_X + 2)) "$gap_top" $((W - 4)) "$gap_h")
  ((n == 0)) || fail "month view: expected nothing between y $gap_top and $((gap_top + gap_h)), saw $n dark pixels"
done
# The title instead of the day names: one text centred over the calendar, nothing over
# the first and the last day columns (the separator under it left out).
title=$(convert "$last_shot" -crop "$((W - 4))x$((TH - 1))+$((CAL_X + 2))+$((CAL_Y + 16))" +repage \
  -colorspace gray -threshold 50% -negate -format '%@' info: 2>/dev/null)
[[ $title =~ ^([0-9]+)x[0-9]+\+([0-9]+)\+ ]] || fail "month view: expected a title under the header, saw none"
t_left=$((BASH_REMATCH[2] + 2)) t_right=$((BASH_REMATCH[2] + 2 + BASH_REMATCH[1] - 1))
off_centre=$((t_left + t_right - (W - 1))) # twice the distance from the middle
((t_left > CW && t_right < W - CW && off_centre >= -4 && off_centre <= 4)) ||
  fail "month view: expected a title centred on x $((W / 2)) clear of the outer day columns, saw text from x $t_left to $t_right"
ok "caption click with Month select ticked: month view, title at x $t_left..$t_right, 12 names, month $month boxed"

sleep 0.5 # a second press on the caption within the double-click time would be ignored
pointer "$caption_x" "$header_y" click 1
check_box_on "$date" days-again
ok "caption click again: back to the day view on $(dmy "$date")"

# ---- Hints ----
# hint_windows: the program's visible windows other than the form.
hint_windows() { xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | grep -vx "$window" || true; }
# hover DAY TEXT STEP: the pointer on DAY of the shown month; after the pause, a window
# titled TEXT with its top-left corner at the cell's hint corner (one row up, at the
# right edge of the day's text). Sets hint_h to the window's height.
hover() {
  local day=$1 want=$2 target col row found="" name want_x want_y
  target=$(date -d "$date" +%Y-%m-"$(printf %02d "$day")")
  read -r col row < <(cell_of "$target")
  want_x=$((win_x + CAL_X + col * CW)) want_y=$((win_y + CAL_Y + 16 + (row - 1) * CH))
  # Off the calendar: a hint on show goes.
  pointer "$rest_x" "$rest_y"
  for _ in {1..30}; do
    found=$(hint_windows)
    [[ -n $found ]] || break
    sleep 0.1
  done
  [[ -z $found ]] || fail "$3: expected no hint window with the pointer off the calendar, saw $(quoted "$(xdotool getwindowname "${found%%$'\n'*}")") after 3 s"
  # Onto the cell, then one pixel on, as a hand moves. Before the pause is over no hint
  # shows; on a busy machine the look may come too late to tell, and is not counted.
  local start_ms=$(($(date +%s%N) / 1000000))
  pointer "$(cell_x "$col")" "$(cell_y "$row")"
  pointer $(($(cell_x "$col") + 1)) "$(cell_y "$row")"
  sleep 0.25
  found=$(hint_windows)
  if (($(date +%s%N) / 1000000 - start_ms < 450)); then
    [[ -z $found ]] || fail "$3: expected no hint window 0.25 s after the pointer came onto $(dmy "$target") (the pause is 500 ms), saw $(quoted "$(xdotool getwindowname "${found%%$'\n'*}")")"
  fi
  for _ in {1..30}; do
    found=$(hint_windows)
    [[ -z $found ]] || break
    sleep 0.1
  done
  [[ -n $found ]] || fail "$3: expected a hint window $(quoted "$want") over $(dmy "$target") (column $col, row $row), saw no new window within 3 s"
  found=${found%%$'\n'*}
  name=$(xdotool getwindowname "$found")
  eval "$(xdotool getwindowgeometry --shell "$found")"
  X=$((X / scale)) Y=$((Y / scale)) WIDTH=$((WIDTH / scale)) HEIGHT=$((HEIGHT / scale))
  import -window root -crop "$((300 * scale))x$((220 * scale))+$(((win_x - 20) * scale))+$(((win_y - 20) * scale))" "$shots-$3.png"
  [[ $name == "$want" ]] ||
    fail "$3: expected a hint window titled $(quoted "$want") over $(dmy "$target"), saw one titled $(quoted "$name") at ($X, $Y)"
  ((X == want_x && Y == want_y)) ||
    fail "$3: expected the hint's top-left corner at ($want_x, $want_y) (column $col, row $row), saw it at ($X, $Y)"
  hint_h=$HEIGHT
  ok "$3: hovering $(dmy "$target") shows $(quoted "$name") at ($X, $Y), ${WIDTH}x$HEIGHT"
}
hover 15 "Pay date" hint-pay-date
one_line=$hint_h
hover 1 $'First day\nof the month' hint-first-day
((hint_h * 2 >= one_line * 3)) ||
  fail "hint-first-day: expected two lines, taller than the one-line hint ($one_line), saw $hint_h"
pointer "$rest_x" "$rest_y"

# ---- "Ok" (75 x 25 at 165, 128 of the form) closes the window and ends the program ----
pointer 200 140 click 1
for _ in {1..100}; do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
  fail "expected the program to end after Ok, it still runs after 10 s"
fi
status=0
wait "$program_pid" || status=$?
program_pid=
cat "$work/demo.log"
((status == 0)) || fail "expected exit status 0 after Ok, saw $status"
ok "closed with Ok"
echo "all checks passed in $((SECONDS - start)) s"
