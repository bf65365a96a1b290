#!/bin/sh
# The real program in a real window: starts KORVEN under Xvfb in a fresh
# working folder, types the worked example with xdotool, runs it with Ctrl+C
# from inside a field, closes each message box with Enter and checks the
# drawing file and that the program still runs; opens the print preview
# (Ctrl+I) and the interaction diagram (Ctrl+D) and closes them with Escape;
# then types a bad number,
# runs again and checks that the file is unchanged, and that the cursor went
# to the refused field so that typing replaces its text. Then chooses the
# concrete class C30/37 in Edit > Design data (Ctrl+T), types three load
# cases in Run > Load cases (Ctrl+L), runs, and reads back what the window
# shows: the governing case named under the results (selected with the
# mouse, read from the X selection), fck 30 in Copy results, and the three
# points of the cases in the diagram window's drawing (copied with
# Ctrl+Shift+C, read from the clipboard as SVG).
#
# Usage: real_window_test.sh path/to/korven
# Exit 0: passed; 1: failed (a screenshot is kept); 77: skipped.
# With KORVEN_SCREENSHOTS=folder, the window after the worked example, the
# print preview and the diagram are saved there as window.png,
# report-page.png and diagram.png, and the window with the changed concrete
# and three load cases as window-load-cases.png.
set -u

korven=${1:?usage: real_window_test.sh path/to/korven}
shots=
if [ -n "${KORVEN_SCREENSHOTS:-}" ]; then
  shots=$(cd "$KORVEN_SCREENSHOTS" && pwd) || exit 1
fi

skip() {
  echo "real-window test skipped: $*" >&2
  exit 77
}
for tool in Xvfb xdotool xclip; do
  command -v "$tool" >/dev/null 2>&1 ||
    skip "$tool is not installed (Debian: apt-get install xvfb xdotool xclip)"
done
[ -x "$korven" ] || skip "no program at $korven"

work=$(mktemp -d "${TMPDIR:-/tmp}/korven_window.XXXXXX")
xvfb_pid=
korven_pid=

cleanup() {
  [ -n "$korven_pid" ] && kill "$korven_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

fail() {
  echo "real-window test FAILED: $*" >&2
  if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null 2>&1; then
    import -display "$DISPLAY" -window root "$work/failure.png" 2>/dev/null &&
      echo "screenshot: $work/failure.png" >&2
  fi
  echo "program output: $work/korven.log" >&2
  sed 's/^/  | /' "$work/korven.log" >&2 2>/dev/null
  exit 1
}

# Waits up to $1 tenths of a second for the command in the other arguments
# to succeed.
wait_for() {
  tries=$1
  shift
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# A free display: Xvfb picks the number and writes it to the pipe.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 100 test -s "$work/display" ||
  skip "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=:$(cat "$work/display")
export DISPLAY
# Once in a CI run the program's first connection was refused although the
# display was there moments later: a client must get in before it starts.
wait_for 100 xdotool getdisplaygeometry ||
  fail "Xvfb on $DISPLAY lets no client connect: $(cat "$work/xvfb.log")"

# The program, in a folder of its own (the file goes to its working folder),
# with the point as its decimal separator; its platform and style given as
# Qt's own options on its command line, which it lets through to Qt.
cd "$work" || fail "cannot enter $work"
LC_ALL=C.UTF-8 LANG=C.UTF-8 \
  env -u QT_QPA_PLATFORM "$korven" -platform xcb -style Fusion >"$work/korven.log" 2>&1 &
korven_pid=$!

# Windows titled KORVEN that are shown: the main window (titled after its
# design file, "Untitled - KORVEN"), and a message box while one is open.
korven_windows() {
  xdotool search --onlyvisible --name '(^| - )KORVEN$' 2>/dev/null
}
one_window() {
  [ "$(korven_windows | wc -l)" -eq 1 ]
}
open_box() { # a shown KORVEN window other than the main one
  korven_windows | grep -v -x "$main" | head -n 1 | grep .
}
box_gone() {
  ! korven_windows | grep -q -x "$1"
}
window_gone() {
  ! xdotool search --onlyvisible --name '^KORVEN' 2>/dev/null | grep -q -x "$1"
}
# The id of the shown window titled $1 (a regular expression), waiting up to
# 30 s for it.
find_window() {
  timeout 30 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null |
    head -n 1
}
# Saves a screenshot of window $1 as $2.png in the screenshot folder.
shot() {
  [ -n "$shots" ] || return 0
  sleep 1 # painted
  import -window "$1" "$shots/$2.png" || fail "no screenshot of $2"
}
# Opens a dialog with the keys $1, waits for its title $2, takes its
# screenshot $3, then closes it with Escape.
open_and_close() {
  xdotool key --clearmodifiers "$1"
  dialog=$(find_window "$2")
  [ -n "$dialog" ] || fail "$1 showed no window titled '$2'"
  running || fail "the program ended after $1"
  shot "$dialog" "$3"
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool key Escape
  wait_for 50 window_gone "$dialog" || fail "'$2' did not close with Escape"
  xdotool windowfocus --sync "$main" 2>/dev/null
}
running() {
  kill -0 "$korven_pid" 2>/dev/null
}

wait_for 150 one_window || fail "the KORVEN window did not appear"
main=$(korven_windows)

# Field centres from the window's grid: the form lies below the menu bar,
# fields are 76 x 26 px at x = 72 + 154 (column - 1), rows 40 px apart.
eval "$(xdotool getwindowgeometry --shell "$main")"
form_top=$((HEIGHT - 456))
field_x() { echo $((X + 72 + 154 * ($1 - 1) + 38)); }
field_y() { echo $((Y + form_top + 40 * $1 + 13)); }

click_field() { # row column
  xdotool mousemove "$(field_x "$2")" "$(field_y "$1")"
  sleep 0.2
  xdotool click 1
  sleep 0.2
}

# Presses Ctrl+C in the focused field, then closes every message box with
# Enter. Prints how many boxes there were.
run_and_close_boxes() {
  xdotool key --clearmodifiers ctrl+c
  boxes=0
  while wait_for 30 open_box; do
    box=$(open_box)
    xdotool windowfocus --sync "$box" 2>/dev/null
    xdotool key Return
    wait_for 50 box_gone "$box" || fail "a message box did not close with Enter"
    boxes=$((boxes + 1))
  done
  # A desktop's window manager gives the main window back its focus when
  # the last box closes; Xvfb has none.
  xdotool windowfocus --sync "$main" 2>/dev/null
  echo "$boxes"
}

# The worked example, typed in the Tab order of the editable fields (row by
# row): Bc, D, L, Dc, b, a, P, M, H, Sb, eps_ud, d'.
click_field 1 1
for text in 120 60 1000 80 10 20 1000 5000 50 8 1 5; do
  xdotool type --delay 20 "$text"
  xdotool key Tab
done
# The cursor back in a field: P.
click_field 3 2

boxes=$(run_and_close_boxes) || exit 1
running || fail "the program ended during the run"
[ "$boxes" -eq 2 ] ||
  fail "the worked example showed $boxes message boxes, not 2 (warning, closing message)"

expected=$(printf '60\r\n1000\r\n80\r\n120\r\n20\r\n10\r\n' | od -An -c)
[ -f KORVEN.TXT ] || fail "no KORVEN.TXT in the working folder"
actual=$(od -An -c KORVEN.TXT)
[ "$actual" = "$expected" ] || fail "KORVEN.TXT holds
$actual
not
$expected"
cp KORVEN.TXT first_run.txt

# The report of the run in the print preview, the diagram in its window.
xdotool mousemove 0 0 # no field under the pointer
shot "$main" window
open_and_close ctrl+i '^KORVEN - Print preview$' report-page
open_and_close ctrl+d '^KORVEN - Interaction diagram$' diagram
one_window || fail "a window was left open after the preview and the diagram"

# A bad number in P: one message, no file written.
click_field 3 2
xdotool key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 20 "12a"
boxes=$(run_and_close_boxes) || exit 1
running || fail "the program ended after the bad number"
[ "$boxes" -eq 1 ] || fail "the bad number showed $boxes message boxes, not 1"
cmp -s KORVEN.TXT first_run.txt || fail "the bad number changed KORVEN.TXT"
[ "$(ls | grep -c '^KORVEN')" -eq 1 ] || fail "a file beside KORVEN.TXT was left: $(ls)"

# Run again from another field: the message closed, the cursor is back in P
# with its text selected, so what is typed next replaces "12a".
click_field 3 3
boxes=$(run_and_close_boxes) || exit 1
[ "$boxes" -eq 1 ] || fail "P refused again showed $boxes message boxes, not 1"
xdotool type --delay 20 "1000"
boxes=$(run_and_close_boxes) || exit 1
[ "$boxes" -eq 2 ] ||
  fail "after typing over the refused P the run showed $boxes boxes, not 2 (the cursor did not go to P?)"
cmp -s KORVEN.TXT first_run.txt || fail "the corrected run wrote another KORVEN.TXT"

# The concrete class C30/37 in Edit > Design data: the class list has the
# cursor, four down from C12/15; Enter is OK.
click_field 3 2
xdotool key --clearmodifiers ctrl+t
dialog=$(find_window '^KORVEN - Design data$')
[ -n "$dialog" ] || fail "Ctrl+T showed no window titled 'KORVEN - Design data'"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool key Down Down Down Down Return
wait_for 50 window_gone "$dialog" || fail "the design data did not close with Enter"
xdotool windowfocus --sync "$main" 2>/dev/null

# Three load cases in Run > Load cases: the first row is the P, M and H
# fields (1000, 5000, 50), named W1 here, then two more; Tab goes from cell
# to cell and on to the empty row kept for a new case. Enter ends the last
# cell, Enter again is OK.
click_field 3 2
xdotool key --clearmodifiers ctrl+l
dialog=$(find_window '^KORVEN - Load cases$')
[ -n "$dialog" ] || fail "Ctrl+L showed no window titled 'KORVEN - Load cases'"
xdotool windowfocus --sync "$dialog" 2>/dev/null
for text in W1 1000 5000 50 W2 1500 -20000 40 W3 300 15000 80; do
  xdotool type --delay 20 -- "$text"
  [ "$text" = 80 ] || xdotool key Tab
done
xdotool key Return
sleep 0.3
xdotool key Return
wait_for 50 window_gone "$dialog" || fail "the load cases did not close with Enter"
xdotool windowfocus --sync "$main" 2>/dev/null

click_field 3 2
boxes=$(run_and_close_boxes) || exit 1
running || fail "the program ended during the run of three load cases"
[ "$boxes" -eq 2 ] ||
  fail "the run of three load cases showed $boxes message boxes, not 2 (warning, closing message)"
xdotool mousemove 0 0
shot "$main" window-load-cases

# The line under the results, selected with the mouse from its start to the
# form's picture: the X selection holds what it says.
line_y=$((Y + form_top + 412 + 10))
xdotool mousemove $((X + 9)) "$line_y"
xdotool mousedown 1
xdotool mousemove $((X + 300)) "$line_y"
xdotool mousemove $((X + 610)) "$line_y"
xdotool mouseup 1
sleep 0.3
governing=$(xclip -o -selection primary 2>/dev/null)
expected_line='Governing case: W3 (largest As, |Mm| and δ); largest Asw/s: W2.'
[ "$governing" = "$expected_line" ] ||
  fail "the line under the results says '$governing', not '$expected_line'"

# The run used fck 30: Copy results (Ctrl+Shift+C) lists the inputs it read.
click_field 3 2
xdotool key --clearmodifiers ctrl+shift+c
sleep 0.3
xclip -o -selection clipboard 2>/dev/null | grep -q "^fck	30	MPa" ||
  fail "Copy results after the class C30/37 has no line 'fck 30 MPa':
$(xclip -o -selection clipboard 2>/dev/null | head -n 30)"

# The diagram: every case a point, the governing one named; its drawing
# copied from its window (Ctrl+Shift+C) as SVG.
xdotool key --clearmodifiers ctrl+d
dialog=$(find_window '^KORVEN - Interaction diagram$')
[ -n "$dialog" ] || fail "Ctrl+D showed no window titled 'KORVEN - Interaction diagram'"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool key --clearmodifiers ctrl+shift+c
sleep 0.3
xclip -o -selection clipboard -t image/svg+xml >"$work/diagram.svg" 2>/dev/null ||
  fail "the diagram window put no SVG on the clipboard"
points=$(grep -o 'class="load-case[ "]' "$work/diagram.svg" | wc -l)
[ "$points" -eq 3 ] || fail "the diagram shows $points points of load cases, not 3"
[ "$(grep -c 'class="load-case governing"' "$work/diagram.svg")" -eq 1 ] ||
  fail "the diagram marks no governing point, or more than one"
grep -q 'W3 (governs)' "$work/diagram.svg" ||
  fail "the diagram does not name W3 as governing"
xdotool key Escape
wait_for 50 window_gone "$dialog" || fail "the diagram did not close with Escape"
xdotool windowfocus --sync "$main" 2>/dev/null
running || fail "the program ended after the diagram"
one_window || fail "a window was left open after the load cases"

echo "real-window test passed (display $DISPLAY)"
cleanup
trap - EXIT
cd / && rm -rf "$work"
exit 0
