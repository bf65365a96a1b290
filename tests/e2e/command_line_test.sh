#!/bin/sh
# The command line of the window program, without a window: each case runs
# korven with its arguments and standard output, with or without a display,
# and checks its exit status and what it says on standard error. Nothing
# here opens a window: where a display is named, it does not exist, so a
# case that got as far as connecting to it would fail.
#
# Usage: command_line_test.sh path/to/korven
# Exit 0: passed; 1: failed.
set -u

korven=${1:?usage: command_line_test.sh path/to/korven}
work=$(mktemp -d "${TMPDIR:-/tmp}/korven_command_line.XXXXXX")
trap 'rm -rf "$work"' EXIT
# A platform plugin that aborts leaves no core file.
ulimit -c 0

failures=0
fail() {
  echo "command-line test FAILED: $*" >&2
  failures=$((failures + 1))
}

# One case a line: arguments | standard output (file, full: /dev/full,
# closed) | display (none, or a display that does not exist) | exit status
# (a number, or "failure": any but 0) | a line standard error must hold
# (empty: none at all; $korven: the program as given) | what it must not
# hold.
while IFS='|' read -r args out display status says never; do
  case "$args" in '' | '#'*) continue ;; esac
  args=$(echo "$args" | sed 's/ *$//')
  case "$display" in
    *none*) set -- env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ;;
    *) set -- env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:9999 ;;
  esac
  # shellcheck disable=SC2086 # the arguments are words
  set -- "$@" "$korven" $args
  case "$out" in
    *full*) "$@" >/dev/full 2>"$work/err" ;;
    *closed*) "$@" >&- 2>"$work/err" ;;
    *) "$@" >"$work/out" 2>"$work/err" ;;
  esac
  got=$?
  says=$(echo "$says" | sed 's/^ *//; s/ *$//' |
    awk -v k="$korven" '{ if (sub(/\$korven$/, "")) $0 = $0 k; print }')
  never=$(echo "$never" | sed 's/^ *//; s/ *$//')
  status=$(echo "$status" | tr -d ' ')
  what="korven $args ($(echo "$out" | tr -d ' ') output, display: $(echo "$display" | tr -d ' '))"
  if [ "$status" = failure ]; then
    [ "$got" -ne 0 ] || fail "$what: status 0, not a failure"
  else
    [ "$got" -eq "$status" ] || fail "$what: status $got, not $status"
  fi
  if [ -z "$says" ]; then
    [ ! -s "$work/err" ] || fail "$what: said on standard error: $(cat "$work/err")"
  elif ! grep -q -x -F -e "$says" "$work/err"; then
    fail "$what: standard error lacks the line
  $says
it holds:
$(sed 's/^/  | /' "$work/err")"
  fi
  if [ -n "$never" ] && grep -q -F -e "$never" "$work/err"; then
    fail "$what: standard error says '$never'"
  fi
done <<'CASES'
# --help and --version whose text cannot be written: a message, status 1.
--version  | full   | none    | 1 | korven: cannot write the output: No space left on device |
--help     | full   | none    | 1 | korven: cannot write the output: No space left on device |
--help-all | full   | none    | 1 | korven: cannot write the output: No space left on device |
-v         | closed | none    | 1 | korven: cannot write the output: Bad file descriptor |
--help     | closed | none    | 1 | korven: cannot write the output: Bad file descriptor |
--version  | file   | none    | 0 | |
# A command line the program cannot use is refused before any display is
# looked for or connected to.
--bogus    | file   | none    | 1 | korven: Unknown option 'bogus'. | no display
-bogus     | file   | missing | 1 | korven: Unknown option 'bogus'. | could not connect
-style Fusion --bogus | file | none | 1 | korven: Unknown option 'bogus'. | no display
-platform  | file   | none    | 1 | korven: Missing value after '-platform'. | no display
P12.korven pile.txt | file | none | 1 | korven: unexpected argument 'pile.txt'; KORVEN opens one design file (see korven --help) | no display
# Qt's own options are let through for Qt.
-platform offscreen -style Fusion --version | file | none | 0 | |
-reverse -qwindowtitle KORVEN -v | file | none | 0 | |
-platform nosuchplatform | file | none | failure | qt.qpa.plugin: Could not find the Qt platform plugin "nosuchplatform" in "" | no display
# Without a display, nor a platform named, the program says so.
           | file   | none    | 1 | korven: no display found. KORVEN is a desktop program and needs a windowing system; on a machine without one, run it under Xvfb: xvfb-run -a $korven |
P12.korven | file   | none    | 1 | korven: no display found. KORVEN is a desktop program and needs a windowing system; on a machine without one, run it under Xvfb: xvfb-run -a $korven |
CASES

if [ "$failures" -ne 0 ]; then
  echo "command-line test: $failures failure(s)" >&2
  exit 1
fi
echo "command-line test passed"
