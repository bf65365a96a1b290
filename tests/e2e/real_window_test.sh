#!/bin/sh
# The real program in a real window: starts KORVEN under Xvfb in a fresh
# working folder with settings of its own, types the worked example with
# xdotool, runs it with Ctrl+C from inside a field (its messages go to the
# area under the results: no box) and checks the drawing file and that the
# program still runs; opens the print preview (Ctrl+I) and the interaction
# diagram (Ctrl+D) and closes them with Escape. Copies a field's selected
# text with Ctrl+C (no run), types Bp 100 over it and checks that Copy
# results and Print now refuse the results of Bp 60, that a run gives those
# of Bp 100, and types Bp 60 back. Then types a bad number, runs again
# (one box, closed with Enter) and checks that the file is unchanged, and
# that the cursor went to the refused field so that typing replaces its
# text. Then chooses the
# concrete class C30/37 in Edit > Design data (Ctrl+T), types three load
# cases in Run > Load cases (Ctrl+L), runs, and reads back what the window
# shows: the governing case named under the results (selected with the
# mouse, read from the X selection), fck 30 in Copy results, and the three
# points of the cases in the diagram window's drawing (copied with
# Ctrl+Shift+C, read from the clipboard as SVG). Then pastes two clays in
# Run > Soil profile (Ctrl+G), finds them named in its drawing, runs, and
# finds Pa of the layers and their drawing in the window, and opens the
# pile along its length (Ctrl+Shift+D) and closes it. Last, Edit >
# Standard keys:
# Ctrl+S opens the Save dialog, F5 runs, and Ctrl+Q asks about the unsaved
# design, where Enter keeps the program open.
#
# Every wait is for a condition (a window, a file, the clipboard), never
# for a time alone: the test must pass with every core of the machine busy.
#
# Usage: real_window_test.sh path/to/korven
# Exit 0: passed; 1: failed (a screenshot is kept); 77: skipped.
# With KORVEN_SCREENSHOTS=folder, the window after the worked example, the
# print preview and the diagram are saved there as window.png,
# report-page.png and diagram.png, and the window with the changed concrete
# and three load cases as window-load-cases.png; the window with Bp changed
# after the run as window-out-of-date.png; the soil profile's dialog and the
# window with the two clays as soil-profile-dialog.png and soil-profile.png.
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

# A free display: Xvfb picks the number and writes it to the pipe. An X
# server resets itself when its last client leaves, refusing connections
# meanwhile: the probe below would leave it resetting just as the program
# connects. -noreset keeps it up.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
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
# Its settings (the message area, the program's own keys) are the defaults,
# kept in the working folder, not the user's.
cd "$work" || fail "cannot enter $work"
mkdir -p "$work/config"
LC_ALL=C.UTF-8 LANG=C.UTF-8 XDG_CONFIG_HOME="$work/config" \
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
  [ -n "$shots" ] && [ -n "$2" ] || return 0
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
# 536 px high with the message area; fields are 76 x 26 px at
# x = 72 + 154 (column - 1), rows 40 px apart.
eval "$(xdotool getwindowgeometry --shell "$main")"
form_top=$((HEIGHT - 536))
field_x() { echo $((X + 72 + 154 * ($1 - 1) + 38)); }
field_y() { echo $((Y + form_top + 40 * $1 + 13)); }

click_field() { # row column
  xdotool mousemove "$(field_x "$2")" "$(field_y "$1")"
  sleep 0.2
  xdotool click 1
  sleep 0.2
}

clipboard() {
  xclip -o -selection clipboard 2>/dev/null
}
clipboard_has() { # a line that matches $1
  clipboard | grep -q -- "$1"
}
set_clipboard() {
  printf '%s' "$1" | xclip -i -selection clipboard 2>/dev/null
}
# Runs with the keys $1 (ctrl+c) and waits for the run to be over: Copy
# results (Ctrl+Shift+C), pressed next, is done once the run is, and puts
# the results on the clipboard. The run and the copy show no box.
run_to_results() {
  set_clipboard "before the run"
  # The keys go to the main window, whatever window was shown last (the
  # pile's window, a dialog just closed).
  xdotool windowfocus --sync "$main" 2>/dev/null
  xdotool key --clearmodifiers "$1" ctrl+shift+c
  wait_for 600 clipboard_has '^Output' ||
    fail "the run ($1) put no results on the clipboard: $(clipboard | head -n 3)"
  one_window || fail "the run ($1) left a box open"
}
# Presses the keys $1 and waits for one message box, then closes it with
# Enter.
close_one_box() {
  xdotool key --clearmodifiers "$1"
  wait_for 600 open_box || fail "$1 showed no message box"
  box=$(open_box)
  xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key Return
  wait_for 300 box_gone "$box" || fail "the box of $1 did not close with Enter"
  xdotool windowfocus --sync "$main" 2>/dev/null
}

# The worked example, typed in the Tab order of the editable fields (row by
# row): Bc, D, L, Dc, b, a, P, M, H, Sb, eps_ud, d'.
click_field 1 1
for text in 120 60 1000 80 10 20 1000 5000 50 8 1 5; do
  xdotool type --delay 20 "$text"
  xdotool key Tab
done
# The cursor back in a field: P. The run shows no box: its warning and the
# closing message are in the area under the results.
click_field 3 2
run_to_results ctrl+c
running || fail "the program ended during the run"
clipboard_has '^As	5.65	' || fail "the worked example's As is not 5.65 cm²"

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

# Ctrl+C in a field with its text selected copies it, and does not run.
click_field 1 2
set_clipboard "before the copy"
xdotool key --clearmodifiers ctrl+a ctrl+c
wait_for 300 clipboard_has '^60$' ||
  fail "Ctrl+C in the field Bp with 60 selected copied '$(clipboard)'"
# Bp 100 typed over it: the results of Bp 60 are no longer copied or
# printed; each command says so in a box, and the print preview does not
# open.
xdotool type --delay 20 "100"
xdotool mousemove 0 0
shot "$main" window-out-of-date
close_one_box ctrl+shift+c
clipboard_has '^60$' || fail "Copy results copied the results of Bp 60 for Bp 100"
close_one_box ctrl+i
xdotool search --onlyvisible --name 'Print preview' >/dev/null 2>&1 &&
  fail "Print opened the preview of the results of Bp 60 for Bp 100"
one_window || fail "a window was left open after Copy results and Print"
# A run gives the results of Bp 100, and copies them.
click_field 3 2
run_to_results ctrl+c
clipboard_has '^Bp	100	cm' || fail "the results copied after the run are not Bp 100's"
clipboard_has '^As	15.71	' || fail "the As of Bp 100 is not 0.002 Ac = 15.71 cm²"
click_field 1 2
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "60"

# A bad number in P: one message, no file written.
click_field 3 2
xdotool key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 20 "12a"
close_one_box ctrl+c
running || fail "the program ended after the bad number"
one_window || fail "the bad number showed more than one box"
[ "$(ls | grep -c '^KORVEN')" -eq 1 ] || fail "a file beside KORVEN.TXT was left: $(ls)"

# Run again from another field: the message closed, the cursor is back in P
# with its text selected, so what is typed next replaces "12a".
click_field 3 3
close_one_box ctrl+c
one_window || fail "P refused again showed more than one box"
xdotool type --delay 20 "1000"
run_to_results ctrl+c
clipboard_has '^P	1000	kN' ||
  fail "after typing over the refused P the run did not read P 1000 (the cursor did not go to P?)"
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
run_to_results ctrl+c
running || fail "the program ended during the run of three load cases"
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
set_clipboard "before the copy"
xdotool key --clearmodifiers ctrl+shift+c
wait_for 300 clipboard_has '^Output'
clipboard_has "^fck	30	MPa" ||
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

# Run > Soil profile (Ctrl+G): two clays pasted (Ctrl+V) as a spreadsheet
# copies them, with a header row. The dialog draws them as they are typed:
# its drawing, copied with Ctrl+Shift+C as SVG, names both. Enter is OK. A
# run in them gives Pa 662 kN (by hand: shaft 0.45 c pi D h per layer with
# c = 97.6 x 10 / 13 over 4 m and su 150 kPa over 6 m, point 9 x 0.8 x 150
# kPa x pi D^2 / 4, over 2), and the window draws the profile in the
# picture's place: a pixel of each layer has its tone.
svg_on_clipboard() { # the clipboard's SVG holds $1
  xclip -o -selection clipboard -t image/svg+xml 2>/dev/null | grep -q -- "$1"
}
click_field 3 2
set_clipboard "$(printf 'top\tname\tN\tsu\n0\tsoft clay\t10\t\n4\tstiff clay\t25\t150\n')"
xdotool key --clearmodifiers ctrl+g
dialog=$(find_window '^KORVEN - Soil profile$')
[ -n "$dialog" ] || fail "Ctrl+G showed no window titled 'KORVEN - Soil profile'"
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool key --clearmodifiers ctrl+v ctrl+shift+c
wait_for 300 svg_on_clipboard 'stiff clay' ||
  fail "the soil profile's drawing does not name the pasted 'stiff clay'"
svg_on_clipboard 'soft clay' ||
  fail "the soil profile's drawing does not name the pasted 'soft clay'"
shot "$dialog" soil-profile-dialog
xdotool key Return
wait_for 50 window_gone "$dialog" || fail "the soil profile did not close with Enter"
xdotool windowfocus --sync "$main" 2>/dev/null
click_field 3 2
run_to_results ctrl+c
running || fail "the program ended during the run in the soil profile"
clipboard_has '^Pa	662	kN' ||
  fail "Pa in the two clays is not 662 kN: $(clipboard | grep '^Pa')"
# The drawing (380 x 440) fills the picture's 417 x 425 px at x = 616 of
# the form, 0.966 to the pixel, centred: a point (330, y) of the drawing
# lies at x = 616 + 25 + 319.
pixel() { # x y of the screen: its colour, #RRGGBB
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1 | tr a-f A-F
}
if command -v import >/dev/null 2>&1; then
  xdotool mousemove 0 0
  soft_tone() { [ "$(pixel $((X + 960)) $((Y + form_top + 68)))" = '#EFE4CF' ]; }
  wait_for 100 soft_tone ||
    fail "the window shows no soft clay in the picture's place: $(pixel $((X + 960)) $((Y + form_top + 68)))"
  [ "$(pixel $((X + 960)) $((Y + form_top + 290)))" = '#E0CFAE' ] ||
    fail "the window shows no stiff clay below it: $(pixel $((X + 960)) $((Y + form_top + 290)))"
fi
xdotool mousemove 0 0
shot "$main" soil-profile
# Run > Pile along its length (Ctrl+Shift+D) from the window: its plots of
# the run in the two clays, closed with Escape.
open_and_close ctrl+shift+d '^KORVEN - Pile along its length$' ''

# Edit > Standard keys, from the menu (Alt+E, S), kept in the settings.
shown_windows() {
  xdotool search --onlyvisible --classname korven 2>/dev/null | wc -l
}
before=$(shown_windows)
xdotool key --clearmodifiers alt+e
menu_open() { [ "$(shown_windows)" -gt "$before" ]; }
wait_for 300 menu_open || fail "Alt+E opened no menu"
xdotool key s
wait_for 300 grep -q '^standardKeys=true' "$work/config/Tramel/KORVEN.conf" ||
  fail "Edit > Standard keys was not kept in the settings"
xdotool windowfocus --sync "$main" 2>/dev/null
# Ctrl+S saves: the Save dialog opens (Escape closes it).
click_field 3 2
open_and_close ctrl+s '^Save the design$' ''
# F5 runs.
click_field 3 2
run_to_results F5
# Ctrl+Q quits, asking first about the unsaved design; Enter is Cancel and
# keeps the program open.
xdotool key --clearmodifiers ctrl+q
wait_for 600 open_box || fail "Ctrl+Q asked nothing about the unsaved design"
box=$(open_box)
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key Return
wait_for 300 box_gone "$box" || fail "Enter did not close the question"
running || fail "Enter on the question of Ctrl+Q ended the program"
one_window || fail "the main window is gone after Enter on the question"

echo "real-window test passed (display $DISPLAY)"
cleanup
trap - EXIT
cd / && rm -rf "$work"
exit 0
