#!/usr/bin/env bash
# The screen check: the release torvan with its screen renderer, against the
# virtual drive on a pseudo-terminal, under a virtual X server (1280 x 1024,
# 24 bits) with a real window manager (openbox), so windows have frames and
# titles and moves, resizes and close requests go through it. Synthetic input comes from xdotool, close requests from a small X
# client of our own (the WM_DELETE_WINDOW message a window manager sends);
# screen captures are kept under build/screen-check/. A check module acts in
# the model on the script's commands and reports what the model holds. Every
# wait has a time limit that fails the check instead of hanging. The last
# line counts the checks: "N passed, N failed".
#   bash scripts/screen-check.sh            # builds what it needs (release preset)
#   TORVAN_SCREENCHECK_BUILT=1 bash scripts/screen-check.sh   # what it needs is built
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# The print dialog's "PDF file" is what the check prints on, whatever
# spooler and default printer the machine has.
export CUPS_SERVER="$root/build/screen-check/no-spooler.sock"

if [ "${1:-}" != "--inside" ]; then
  targets=(torvan torvan_screen torvan_screencheck torvan_wm_close torvan_virtual_drive torvan_user_guide)
  # The test command builds these itself and runs the check beside its own
  # build of the release tests: a second build in the same tree would race it.
  if [ "${TORVAN_SCREENCHECK_BUILT:-}" = 1 ]; then
    :
  elif ! cmake --preset release >/dev/null || ! cmake --build --preset release -j "$(nproc)" --target "${targets[@]}" >/dev/null; then
    echo "screen check: the release build failed"
    echo "0 passed, 1 failed"
    exit 1
  fi
  rm -rf build/screen-check
  mkdir -p build/screen-check
  # The run-time tree; the program runs from the build tree, where the
  # renderer lies beside it.
  cmake -DUI_DIR="$root/ui" -DROOT="$root/build/screen-check/tree" -P ui/layout_runtime_tree.cmake >/dev/null
  # The user's guide, where the installation puts it.
  cp build/release/guide/rk_help.pdf build/screen-check/tree/LANGUAGE/044/
  # The run drives' parameter descriptions, where the run command lays them.
  cp sim/fixtures/run_drive.PIT build/screen-check/tree/LANGUAGE/044/4_001_30.PIT
  cp sim/fixtures/run_drive_2.PIT build/screen-check/tree/LANGUAGE/044/5_001_20.PIT
  cp sim/fixtures/ruvex_drive.PIT build/screen-check/tree/LANGUAGE/044/4_205_00.PIT
  # The run drive paces its line at the port's rate as a real one; the check
  # runs at the highest rate the program offers, so its many exchanges stay
  # within the check's time.
  sed -i 's/^Baudrate=9600\(\r\?\)$/Baudrate=115200\1/' build/screen-check/tree/bin/Torvan.ini
  # One virtual X server for the whole check (two runs of the program),
  # ended when the check ends.
  # Every wait inside has its own bound; this one only ends a check that
  # hangs, and leaves room for a slow machine (two cores run the whole check
  # with the line at its real rate).
  timeout 1200 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside
  status=$?
  if [ ! -s build/screen-check/result ]; then
    echo "screen check: ended without a result (status $status); its last lines, with the seconds since it began:"
    tail -n 15 build/screen-check/timing.log 2>/dev/null
    echo "the program log's last lines:"
    tail -n 10 build/screen-check/tree/TMP/DataLogger.txt 2>/dev/null | tr -d '\r'
    echo "0 passed, 1 failed"
    exit 1
  fi
  cat build/screen-check/result
  tail -n 1 build/screen-check/result | grep -q ", 0 failed$"
  exit $?
fi

# --- inside the virtual X server ------------------------------------------------
out=$root/build/screen-check
bin=$root/build/release/bin
tree=$out/tree
passed=0
failed=0
# Each line of the result also goes, with the seconds since the check began,
# into timing.log: where a slow check spends its time.
log() {
  echo "$*" >>"$out/result.log"
  echo "$SECONDS $*" >>"$out/timing.log"
}
pass() { passed=$((passed + 1)); log "ok   $1"; }
fail() {
  failed=$((failed + 1))
  log "FAIL $1${2:+: $2}"
  # A program that lives but left three commands in a row unanswered hangs:
  # every later check would wait out its bounds, so the check ends here.
  if [ -f "$out/unanswered" ] && [ "$(wc -l <"$out/unanswered")" -ge 3 ]; then
    failed=$((failed + 1))
    log "FAIL the program answers the check: three commands in a row unanswered; $(start_failure torvan.out)"
    finish
  fi
}
check() { if [ "$2" = "$3" ]; then pass "$1"; else fail "$1" "got \"$2\", expected \"$3\""; fi; }
finish() {
  { cat "$out/result.log"; echo "$passed passed, $failed failed"; } >"$out/result"
  exit 0
}

# Waits until a command succeeds, polling, for at most $1 seconds.
wait_for() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  while [ $SECONDS -lt $end ]; do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# What a command prints once it has stopped changing (a window the window
# manager is still placing): read until two reads 0.3 s apart agree, at most
# LIMIT seconds, and print the last read.
settled() {
  local limit=$1
  shift
  local end=$((SECONDS + limit)) last now
  last=$("$@")
  while [ $SECONDS -lt $end ]; do
    sleep 0.3
    now=$("$@")
    [ "$now" = "$last" ] && break
    last=$now
  done
  printf '%s\n' "$last"
}

# One command to the check module; prints its reply. The number of the last
# command lives in a file, as asks run in subshells too.
echo 0 >"$out/sequence"
ask() {
  local sequence
  sequence=$(( $(cat "$out/sequence") + 1 ))
  echo "$sequence" >"$out/sequence"
  rm -f "$out/reply.$sequence"
  echo "$sequence $*" >"$out/command.tmp"
  mv "$out/command.tmp" "$out/command"
  # A program that has ended answers nothing: no wait for it. One that lives
  # but leaves commands unanswered is counted (see fail).
  local end=$((SECONDS + 20))
  while [ ! -f "$out/reply.$sequence" ]; do
    if [ $SECONDS -ge $end ] || { [ -n "${torvan_pid:-}" ] && ! kill -0 "$torvan_pid" 2>/dev/null; }; then
      echo "(no reply)"
      [ -n "${torvan_pid:-}" ] && kill -0 "$torvan_pid" 2>/dev/null && echo x >>"$out/unanswered"
      return 1
    fi
    sleep 0.1
  done
  rm -f "$out/unanswered"
  cat "$out/reply.$sequence"
}
status_of() { ask status | sed -n "s/^$1=//p"; }
status_is() { [ "$(status_of "$1")" = "$2" ]; }
status_not() { [ "$(status_of "$1")" != "$2" ]; }
located() { local r; r=$(ask "$@"); [ "$r" != "none" ] && [ "$r" != "(no reply)" ]; }

# Clicks the middle of what the module locates ("locate ID" or "locatein DEF CHILD").
click_at() {
  local r x y w h
  r=$(ask "$@") || return 1
  [ "$r" = "none" ] && return 1
  read -r x y w h <<<"$r"
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
}

# Clicks what the module locates once it is on the screen, waiting for it
# at most $1 seconds.
click_when_shown() {
  local limit=$1
  shift
  wait_for "$limit" located "$@" && click_at "$@"
}
# Opens a menu of the main window's menu bar and chooses its entries in
# turn ("menu_pick M_Device M_ChooseDevice 01"), each once it is shown.
menu_pick() {
  local path=MainWindow.MenuBar.$1
  shift
  click_at locate "$path"
  for entry in "$@"; do
    path=$path.$entry
    click_when_shown 10 locate "$path" || return 1
  done
}

# A title as an extended regular expression that matches it literally.
title_pattern() { sed 's/[][\\.*^$()+?{}|]/\\&/g' <<<"$1"; }
# The X window of a title (matched whole, as a literal text).
window_named() { xdotool search --onlyvisible --name "^$(title_pattern "$1")\$" 2>/dev/null | tail -n 1; }
# The X window whose title starts with a text (the editor's title ends in
# the device it edits).
window_starting() { xdotool search --onlyvisible --name "^$(title_pattern "$1")" 2>/dev/null | tail -n 1; }
# Of the X windows of a title ($1), the one around a control of a window
# ("DEFINITION CHILD"): windows of one title are told apart by where the
# control lies.
window_around() {
  # The geometry's variables stay this function's (WINDOW and SCREEN too).
  # shellcheck disable=SC2034
  local title=$1 cx cy candidate found='' WINDOW X Y WIDTH HEIGHT SCREEN
  shift
  read -r cx cy _ _ <<<"$(ask locatein "$@")"
  for candidate in $(xdotool search --onlyvisible --name "^$(title_pattern "$title")\$" 2>/dev/null); do
    X=0 Y=0 WIDTH=0 HEIGHT=0
    eval "$(xdotool getwindowgeometry --shell "$candidate" 2>/dev/null)"
    if [ "${cx:-0}" -ge "$X" ] && [ "${cx:-0}" -lt $((X + WIDTH)) ] &&
      [ "${cy:-0}" -ge "$Y" ] && [ "${cy:-0}" -lt $((Y + HEIGHT)) ]; then
      found=$candidate
    fi
  done
  echo "$found"
}
capture() { import -window root "$out/$1"; }

# The program's boxes by their kind: x_InfoBox, x_ErrorBox, x_QuestionBox,
# x_WarningBox. Whether a box of one of the kinds named ($1, separated by
# spaces) is up, the first such kind in box_kind.
box_kind=
box_up() {
  local st kind
  st=$(ask status) || return 1
  for kind in $1; do
    if [ -n "$(sed -n "s/^$kind=//p" <<<"$st")" ]; then
      box_kind=$kind
      return 0
    fi
  done
  return 1
}
# The boxes of the kinds named (error, warning and information by default)
# that are up, from one look at the model: empty when none is.
boxes_up() {
  local st kind shown=
  st=$(ask status)
  [ $# -eq 0 ] && set -- x_ErrorBox x_WarningBox x_InfoBox
  for kind in "$@"; do shown=$shown$(sed -n "s/^$kind=//p" <<<"$st"); done
  echo "$shown"
}
# Waits at most $2 seconds for a box of the kinds $1; once one is up, lets
# it settle, captures the screen as $3 (where given) and puts its message in
# box_text (its kind in box_kind).
box_text=
await_box() {
  box_text=
  box_kind=
  wait_for "$2" box_up "$1" || return 1
  sleep 0.5
  [ -n "${3:-}" ] && capture "$3"
  box_text=$(ask text "$(status_of "$box_kind").Message")
  return 0
}
# Clicks button $2 of the box of kind $1 and waits at most 10 s for it to
# go. A box that stays (its button out of reach, the box cut short) is a
# failure, and is answered with Return, which takes its first button, so
# that the steps after it do not each wait for their bound behind it.
close_box() {
  local id title
  click_at locatein "$1" "$2"
  wait_for 10 status_is "$1" "" && return 0
  id=$(status_of "$1")
  ask walk >/dev/null
  title=$(grep -P "^\Q$id\E\t" "$out/walk.txt" | head -n 1 | sed -n 's/.*\ttext "\([^"]*\)".*/\1/p')
  fail "the box's $2 closes it" "$1 \"$title\" stays; answered with Return"
  xdotool windowactivate --sync "$(window_named "$title")" key Return 2>/dev/null
  wait_for 10 status_is "$1" ""
}
# Answers a box of kind $1 with its button $2 where one comes within $3
# seconds (a box a step may show, or not).
answer_box() { wait_for "$3" box_up "$1" && click_at locatein "$1" "$2"; }

# The width and height of what the module locates, as "WxH".
size_of() { local r x y w h; r=$(ask "$@") || return 1; read -r x y w h <<<"$r"; echo "${w:-0}x${h:-0}"; }
# Resizes an X window by a step and checks that a control of it grows with it.
grows_with() {
  local what=$1 window=$2 dw=$3 dh=$4 shot=$5
  shift 5
  local before w h want
  before=$(size_of "$@")
  capture "${shot}_before.png"
  eval "$(xdotool getwindowgeometry --shell "${window:-0}" 2>/dev/null)"
  xdotool windowsize --sync "${window:-0}" $((WIDTH + dw)) $((HEIGHT + dh)) 2>/dev/null
  IFS=x read -r w h <<<"$before"
  want="$((w + dw))x$((h + dh))"
  grown() { [ "$(size_of "$@")" = "$want" ]; }
  wait_for 10 grown "$@"
  sleep 0.3
  capture "${shot}_after.png"
  check "$what follows its window's resize" "$(size_of "$@")" "$want"
}
# Resizes an X window by a step and checks that a control of it moves and
# grows as its anchors say: "DX DY DW DH" is the change expected of the
# control's place and size.
lays_out() {
  local what=$1 window=$2 dw=$3 dh=$4 expected=$5 shot=$6
  shift 6
  local x y w h x2 y2 w2 h2 got
  # Room to grow on the screen, so the window manager need not move it,
  # below the main window's tool bar.
  xdotool windowmove --sync "${window:-0}" 20 200 2>/dev/null
  sleep 0.3
  read -r x y w h <<<"$(ask "$@")"
  capture "${shot}_before.png"
  eval "$(xdotool getwindowgeometry --shell "${window:-0}" 2>/dev/null)"
  xdotool windowsize --sync "${window:-0}" $((WIDTH + dw)) $((HEIGHT + dh)) 2>/dev/null
  moved() {
    read -r x2 y2 w2 h2 <<<"$(ask "$@")"
    got="$((${x2:-0} - ${x:-0})) $((${y2:-0} - ${y:-0})) $((${w2:-0} - ${w:-0})) $((${h2:-0} - ${h:-0}))"
    [ "$got" = "$expected" ]
  }
  wait_for 10 moved "$@"
  sleep 0.3
  capture "${shot}_after.png"
  check "$what follows its window's resize (moved, grown)" "$got" "$expected"
  xdotool windowsize --sync "${window:-0}" "$WIDTH" "$HEIGHT" 2>/dev/null
}

# Number of colours in a region (WxH+X+Y) of a capture.
colours() { convert "$out/$1" -crop "$2" +repage -format %k info:; }
pixel() { convert "$out/$1" -format "%[pixel:p{$2,$3}]" info:; }

# The window manager, up before the first window.
openbox >"$out/openbox.out" 2>&1 &
wm_pid=$!
wait_for 10 xdotool get_num_desktops >/dev/null 2>&1 || { fail "the window manager starts"; finish; }

# The virtual drive on a pseudo-terminal, which the program opens by a link
# of its own: a drive started again later answers behind the same name. Beside
# the run drives (addresses 1 and 2) a family-3 drive at address 3, so a scan
# finds a drive of each family whose windows the check opens.
drive_out=$out/drive.out
slave=$out/drive.tty
drive_args=(--link "$slave" --at 3 "$root/sim/fixtures/marlo_drive.tbl")
# Starts the virtual drive with the arguments given; its output (the
# slave's path first) goes to the file $1.
start_drive() {
  local output=$1
  shift
  "$bin/torvan_virtual_drive" "$@" >"$output" &
  drive_pid=$!
  wait_for 10 test -s "$output"
}
end_drive() { end_process "$drive_pid"; }
start_drive "$drive_out" "${drive_args[@]}" || { fail "the virtual drive starts"; finish; }

# The desktop's PDF reader for the help: a program of the check's own,
# registered as the default for PDF files in private XDG data and config
# folders (the registry store copied along). It records the file it was given
# and shows the file's first page in a window.
xdg=$out/xdg
mkdir -p "$xdg/data/applications" "$xdg/config/torvan"
store=${XDG_CONFIG_HOME:-$HOME/.config}/torvan/registry.ini
[ -f "$store" ] && cp "$store" "$xdg/config/torvan/"
# The PLC editor control is this build's, never one that another tree
# registered in the user's store (its layouts need not match this build's).
[ -f "$xdg/config/torvan/registry.ini" ] &&
  sed -i "s|=.*/libSindel\.so\(, [0-9]*\)\?\(\r\?\)$|=$bin/libSindel.so\1\2|" "$xdg/config/torvan/registry.ini"
cat >"$out/pdf-reader.sh" <<READER
#!/bin/sh
echo "\$1" >"$out/pdf-reader.args"
echo \$\$ >"$out/pdf-reader.pid"
pdftoppm -png -r 50 -f 1 -l 1 "\$1" "$out/help_page" && exec display -title "PDF reader" "$out/help_page-1.png"
READER
chmod +x "$out/pdf-reader.sh"
printf '[Desktop Entry]\nType=Application\nName=PDF reader\nExec=%s %%f\n' "$out/pdf-reader.sh" \
  >"$xdg/data/applications/check-pdf-reader.desktop"
printf '[Default Applications]\napplication/pdf=check-pdf-reader.desktop\n' >"$xdg/config/mimeapps.list"
export XDG_DATA_HOME=$xdg/data XDG_CONFIG_HOME=$xdg/config
unset XDG_CURRENT_DESKTOP

cd "$tree/bin" || finish
# Starts torvan with the check module; $1 names its output file.
start_torvan() {
  TORVAN_COMMAP="COM1=$slave" TORVAN_TESTTOOL="$bin/libtorvan_screencheck.so" \
    TORVAN_SCREENCHECK_DIR="$out" TORVAN_SCREENCHECK_FIXTURE="$root/app/shell/screencheck/screen_fixture.cgw" \
    "$bin/torvan" >"$out/$1" 2>&1 &
  torvan_pid=$!
}
start_torvan torvan.out
# Why a start failed: the program log's last words (a port in use, a file
# not found), then the last line of its output, which is often only the GUI
# library's remark about the environment.
start_failure() {
  local words
  words=$(grep -v '^[[:space:]]*$' "$tree/TMP/DataLogger.txt" 2>/dev/null | tail -n 3 | tr -d '\r' | tr '\t\n' '  ')
  echo "program log: ${words:-(empty)}; output: $(tail -n 1 "$out/$1" 2>/dev/null)"
}
# Ends a process and waits for it, at most 10 s for a polite end, then kills
# it: a drive stuck in a write to its line must not stop the check.
end_process() {
  kill -TERM "$1" 2>/dev/null
  wait_for 10 bash -c "! kill -0 $1 2>/dev/null" || kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
# Waits at most 30 s for torvan to end: its exit status in code, else
# "timeout".
await_torvan_end() {
  code=timeout
  if wait_for 30 bash -c "! kill -0 $torvan_pid 2>/dev/null"; then
    wait "$torvan_pid"
    code=$?
  fi
}
cleanup() {
  kill -TERM "$torvan_pid" 2>/dev/null
  kill -TERM "$drive_pid" 2>/dev/null
  kill -TERM "$wm_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

# --- the first run on the screen -------------------------------------------------
if ! wait_for 60 status_is startup 1; then
  fail "the start-up sequence runs" "$(start_failure torvan.out)"
  finish
fi
st=$(ask status)
first=$(sed -n 's/^first_show_ms=//p' <<<"$st")
started=$(sed -n 's/^startup_ms=//p' <<<"$st")
title=$(sed -n 's/^title=//p' <<<"$st")
IFS=, read -r mx my mw mh <<<"$(sed -n 's/^main_rect=//p' <<<"$st")"
delay=$(( ${started:-0} - ${first:-0} ))
if [ "$delay" -ge 2500 ] && [ "$delay" -lt 6000 ]; then pass "start-up 2500 ms after the first show ($delay ms)"
else fail "start-up 2500 ms after the first show" "$delay ms"; fi

capture main.png
n=$(colours main.png "${mw}x${mh}+${mx}+${my}")
if [ "${n:-1}" -gt 1 ]; then pass "the capture shows the main window ($n colours)"; else fail "the capture shows the main window" "one colour"; fi

main_window=$(window_named "$title")
check "the X server's title is the model's" "$(xdotool getwindowname "${main_window:-0}" 2>/dev/null)" "$title"
eval "$(xdotool getwindowgeometry --shell "${main_window:-0}" 2>/dev/null)"
check "the window's size is the model's" "${WIDTH:-0}x${HEIGHT:-0}" "${mw}x${mh}"
check "BusState on the screen" "$(ask text MainWindow.StateLine.BusState)" "RS232 : 115200 Baud"

# The drive's activation opens its family's setup window; it is moved aside
# and the parameter editor opened from its tool.
setup_shown() { [ -n "$(window_starting "Setup ")" ]; }
if wait_for 20 setup_shown; then pass "the drive's setup window opens"; else fail "the drive's setup window opens"; fi
xdotool windowmove --sync "$(window_starting "Setup ")" 700 560 2>/dev/null
sleep 0.5

# --- "Save to device" says that the drive stored its parameters ------------------------
setup_def=4_SetupMain
located locatein "$setup_def" BT_Save || setup_def=4_200_SetupMain
click_at locatein "$setup_def" BT_Save
if await_box x_InfoBox 10 save.png; then
  check "Save to device says it is done" "$box_text" "The parameters were saved in the device!"
  close_box x_InfoBox OK
else
  fail "Save to device says it is done" "no information box"
fi

# --- Help opens the user's guide in the desktop's PDF reader ---------------------------
rm -f "$out/pdf-reader.args"
menu_pick M_Help M_HelpContents
if wait_for 10 test -s "$out/pdf-reader.args"; then
  check "Help > Contents opens the user's guide" "$(cat "$out/pdf-reader.args")" "$tree/LANGUAGE/044/rk_help.pdf"
  check "the guide is a PDF" "$(head -c 5 "$tree/LANGUAGE/044/rk_help.pdf")" "%PDF-"
  reader_shown() { [ -n "$(window_named "PDF reader")" ]; }
  if wait_for 10 reader_shown; then pass "the PDF reader shows the guide"; else fail "the PDF reader shows the guide"; fi
  sleep 0.5
  capture help.png
  [ -s "$out/pdf-reader.pid" ] && kill -TERM "$(cat "$out/pdf-reader.pid")" 2>/dev/null
else
  fail "Help > Contents opens the user's guide" "the PDF reader was not started"
fi
click_at locate MainWindow.TB_Standard.TD_Edit

# The parameter editor opens over the main window's menu bar and the network
# list; the window manager moves it aside.
editor_shown() { [ -n "$(window_starting "Parameter editor")" ]; }
wait_for 20 editor_shown
xdotool windowmove --sync "$(window_starting "Parameter editor")" 480 560 2>/dev/null
sleep 0.5

ask walk >/dev/null
if grep -P "DeviceList\trow \d+\t" "$out/walk.txt" | grep -q "1"; then pass "the network list shows the drive at address 1"
else fail "the network list shows the drive at address 1" "$(grep -c DeviceList "$out/walk.txt") lines"; fi

# --- a double click opens the dialog of its row -----------------------------------
editor=$(window_starting "Parameter editor")
[ -n "$editor" ] && xdotool windowactivate --sync "$editor" 2>/dev/null
sleep 0.5
row=2
read -r rx ry rw rh <<<"$(ask locate "MainWindow.ParameterEditor.ParaList#$row")"
capture editor.png
if [ -n "${rh:-}" ]; then
  xdotool mousemove --sync $((rx + rw / 2)) $((ry + rh / 2)) click --repeat 2 --delay 80 1
fi
wait_for 10 status_not paraedit ""
ask walk >/dev/null
number=$(grep -P "ParaList\trow $row\t" "$out/walk.txt" | cut -f3 | cut -d'|' -f1)
check "a double click on a parameter row opens that row's dialog" "$(status_of paraedit)" "${number:-(no row)}"
if [ -n "$(status_of paraedit_title)" ]; then pass "the parameter dialog has a title"; else fail "the parameter dialog has a title"; fi
sleep 0.5
capture paraedit.png
click_at locatein ParaEdit Cancel
wait_for 10 status_is paraedit ""

# --- a right click opens the list's popup under the pointer --------------------------
popup_item=MainWindow.ParameterEditor.ParaPopup.SetGroup1
popup_closed() { ! located locate "$popup_item"; }
read -r rx ry rw rh <<<"$(ask locate "MainWindow.ParameterEditor.ParaList#3")"
if [ -n "${rh:-}" ]; then
  px=$((rx + rw / 2))
  py=$((ry + rh / 2))
  xdotool mousemove --sync "$px" "$py" click 3
  if wait_for 10 located locate "MainWindow.ParameterEditor.ParaPopup.DeleteFromUserGroup"; then
    pass "a right click on a parameter row opens the list's popup"
    read -r mx my _ _ <<<"$(ask locate "MainWindow.ParameterEditor.ParaPopup.DeleteFromUserGroup")"
    if [ "$mx" -ge "$px" ] && [ "$mx" -le $((px + 12)) ] && [ "$my" -ge "$py" ] && [ "$my" -le $((py + 12)) ]; then
      pass "the popup opens under the pointer"
    else
      fail "the popup opens under the pointer" "first item at $mx,$my, pointer at $px,$py"
    fi
    check "the right click opens no parameter dialog" "$(status_of paraedit)" ""
    sleep 0.3
    capture para_popup.png
    click_at locate "$popup_item"
    if wait_for 10 popup_closed; then
      pass "choosing a popup item closes the popup"
    else
      fail "choosing a popup item closes the popup"
    fi
  else
    fail "a right click on a parameter row opens the list's popup"
  fi
else
  fail "a right click on a parameter row opens the list's popup" "row 3 not on the screen"
fi

# --- the keyboard alone: Alt+X, P, arrows, Return, Tab to OK, Return ------------------
# The parameter editor comes up from the Extras menu with the keys alone; the
# arrows move its highlighted row, Return opens that row's dialog (one of
# it), Tab reaches its OK and Return presses it.
keyboard_job() {
  local editor start want number line highlighted tabs
  xdotool windowactivate --sync "$(window_named "$title")" 2>/dev/null
  sleep 0.3
  xdotool key --delay 150 alt+x p
  list_focused() { status_is focus "MainWindow.ParameterEditor.ParaList"; }
  if wait_for 10 list_focused; then pass "Alt+X, P gives the parameter list the keyboard"
  else fail "Alt+X, P gives the parameter list the keyboard" "focus on $(status_of focus)"; return; fi
  editor=$(window_starting "Parameter editor")
  start=$(status_of paralist_row)
  want=$(( ${start:-0} + 5 ))
  xdotool key --delay 120 Down Down Down Down Down
  row_reached() { status_is paralist_row "$want"; }
  wait_for 10 row_reached
  check "five arrows down select the fifth row below" "$(status_of paralist_row)" "$want"
  ask walk >/dev/null
  highlighted=$(grep -P "ParaList\thighlighted\t" "$out/walk.txt" | cut -f3)
  check "the highlighted row on the screen is the selected one" "$highlighted" "$want"
  number=$(status_of paralist_number)
  line=$(grep -P "ParaList\trow $want\t" "$out/walk.txt" | cut -f3 | cut -d'|' -f1-2)
  capture keys_editor.png
  xdotool key Return
  wait_for 10 status_not paraedit ""
  sleep 1
  check "Return opens the dialog of the highlighted row ($line)" "$(status_of paraedit)" "${number:-(no row)}"
  check "Return opens one dialog" "$(status_of paraedit_open)" "1"
  capture keys_paraedit.png
  ok_focused() { status_is focus "$(status_of focus | sed 's/\.[^.]*$//').OK"; }
  tabs=0
  until ok_focused || [ "$tabs" -ge 12 ]; do
    xdotool key Tab
    tabs=$((tabs + 1))
    sleep 0.2
  done
  if ok_focused; then pass "Tab reaches the dialog's OK ($tabs times)"
  else fail "Tab reaches the dialog's OK" "focus on $(status_of focus)"; fi
  capture keys_ok.png
  xdotool key Return
  if wait_for 10 status_is paraedit ""; then pass "Return on OK closes the dialog"
  else fail "Return on OK closes the dialog" "$(status_of paraedit_open) open"; fi
  sleep 0.5
  check "no box after OK" "$(boxes_up)" ""
  capture keys_closed.png
  [ -n "$editor" ] && xdotool windowactivate --sync "$editor" 2>/dev/null
  log "captures: $out/keys_editor.png $out/keys_paraedit.png $out/keys_ok.png $out/keys_closed.png"
}
keyboard_job

# --- the main window is restored and maximised by its title --------------------------
# The program maximises its main window; a double click on the title gives it
# its size back with the window manager, a second maximises it again, and the
# model follows both (it stays as the user left it).
restore_job() {
  local main start x y w h
  main=$(window_named "$title")
  [ -z "$main" ] && { fail "the main window to restore"; return; }
  xdotool windowactivate --sync "$main" 2>/dev/null
  start=$(settled 10 status_of main_rect)
  IFS=, read -r x y w h <<<"$start"
  xdotool mousemove --sync $((x + 300)) $((y > 8 ? y - 8 : 2)) click --repeat 2 --delay 80 1
  changed() { status_not main_rect "$start"; }
  if wait_for 10 changed; then pass "a double click on the title changes the main window's size ($start -> $(status_of main_rect))"
  else fail "a double click on the title changes the main window's size" "stays $start"; return; fi
  sleep 1
  local toggled
  toggled=$(settled 10 status_of main_rect)
  check "the main window keeps the size the title gave it" "$(status_of main_rect)" "$toggled"
  IFS=, read -r _ _ tw _ <<<"$toggled"
  if [ "${w:-0}" -ge 1200 ] || [ "${tw:-0}" -ge 1200 ]; then
    pass "one of the two sizes is the maximised one ($w, $tw)"
  else
    fail "one of the two sizes is the maximised one" "$w, $tw"
  fi
  capture main_title_once.png
  IFS=, read -r x y w h <<<"$toggled"
  xdotool mousemove --sync $((x + 300)) $((y > 8 ? y - 8 : 2)) click --repeat 2 --delay 80 1
  # The size, not the place: the window manager may put the frame it gives
  # back a pixel from where it was.
  rect_size() { cut -d, -f3,4 <<<"$1"; }
  back() { [ "$(rect_size "$(status_of main_rect)")" = "$(rect_size "$start")" ]; }
  if wait_for 10 back; then pass "a second double click gives the main window its first size back"
  else fail "a second double click gives the main window its first size back" "$(status_of main_rect), was $start"; fi
  sleep 1
  check "the main window stays so" "$(rect_size "$(status_of main_rect)")" "$(rect_size "$start")"
  capture main_title_twice.png
  log "captures: $out/main_title_once.png $out/main_title_twice.png"
}
restore_job

# --- a value typed and left with Tab is taken -------------------------------------------
# In the speed controller the stiffness typed and left with Tab recomputes the
# controller settings at once, as Return does; the focus goes on to the
# slider beside the field.
speed_tab_job() {
  local window scg before
  xdotool windowactivate --sync "$(window_starting "Setup ")" 2>/dev/null
  click_at locatein "$setup_def" SpeedCtrl
  speed_shown() { [ -n "$(window_named "Speed controller")" ] && located locatein 4_SpeedCtrlAdjust scdsc; }
  if ! wait_for 10 speed_shown; then fail "the speed controller opens"; return; fi
  window=$(window_named "Speed controller")
  xdotool windowmove --sync "$window" 300 300 2>/dev/null
  sleep 0.5
  ask walk >/dev/null
  scg=$(grep -P "(^|\.)4_SpeedCtrlAdjust\.SCG\t" "$out/walk.txt" | cut -f1 | head -n 1)
  before=$(ask text "$scg")
  click_at locatein 4_SpeedCtrlAdjust scdsc
  xdotool key --delay 50 ctrl+a
  xdotool type --delay 50 "40"
  xdotool key Tab
  computed() { [ "$(ask text "$scg")" != "$before" ]; }
  if wait_for 10 computed; then pass "the stiffness left with Tab is taken (speed gain $before -> $(ask text "$scg"))"
  else fail "the stiffness left with Tab is taken" "speed gain stays \"$before\""; fi
  check "Tab goes on to the slider beside the field" "$(status_of focus | sed 's/.*\.//')" "scdsc_slider"
  sleep 0.3
  capture speed_tab.png
  "$bin/torvan_wm_close" "$window"
  answer_box x_QuestionBox No 3
  gone() { [ -z "$(window_named "Speed controller")" ]; }
  wait_for 10 gone
  log "captures: $out/speed_tab.png"
}
speed_tab_job

# The PLC editor's toolbar at the editor window's size: all its nineteen tools
# whole inside the window, below its menu bar (called from the PLC block).
plc_toolbar_check() {
  local editor_id=$1 wx wy ww wh mx my mw mh tx ty tw th inside=0 cut=""
  read -r wx wy ww wh <<<"$(ask locate "$editor_id")"
  read -r mx my mw mh <<<"$(ask locate "$editor_id.MenuBar")"
  for id in $(seq 32768 32784) 32793 32794; do
    read -r tx ty tw th <<<"$(ask locate "$editor_id.ToolBar.Tool$id")"
    if [ -n "${th:-}" ] && [ "$tx" != "none" ] && [ $((tx + tw)) -le $((wx + ww)) ] && [ "$ty" -ge $((my + mh)) ]; then
      inside=$((inside + 1))
    else
      cut="$cut $id"
    fi
  done
  check "the PLC editor's toolbar shows its 19 tools whole below the menu${cut:+ (not:$cut)}" "$inside" "19"
}

# --- input reaches the model -----------------------------------------------------
ask fixture >/dev/null
wait_for 10 located locate ScreenFixture.Press || fail "the fixture window shows"
check "a Windows-1252 text reads right" "$(ask text ScreenFixture.Foreign)" "Buskapazität"
click_at locate ScreenFixture.Press
wait_for 10 status_is clicks 1
ask status >/dev/null  # one more round, so a second click would be counted
check "a click runs the button's callback once" "$(status_of clicks)" "1"

click_at locate ScreenFixture.HexEdit
beeps_before=$(status_of beeps)
# A number field keeps every key typed: its reader refuses a text that is
# not wholly a number when the value is taken, never by dropping a key.
xdotool type --delay 50 "1G2"
wait_for 10 status_is hex "1G2H"
check "typing 1G2 into the masked edit keeps every key" "$(status_of hex)" "1G2H"
check "the edit on the screen" "$(ask text ScreenFixture.HexEdit)" "1G2H"
check "no beep while typing" "$(( $(status_of beeps) - beeps_before ))" "0"

click_at locate MainWindow.MenuBar.M_Device
if wait_for 10 located locate MainWindow.MenuBar.M_Device.M_ChooseDevice; then
  click_at locate MainWindow.MenuBar.M_Device.M_ChooseDevice
  wait_for 10 located locate MainWindow.MenuBar.M_Device.M_ChooseDevice.01
  capture menu.png
  click_at locate MainWindow.MenuBar.M_Device.M_ChooseDevice.01
fi
wait_for 10 status_not chosen ""
check "choosing \"01\" runs its callback with address 1" "$(status_of chosen)" "1 "

# --- the panes of the View menu, inside the main window --------------------------
ask walk >/dev/null
IFS=, read -r wx wy ww wh <<<"$(status_of main_rect)"
panes=0
outside=0
while IFS=, read -r px py pw ph; do
  panes=$((panes + 1))
  if [ "$px" -lt "${wx:-0}" ] || [ "$py" -lt "${wy:-0}" ] || [ $((px + pw)) -gt $((${wx:-0} + ${ww:-0})) ] ||
    [ $((py + ph)) -gt $((${wy:-0} + ${wh:-0})) ]; then outside=$((outside + 1)); fi
done < <(grep -P "\tdockingframe\t" "$out/walk.txt" | sed 's/.*\tat \([0-9,-]*\)\t.*/\1/')
check "the View menu's panes are on the screen" "$panes" "$(status_of view_checked)"
check "the panes lie inside the main window" "$outside" "0"
if [ "$panes" -gt 0 ]; then pass "the View menu shows panes ($panes)"; else fail "the View menu shows panes"; fi
capture main_panes.png

# --- typing into the alias field leaves the menu bar to the mouse -----------------
click_at locatein NetList AD_Alias
xdotool type --delay 50 "Axis"
wait_for 10 status_is alias "Axis"
check "the alias field takes the typed text" "$(status_of alias)" "Axis"
click_at locate MainWindow.MenuBar.M_File
if wait_for 10 located locate MainWindow.MenuBar.M_File.M_OpenParaFile; then
  pass "after typing into the alias field the File menu opens by mouse"
else
  fail "after typing into the alias field the File menu opens by mouse"
fi
capture file_menu.png

# --- the open-parameter-file selector opens --------------------------------------
click_at locate MainWindow.MenuBar.M_File.M_OpenParaFile
file_dialog() { ask walk >/dev/null && grep -q "^filedialog" "$out/walk.txt"; }
wait_for 10 file_dialog
line=$(grep "^filedialog" "$out/walk.txt" | head -n 1)
check "the open-parameter-file selector is an open dialog" "$(cut -f2 <<<"$line")" "open"
check "its filter is *.??D" "$(cut -f3 <<<"$line")" "*.??D"
capture file_dialog.png
"$bin/torvan_wm_close" "$(window_named "$(cut -f4 <<<"$line")")"
closed() { ask walk >/dev/null && ! grep -q "^filedialog" "$out/walk.txt"; }
wait_for 10 closed || fail "the file dialog closes"

net_window=$(window_named "$(status_of netlist)")
if [ -n "$net_window" ]; then
  xdotool windowmove --sync "$net_window" 300 200
  wait_for 10 status_is netlist_pos "300,200"
fi
check "moving the network list moves the model's window" "$(status_of netlist_pos)" "300,200"

# --- a size given with the window manager reaches the model ------------------------
if [ -n "$net_window" ]; then
  xdotool windowsize --sync "$net_window" 640 480
  wait_for 10 status_is netlist_size "640,480"
fi
check "resizing the network list resizes the model's window" "$(status_of netlist_size)" "640,480"
capture netlist_resized.png

# Looks at the open windows of the definitions named, at their size, a larger
# and a smaller one: none may show a text cut at a widget's edge or widgets
# lying over each other. Their pictures go under windows/.
mkdir -p "$out/windows"
look_at() {
  local label=$1 n
  shift
  looked() { status_of open_windows | grep -qv '^\(starting\|running\)$'; }
  ask openwindows "$label" "$@" >/dev/null
  wait_for 60 looked
  n=$(grep -c "^$label:" "$out/window-findings.txt" 2>/dev/null)
  check "$* show no cut text and no widgets over each other ($(status_of open_windows))" "${n:-0}" "0"
  grep "^$label:" "$out/window-findings.txt" 2>/dev/null | head -n 20 >>"$out/result.log"
}

# --- the compare window opens from its tool and from the Tools menu -----------------
compare_title="Compare parameter sets"
compare_shown() { status_is compare "$compare_title" && [ -n "$(window_named "$compare_title")" ]; }
compare_closed() { status_is compare ""; }
click_at locate MainWindow.TB_Standard.CompareDeviceWithFile
if wait_for 10 compare_shown; then pass "the tool \"Compare device with file\" opens ParaCompare"
else fail "the tool \"Compare device with file\" opens ParaCompare" "$(status_of compare)"; fi
capture compare.png
"$bin/torvan_wm_close" "$(window_named "$compare_title")"
wait_for 10 compare_closed || fail "the compare window closes"
menu_pick M_Tools M_ParaCompare
if wait_for 10 compare_shown; then pass "Tools > Compare parameter sets opens ParaCompare"
else fail "Tools > Compare parameter sets opens ParaCompare" "$(status_of compare)"; fi
# The device against its default values: the report comes up in its text
# window, and both windows are looked at.
report_title="Parameter compare report"
report_shown() { [ -n "$(window_named "$report_title")" ]; }
click_at locatein ParaCompare Toggle2_DeviceDefault
click_at locatein ParaCompare OK
if wait_for 60 report_shown; then
  pass "comparing the device with its default values shows the report"
  sleep 1
  capture compare_report.png
  look_at compare ParaCompare CompareResult
  "$bin/torvan_wm_close" "$(window_named "$report_title")"
  report_closed() { ! report_shown; }
  wait_for 10 report_closed || fail "the compare report closes"
  sleep 0.5
else
  fail "comparing the device with its default values shows the report" "$(boxes_up x_ErrorBox x_InfoBox)"
fi
# A search of the windows while one is being destroyed can come back empty.
compare_window() { [ -n "$(window_named "$compare_title")" ]; }
wait_for 5 compare_window
"$bin/torvan_wm_close" "$(window_named "$compare_title")"
wait_for 10 compare_closed || fail "the compare window closes from the menu's run"

# --- the print wizard, page by page ------------------------------------------------------
# Its first page from the tool, then "Settings >" and "Next >" to its last;
# each page looked at, and Cancel ends it.
wizard_at() { located locatein "$1" Cancel; }
click_at locate MainWindow.TB_Standard.TD_PPrn
if wait_for 10 wizard_at PrintPara0; then
  sleep 0.5
  capture print_wizard_0.png
  look_at wizard0 PrintPara0
  click_at locatein PrintPara0 Assi
  for page in 1 2 3; do
    if ! wait_for 10 wizard_at "PrintPara$page"; then fail "the print wizard shows its page $page"; break; fi
    sleep 0.5
    capture "print_wizard_$page.png"
    look_at "wizard$page" "PrintPara$page"
    [ "$page" != 3 ] && click_at locatein "PrintPara$page" Next
  done
  click_at locatein PrintPara3 Cancel
  wizard_closed() { ! wizard_at PrintPara3; }
  wait_for 10 wizard_closed || fail "Cancel ends the print wizard"
else
  fail "the print tool opens the print wizard"
fi

# --- the bus monitor's maximum rate is one the line can carry -------------------------
# The run drive paces its pseudo-terminal at the port's rate, so the monitor's
# figure is a real line's: a read is at least 17 characters of 10 bits (a
# request of EOT, address, code and ENQ; an answer of STX, code, value, ETX
# and BCC), so the check's 115200 baud carries at most 115200 / 10 / 17 = 677
# of them a second (9600 baud 56).
bus_monitor_check() {
  local max_tel baud=115200
  local limit=$((baud / 10 / 17))
  menu_pick M_Tools MK_Bdiag
  monitor_shown() { located locatein BusMonitor MaxTel; }
  if ! wait_for 10 monitor_shown; then
    fail "Tools > Bus monitor opens the bus monitor"
    return
  fi
  measured() { max_tel=$(ask text "$(status_of busmonitor).MaxTel"); [ -n "$max_tel" ] && [ "$max_tel" != "(no reply)" ] && [ "$max_tel" != "none" ]; }
  if wait_for 20 measured; then
    capture bus_monitor.png
    if awk -v v="$max_tel" -v l="$limit" 'BEGIN { exit !(v + 0 > 0 && v + 0 <= l) }'; then
      pass "the bus monitor's Maximum/s is one $baud baud can carry ($max_tel, at most $limit)"
    else fail "the bus monitor's Maximum/s is one $baud baud can carry" "$max_tel, at most $limit"; fi
  else
    fail "the bus monitor shows its Maximum/s" "$max_tel"
  fi
  click_at locatein BusMonitor Exit
  monitor_closed() { ! located locatein BusMonitor MaxTel; }
  wait_for 10 monitor_closed || fail "the bus monitor closes"
}
bus_monitor_check

# --- a maximised main window has the client area the window manager gives ------------
# The window manager's title and frame take their part of the screen; the
# model's size is the client area, so the state line at its foot is whole.
maximised_main_check() {
  local X=0 Y=0 WIDTH=0 HEIGHT=0 mx my mw mh sx sy sw sh screen_w
  screen_w=$(xdotool getdisplaygeometry | cut -d' ' -f1)
  eval "$(xdotool getwindowgeometry --shell "${main_window:-0}" 2>/dev/null)"
  if [ "$WIDTH" = 0 ] || [ "$Y" -lt 12 ]; then
    fail "the main window's title bar is on the screen" "$X $Y $WIDTH $HEIGHT"
    return
  fi
  # A double click on the title bar maximises (openbox's binding), where the
  # window is not maximised already; it is given its size back afterwards.
  local toggled=0
  maximised() { [ "$(status_of main_rect | cut -d, -f3)" = "$screen_w" ]; }
  if ! maximised; then
    toggled=1
    # Raised first, and the title taken where the restore job takes it (above
    # the model's rectangle, the window found again by its title): a window
    # of an earlier step may lie over the title's middle.
    local main rx ry
    main=$(window_named "$(status_of title)")
    xdotool windowactivate --sync "${main:-$main_window}" 2>/dev/null
    sleep 0.3
    IFS=, read -r rx ry _ _ <<<"$(status_of main_rect)"
    xdotool mousemove --sync $((${rx:-$X} + 300)) $((${ry:-$Y} > 8 ? ${ry:-$Y} - 8 : 2)) click --repeat 2 --delay 80 1
    if ! wait_for 10 maximised; then
      capture main_not_maximised.png
      fail "a double click on the title maximises the main window" \
        "$(status_of main_rect); under the pointer $(xdotool getmouselocation 2>/dev/null)"
      return
    fi
    sleep 1
  fi
  eval "$(xdotool getwindowgeometry --shell "${main_window:-0}" 2>/dev/null)"
  IFS=, read -r mx my mw mh <<<"$(status_of main_rect)"
  capture main_maximised.png
  # A menu row above the client area makes the window higher than the model.
  if [ "${mw:-0}" = "$WIDTH" ] && [ "${mh:-0}" -le "$HEIGHT" ] && [ "${mh:-0}" -gt $((HEIGHT - 40)) ]; then
    pass "the maximised main window's model size is its client area (${mw}x${mh} in ${WIDTH}x${HEIGHT})"
  else fail "the maximised main window's model size is its client area" "${mw}x${mh} in ${WIDTH}x${HEIGHT}"; fi
  read -r sx sy sw sh <<<"$(ask locate MainWindow.StateLine)"
  if [ -n "${sh:-}" ] && [ $((sy + sh)) -le $((Y + HEIGHT)) ] && [ "$sy" -ge "$Y" ]; then
    pass "the maximised main window's state line lies inside its client area"
  else fail "the maximised main window's state line lies inside its client area" "$sx $sy ${sw:-} ${sh:-} in $X $Y $WIDTH $HEIGHT"; fi
  [ "$toggled" = 1 ] || return
  xdotool windowactivate --sync "${main:-$main_window}" 2>/dev/null
  sleep 0.3
  IFS=, read -r rx ry _ _ <<<"$(status_of main_rect)"
  xdotool mousemove --sync $((${rx:-$X} + 300)) $((${ry:-$Y} > 8 ? ${ry:-$Y} - 8 : 2)) click --repeat 2 --delay 80 1
  restored() { ! maximised; }
  wait_for 10 restored || fail "a double click on the title restores the main window"
}
maximised_main_check

# --- a popup item of the parameter tree is chosen ------------------------------------
# The partial parameter base of a motor data set; a right click on the file's
# node opens its popup, and "Save as ..." asks for the new file.
motor_set=$tree/DRIVEDAT/Servo/SM_7Nm_3000rpm.00D
part_title="Partial parameter base [$motor_set]"
menu_pick M_Tools MF_Part
if wait_for 10 file_dialog; then
  sleep 0.5
  xdotool type --delay 20 "$motor_set"
  xdotool key Return
fi
part_shown() { [ -n "$(window_named "$part_title")" ]; }
if wait_for 10 part_shown; then
  read -r tx ty tw th <<<"$(ask locatein ChooseUsedPara UsedPara)"
  xdotool mousemove --sync $((tx + 50)) $((ty + 10)) click 3
  wait_for 10 located locate MainWindow.TP_File.SaveAs
  capture tree_popup.png
  click_at locate MainWindow.TP_File.SaveAs
  save_dialog() { ask walk >/dev/null && grep -q "^filedialog"$'\t'"save" "$out/walk.txt"; }
  if wait_for 10 save_dialog; then pass "the parameter tree's popup item \"Save as ...\" asks for the file"
  else fail "the parameter tree's popup item \"Save as ...\" asks for the file"; fi
  line=$(grep "^filedialog" "$out/walk.txt" | head -n 1)
  "$bin/torvan_wm_close" "$(window_named "$(cut -f4 <<<"$line")")"
  wait_for 10 closed || fail "the save dialog closes"
  "$bin/torvan_wm_close" "$(window_named "$part_title")"
else
  fail "the partial parameter base opens on a motor data set"
fi

# --- a resized window's client control follows ------------------------------------
editor=$(window_starting "Parameter editor")
if [ -n "$editor" ]; then
  xdotool windowactivate --sync "$editor" 2>/dev/null
  grows_with "the parameter editor's list" "$editor" 160 120 editor_resize locate MainWindow.ParameterEditor.ParaList
else
  fail "the parameter editor is open for its resize"
fi

# --- boxes and print dialog --------------------------------------------------------
ask question >/dev/null
wait_for 10 box_up x_QuestionBox
box=$(window_named Question)
"$bin/torvan_wm_close" "${box:-0}"
wait_for 10 status_is question false
check "a question box closed by the window manager answers no" "$(status_of question)" "false"

ask question >/dev/null
wait_for 10 box_up x_QuestionBox
wait_for 10 located locatein x_QuestionBox Icon
capture box.png
read -r ix iy iw ih <<<"$(ask locatein x_QuestionBox Icon)"
convert "$out/box.png" -crop "${iw}x${ih}+${ix}+${iy}" +repage "$out/box_icon.png"
differing=$(compare -metric AE "$out/box_icon.png" "$root/ui/bin/pictures/mb_question.png" null: 2>&1)
check "the box shows the mb_question image" "$differing" "0"
click_at locatein x_QuestionBox Yes
wait_for 10 status_is question true
check "Yes answers the question box" "$(status_of question)" "true"

# A box that comes up while an activity window is on the screen takes the
# click on its second button.
ask activitybox >/dev/null
wait_for 10 box_up x_QuestionBox
wait_for 10 located locatein x_QuestionBox No
if [ -n "$(status_of AnimatedStateMessage)$(status_of NonAnimatedStateMessage)" ]; then
  pass "the activity window is up under the box"
else
  fail "the activity window is up under the box"
fi
sleep 0.3
capture activity_box.png
click_at locatein x_QuestionBox No
wait_for 10 status_is activitybox false
check "No answers the box under an activity window" "$(status_of activitybox)" "false"

userdata=$tree/userdata
before=$(ls "$userdata"/*.pdf 2>/dev/null | wc -l)
ask print >/dev/null
click_when_shown 10 locate PrintOK
wait_for 20 status_not print open
check "OK in the print dialog prints" "$(status_of print)" "printed"
after=$(ls "$userdata"/*.pdf 2>/dev/null | wc -l)
check "one PDF in the user data folder" "$((after - before))" "1"
newest=$(ls -t "$userdata"/*.pdf 2>/dev/null | head -n 1)
if [ -n "$newest" ] && pdfinfo "$newest" >/dev/null 2>&1; then pass "pdfinfo opens the PDF"; else fail "pdfinfo opens the PDF"; fi
ask print >/dev/null
wait_for 10 located locate PrintOK
"$bin/torvan_wm_close" "$(window_named Print)"
wait_for 10 status_not print open
check "a print dialog closed by the window manager prints nothing" "$(status_of print)" "cancelled"
check "no further PDF" "$(ls "$userdata"/*.pdf 2>/dev/null | wc -l)" "$after"

# --- the model is the truth --------------------------------------------------------------
ask timerbox >/dev/null
wait_for 10 box_up x_InfoBox
# The label read anew on every look.
label_after() { [ "$(ask text ScreenFixture.TimerLabel)" = "after" ]; }
wait_for 10 label_after
check "a timer's label change shows while a box is open" \
  "$(ask text ScreenFixture.TimerLabel) $(status_of timerbox)" "after open"
click_at locatein x_InfoBox OK
wait_for 10 status_is timerbox closed

red_line() {
  local r x y w h
  r=$(ask locate ScreenFixture.Plot)
  read -r x y w h <<<"$r"
  capture "$1"
  local all=1
  for px in 20 $((w / 2)) $((w - 20)); do
    case "$(pixel "$1" $((x + px)) $((y + 20)))" in srgb\(255,0,0\)|red) ;; *) all=0 ;; esac
  done
  [ "$all" = 1 ]
}
sleep 0.5
if red_line plot.png; then pass "the drawing shows its red line"; else fail "the drawing shows its red line"; fi
ask resize 520 420 >/dev/null
sleep 0.5
if wait_for 10 red_line plot_resized.png; then pass "the red line after a resize"; else fail "the red line after a resize"; fi

# A picture larger than its drawing scrolls: the print preview's page.
ask picture 1000 800 >/dev/null
if wait_for 10 located locate "ScreenFixture.Plot#vertical"; then pass "a picture larger than the drawing has scroll bars"
else fail "a picture larger than the drawing has scroll bars"; fi
read -r bx by bw bh <<<"$(ask locate "ScreenFixture.Plot#vertical")"
if [ -n "${bh:-}" ]; then xdotool mousemove --sync $((bx + bw / 2)) $((by + bh - 40)) click 1; fi
wait_for 10 status_not plot_scroll "0,0"
IFS=, read -r sx sy <<<"$(status_of plot_scroll)"
if [ "${sx:-1}" = 0 ] && [ "${sy:-0}" -gt 0 ]; then pass "a click on the scroll bar scrolls the model's picture down ($sy)"
else fail "a click on the scroll bar scrolls the model's picture down" "$sx,$sy"; fi
sleep 0.5
if red_line plot_scrolled.png; then fail "the picture shows from the scroll position on" "the red line stayed"
else pass "the picture shows from the scroll position on"; fi
ask picture 0 0 >/dev/null
bars_gone() { ! located locate "ScreenFixture.Plot#vertical"; }
if wait_for 10 bars_gone; then pass "a picture of the drawing's size has no scroll bars"
else fail "a picture of the drawing's size has no scroll bars"; fi
sleep 0.5
if wait_for 10 red_line plot_unscrolled.png; then pass "the red line when the picture fits again"; else fail "the red line when the picture fits again"; fi

differences=$(ask walk | sed -n 's/^differences=//p')
check "the walk finds the screen as the model" "$differences" "0"
[ "$differences" = "0" ] || grep "^DIFF" "$out/walk.txt" | head -n 10 >>"$out/result.log"
check "the default font" "$(sed -n 's/^default font: \(.*\) [0-9]*$/\1/p' "$out/walk.txt")" "DejaVu Sans"
check "the Arial,12 label" "$(grep -P '(^|\.)ScreenFixture\.ArialLabel\t' "$out/walk.txt" | sed 's/.*\tfont //')" "DejaVu Sans 12"

# --- a pane floats and docks again ----------------------------------------------
# Its caption's button floats it; a double click on the caption of the
# floating pane docks it, and so does dragging it by its caption onto the
# main window.
ask walk >/dev/null
pane_line=$(grep -P "\tdockingframe\t" "$out/walk.txt" | head -n 1)
pane_id=$(cut -f1 <<<"$pane_line")
pane_caption=$(cut -f3 <<<"$pane_line" | sed 's/^text "\(.*\)"$/\1/')
pane_at() { ask walk >/dev/null; grep -P "^\Q$pane_id\E\t" "$out/walk.txt" | sed 's/.*\tat \([0-9,-]*\)\t.*/\1/'; }
pane_floats() { [ -n "$(window_named "$pane_caption")" ]; }
pane_docked() {
  local px py pw ph
  IFS=, read -r px py pw ph <<<"$(pane_at)"
  ! pane_floats && [ "${px:-0}" -ge "${wx:-0}" ] && [ "${py:-0}" -ge "${wy:-0}" ] &&
    [ $((${px:-0} + ${pw:-0})) -le $((${wx:-0} + ${ww:-0})) ]
}
if [ -n "$pane_id" ] && [ -n "$pane_caption" ]; then
  IFS=, read -r px py pw ph <<<"$(pane_at)"
  xdotool mousemove --sync $((px + pw - 27)) $((py + 9)) click 1
  if wait_for 10 pane_floats; then pass "the caption's button floats the pane \"$pane_caption\""
  else fail "the caption's button floats the pane \"$pane_caption\""; fi
  IFS=, read -r px py pw ph <<<"$(settled 10 pane_at)"
  capture pane_floating.png
  if [ "${py:-0}" -ge $((${wy:-0} + 40)) ] || [ $((${px:-0} + ${pw:-0})) -le "${wx:-0}" ]; then
    pass "the floating pane leaves the main window's menu bar free"
  else fail "the floating pane leaves the main window's menu bar free" "at $px,$py"; fi
  xdotool mousemove --sync $((px + 20)) $((py + 9)) click --repeat 2 --delay 80 1
  if wait_for 10 pane_docked; then pass "a double click on the floating pane's caption docks it"
  else fail "a double click on the floating pane's caption docks it" "$(pane_at)"; fi
  sleep 0.5
  capture pane_docked.png
  IFS=, read -r px py pw ph <<<"$(pane_at)"
  xdotool mousemove --sync $((px + pw - 27)) $((py + 9)) click 1
  wait_for 10 pane_floats
  IFS=, read -r px py pw ph <<<"$(settled 10 pane_at)"
  xdotool mousemove --sync $((px + 20)) $((py + 9)) mousedown 1
  xdotool mousemove --sync $((px + 60)) $((py + 40))
  xdotool mousemove --sync $((wx + ww / 2)) $((wy + wh / 2))
  xdotool mouseup 1
  if wait_for 10 pane_docked; then pass "dragging the floating pane onto the main window docks it"
  else fail "dragging the floating pane onto the main window docks it" "$(pane_at)"; fi
  sleep 0.5
  capture pane_dragged.png
  # View hides the pane and shows it again where it was.
  before=$(pane_at)
  toggle="Ti${pane_id##*.}"
  menu_pick View "$toggle"
  pane_gone() { ask walk >/dev/null; ! grep -qP "^\Q$pane_id\E\t" "$out/walk.txt"; }
  if wait_for 10 pane_gone; then pass "View hides the pane"; else fail "View hides the pane" "$(pane_at)"; fi
  menu_pick View "$toggle"
  pane_back() { [ "$(pane_at)" = "$before" ]; }
  if wait_for 10 pane_back; then pass "View shows the pane again where it was"
  else fail "View shows the pane again where it was" "at $(pane_at), was $before"; fi
else
  fail "a pane to float" "$pane_line"
fi

# --- exit through the window manager ---------------------------------------------------------
"$bin/torvan_wm_close" "$main_window"
wait_for 10 status_is exit_visible 1
sleep 0.5
capture exit.png
check "a close request shows ExitTorvel" "$(status_of exit_visible)" "1"
"$bin/torvan_wm_close" "$(window_named "$(status_of exit_title)")"
wait_for 10 status_is exit_visible 0
if kill -0 "$torvan_pid" 2>/dev/null && status_is main_visible 1; then pass "closing ExitTorvel cancels"; else fail "closing ExitTorvel cancels"; fi
"$bin/torvan_wm_close" "$main_window"
wait_for 10 status_is exit_visible 1
click_at locatein ExitTorvel Button
await_torvan_end
check "the Exit button ends torvan" "$code" "0"
if grep -q "^\[Pos_NetList\]" "$tree/bin/Torvan.ini" && grep -A3 "^\[Pos_NetList\]" "$tree/bin/Torvan.ini" | grep -q "300.*200"; then
  pass "Torvan.ini keeps the network list's position"
else
  fail "Torvan.ini keeps the network list's position" "$(grep -A3 "Pos_NetList" "$tree/bin/Torvan.ini" | tr '\n' ' ')"
fi
dim=$(tr -d '\r' <"$tree/bin/Torvan.ini" | sed -n '/^\[Pos_NetList\]/,/^\[/s/^Dim=//p')
check "Torvan.ini keeps the network list's size" "$dim" "640,480"

# --- the next start shows the network list at the size the user left -------------------
# It also scans the line for both run drives, takes the internal plot window for
# recordings and an editor for positioning programs that keeps what it is given.
sed -i 's/^DeviceScanner=SearchDevice\(\r\?\)$/DeviceScanner=ScanNet\1/' "$tree/bin/Torvan.ini"
sed -i 's/^\[Options\]\(\r\?\)$/[Options]\1\nPlotTool=intern\1/' "$tree/bin/Torvan.ini"
cat >"$out/posprog-editor.sh" <<EDITOR
#!/bin/sh
cp "\$1" "$out/posprog.prg"
EDITOR
chmod +x "$out/posprog-editor.sh"
printf '[Externals]\nPosProgEditor=%s\n' "$out/posprog-editor.sh" >>"$tree/bin/Torvan.ini"
rm -f "$out/command"
start_torvan torvan2.out
if wait_for 60 status_is startup 1 && wait_for 20 status_not netlist ""; then
  wait_for 10 status_is netlist_size "640,480"
  check "after a restart the model's network list is 640,480" "$(status_of netlist_size)" "640,480"
  net_window=$(window_named "$(status_of netlist)")
  unset WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "${net_window:-0}" 2>/dev/null)"
  check "after a restart the network list is 640x480 on the screen" "${WIDTH:-0}x${HEIGHT:-0}" "640x480"
  capture restart.png
else
  fail "the second start shows the network list" "$(start_failure torvan2.out)"
fi

# --- the run drives: two on the line, manual control, programs, a recording -----------
ask walk >/dev/null
drives=$(grep -cP "DeviceList\trow \d+\t" "$out/walk.txt")
check "the network list shows three drives" "$drives" "3"
if grep -P "DeviceList\trow \d+\t" "$out/walk.txt" | grep -q "Pesco5120"; then pass "the second drive is the family-5 drive"
else fail "the second drive is the family-5 drive"; fi
grep -P "DeviceList\trow \d+\t" "$out/walk.txt" >>"$out/result.log"

# The docked state pane's state text.
pane_state() { ask walk >/dev/null; grep -P "\.Ruvex_State\.state\t" "$out/walk.txt" | sed -n 's/.*\ttext "\([^"]*\)".*/\1/p' | head -n 1; }
pane_says() { [ "$(pane_state)" = "$1" ]; }
# Manual control: the drive enables, follows the reference, stops, and the window
# closes without waiting for the restore.
click_at locate MainWindow.TB_Standard.TD_Ctrl
# The risk note comes first.
click_when_shown 10 locatein RiskNote_ManualMode Continue
if wait_for 20 status_is control_open 1; then pass "manual control opens"; else fail "manual control opens"; fi
control=$(window_named "Manual control")
[ -n "$control" ] && xdotool windowmove --sync "$control" 20 660 2>/dev/null
sleep 0.5
wait_for 10 status_is control_keys 1000
check "manual control offers Start" "$(status_of control_keys)" "1000"
click_at locatein DeviceControl RefVal
xdotool key --delay 50 ctrl+a
xdotool type --delay 50 "1000"
xdotool key Return
# The oscilloscope records the speed reference and the speed around the start.
click_at locate MainWindow.TB_Standard.TD_Scope
wait_for 20 status_is scope_open 1 || fail "the oscilloscope opens"
scope=$(window_named "Oscilloscope")
[ -n "$scope" ] && xdotool windowmove --sync "$scope" 600 20 2>/dev/null
sleep 1
# It opens with the drive's recorder settings in its fields and the live
# values as numbers.
scope_filled() { status_of scope_fields | awk -F'|' '{ exit !($1 != "" && $2 != "" && $3 != "" && $4 != "" && $5 != "") }'; }
if wait_for 5 scope_filled; then pass "the oscilloscope shows the recorder's settings ($(status_of scope_fields))"
else fail "the oscilloscope shows the recorder's settings" "$(status_of scope_fields)"; fi
capture scope.png
rm -f "$tree/TMP/Scope.DAT"
# The drive is started first and recorded while it runs at the reference:
# the virtual drive runs on the real clock, and on a loaded machine a start
# clicked after Record could land after the 2 s of the recording.
click_at locatein DeviceControl Start
# A turning drive reports "Running" (state 4), where its key table offers
# Stop, Reverse and Halt.
if wait_for 10 status_is control_keys 0111; then pass "the drive runs: Stop, Reverse and Halt offered"
else fail "the drive runs: Stop, Reverse and Halt offered" "$(status_of control_keys)"; fi
shows_running() { ask walk >/dev/null; grep -P "DeviceList\trow \d+\t" "$out/walk.txt" | grep -q "Running"; }
if wait_for 10 shows_running; then
  pass "the network list says the turning drive is running"
else
  fail "the network list says the turning drive is running" "$(grep -P "DeviceList\trow \d+\t" "$out/walk.txt" | head -n 1)"
fi
if wait_for 10 pane_says "Running"; then pass "the state pane says the turning drive is running"
else fail "the state pane says the turning drive is running" "$(pane_state)"; fi
capture control_running.png
act_near() { awk -v a="$(status_of control_act)" -v r="$1" 'BEGIN { exit !(a > r - 20 && a < r + 20) }'; }
if wait_for 10 act_near 1000; then pass "the actual speed follows the reference"
else fail "the actual speed follows the reference" "$(status_of control_act)"; fi
click_at locatein DigitalScope BT_AutoScope
plot_shown() { status_not plot ""; }
if wait_for 60 plot_shown; then pass "one recording opens the plot window"; else fail "one recording opens the plot window"; fi
sleep 1
capture scope_plot.png
plot_title=$(status_of plot)
if [ -n "$plot_title" ]; then
  grows_with "the plot's drawing" "$(window_named "$plot_title")" 200 150 plot_resize locatein PlotTool PlotDrawing
fi
# The plot's zoom and grid dialogs open over it and close with what the user
# chose; the plot window takes input again afterwards.
if [ -n "$plot_title" ]; then
  xdotool windowraise "$(window_named "$plot_title")" 2>/dev/null
  sleep 0.3
  click_at locatein PlotTool PWZoom
  zoom_shown() { [ -n "$(window_named "Zoom")" ] && located locatein Zoom PWZxMin; }
  if wait_for 10 zoom_shown; then pass "the plot's zoom dialog opens"; else fail "the plot's zoom dialog opens"; fi
  sleep 0.5
  capture plot_zoom.png
  click_at locatein Zoom "&Ok"
  zoom_gone() { [ -z "$(window_named "Zoom")" ]; }
  if wait_for 10 zoom_gone; then pass "the zoom dialog closes on OK"; else fail "the zoom dialog closes on OK"; fi
  click_at locatein PlotTool PWGrid
  grid_shown() { located locatein PWGridSize PWGridSizeX; }
  if wait_for 10 grid_shown; then pass "the plot's grid dialog opens"; else fail "the plot's grid dialog opens"; fi
  sleep 0.5
  capture plot_grid.png
  click_at locatein PWGridSize PWGridSizeX
  xdotool key --delay 50 ctrl+a
  xdotool type --delay 50 "5"
  click_at locatein PWGridSize PWGridOK
  grid_gone() { ! located locatein PWGridSize PWGridSizeX; }
  if wait_for 10 grid_gone; then pass "the grid dialog closes on OK"; else fail "the grid dialog closes on OK"; fi
  sleep 0.5
  capture plot_grid_applied.png
  check "the plot shows no box after its dialogs" "$(boxes_up)" ""
fi
# The plot printed as a PDF file: its header names the recording's file as
# this system does, in its real folder with forward slashes.
if [ -n "$plot_title" ]; then
  plot_pdfs_before=$(ls "$tree/userdata"/*.pdf 2>/dev/null | wc -l)
  xdotool windowraise "$(window_named "$plot_title")" 2>/dev/null
  sleep 0.3
  click_at locatein PlotTool PWPrint
  click_when_shown 10 locatein Print PDTake
  click_when_shown 10 locate PrintOK
  plot_printed() { [ "$(ls "$tree/userdata"/*.pdf 2>/dev/null | wc -l)" -gt "$plot_pdfs_before" ]; }
  if wait_for 20 plot_printed; then
    plot_pdf=$(ls -t "$tree/userdata"/*.pdf | head -n 1)
    pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$plot_pdf" "$out/plot_print" 2>/dev/null
    plot_header=$(pdftotext -layout "$plot_pdf" - 2>/dev/null | grep -o "File: [^ ]*" | head -n 1)
    plot_path=${plot_header#File: }
    log "the plot's header: $plot_header"
    if [[ "$plot_path" == /* && "$plot_path" != *\\* && -f "$plot_path" ]]; then
      pass "the plot's header names its file in this system's form"
    else
      fail "the plot's header names its file in this system's form" "$plot_header"
    fi
  else
    fail "the plot prints as a PDF file"
  fi
fi
if [ -s "$tree/TMP/Scope.DAT" ] &&
  tr -d '\r' <"$tree/TMP/Scope.DAT" | awk -F'\t' 'NF >= 3 { v = $3 + 0; if (min == "" || v < min) min = v; if (max == "" || v > max) max = v }
    END { exit !(min > 950 && max < 1050) }'; then
  pass "the recording holds the running speed"
else
  fail "the recording holds the running speed" "$(head -c 300 "$tree/TMP/Scope.DAT" 2>/dev/null | tr '\t\r\n' '  |')"
fi
# The variable chooser's Cancel, with the plot window open, closes the
# chooser alone, on its first click: the oscilloscope, the plot and the
# program stay.
scope=$(window_named "Oscilloscope")
[ -n "$scope" ] && xdotool windowactivate --sync "$scope" 2>/dev/null
click_at locatein DigitalScope ChVal0
chooser_shown() { located locatein ChooseScopeEntry Cancel; }
if wait_for 10 chooser_shown; then
  sleep 0.5
  capture chooser.png
  click_at locatein ChooseScopeEntry Cancel
  chooser_gone() { ! located locatein ChooseScopeEntry Cancel; }
  if wait_for 5 chooser_gone; then pass "the variable chooser's Cancel closes it on the first click"
  else fail "the variable chooser's Cancel closes it on the first click"; fi
  sleep 1
  capture chooser_cancelled.png
  check "after the chooser's Cancel the oscilloscope and the plot stay open" \
    "$(status_of scope_open) $([ -n "$(status_of plot)" ] && echo plot)" "1 plot"
  if kill -0 "$torvan_pid" 2>/dev/null && status_is main_visible 1; then pass "the program runs on after the chooser's Cancel"
  else fail "the program runs on after the chooser's Cancel"; fi
else
  fail "the oscilloscope's channel button opens the variable chooser"
fi
log "captures of the variable chooser: $out/chooser.png $out/chooser_cancelled.png"
[ -n "$(window_named "Oscilloscope")" ] && "$bin/torvan_wm_close" "$(window_named "Oscilloscope")"
scope_gone() { status_is scope_open 0; }
wait_for 10 scope_gone
sleep 1
check "closing the oscilloscope shows no box" "$(boxes_up)" ""
plot=$(status_of plot)
[ -n "$plot" ] && "$bin/torvan_wm_close" "$(window_named "$plot")"
click_at locatein DeviceControl Stop
if wait_for 10 act_near 0; then pass "Stop brings the speed to 0"; else fail "Stop brings the speed to 0" "$(status_of control_act)"; fi
wait_for 10 status_is control_keys 1000
capture control_stopped.png
"$bin/torvan_wm_close" "$(window_named "Manual control")"
# The drive stands switched off: closing says nothing of a drive "still
# enabled".
closed_control() { status_is control_open 0; }
if wait_for 10 closed_control; then pass "manual control closes"; else fail "manual control closes"; fi
check "closing manual control after Stop says nothing" "$(status_of x_InfoBox)" ""
# The restore's handshake takes a second or two; a drive that never answered
# it would show its time-out box after ten.
sleep 4
check "no time-out box after manual control" "$(boxes_up)" ""

# --- manual positioning: jog with the mouse held, a positioning run, Close ----------------
# Hand mode takes the drive's values without a box; the drive is switched
# on, jogs while the mouse holds "Jog +" (the key's press and release reach
# the window), runs a positioning to its way, and Close leaves it switched
# off.
drive_state() { awk -v v="$(ask read 403)" 'BEGIN { if (v == "none") print "none"; else printf "%d\n", int(v / 4096) % 16 }'; }
drive_state_is() { [ "$(drive_state)" = "$1" ]; }
# Whether two positions (as the check module prints them) lie within $3.
near() { awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN { exit !(a != "none" && b != "none" && a - b < d && b - a < d) }'; }
setup=$(window_starting "Setup ")
[ -n "$setup" ] && xdotool windowactivate --sync "$setup" 2>/dev/null
located locatein "$setup_def" PosModHandMode || setup_def=4_SetupMain
click_at locatein "$setup_def" PosModHandMode
click_when_shown 10 locatein RiskNote_ManualMode Continue
if wait_for 10 located locatein 4_PosHand TippPlus; then
  pass "manual positioning opens"
  sleep 1
  check "hand mode is entered without a box" "$(boxes_up)" ""
  check "hand mode takes its reference source" "$(ask read 280)" "9"
  poshand=$(window_named "Manual positioning")
  [ -n "$poshand" ] && xdotool windowmove --sync "$poshand" 20 20 2>/dev/null
  sleep 0.5
  # The window's state timer enables "Switch on" once it has read the state.
  switched_on() { click_at locatein 4_PosHand DeviceStart; sleep 0.5; drive_state_is 4; }
  if wait_for 10 switched_on; then pass "Switch on enables the drive"; else fail "Switch on enables the drive" "state $(drive_state)"; fi
  before=$(ask read 754)
  read -r jx jy jw jh <<<"$(ask locatein 4_PosHand TippPlus)"
  if [ -n "${jh:-}" ]; then
    xdotool mousemove --sync $((jx + jw / 2)) $((jy + jh / 2)) mousedown 1
    sleep 1.5
    capture poshand_jog.png
    check "the drive positions while Jog + is held" "$(drive_state)" "6"
    if wait_for 5 pane_says "Positioning"; then pass "the state pane says the jogging drive is positioning"
    else fail "the state pane says the jogging drive is positioning" "$(pane_state)"; fi
    xdotool mouseup 1
  fi
  sleep 1
  after=$(ask read 754)
  # 1.5 s at the low jog speed (100 1/min) is 2.5 revolutions of 65536.
  if ! near "$after" "$before" 65536 && awk -v a="$after" -v b="$before" 'BEGIN { exit !(a > b) }'; then
    pass "jog with the mouse held on Jog + moves the drive ($before -> $after)"
  else
    fail "jog with the mouse held on Jog + moves the drive" "$before -> $after"
  fi
  sleep 1
  if near "$(ask read 754)" "$after" 200; then pass "releasing Jog + stops the jog"
  else fail "releasing Jog + stops the jog" "$after -> $(ask read 754)"; fi
  start=$(ask read 754)
  target=$(awk -v s="$start" 'BEGIN { printf "%.0f\n", s + 655360 }')
  click_at locatein 4_PosHand PositionWay
  xdotool key --delay 50 ctrl+a
  xdotool type --delay 50 "655360"
  click_at locatein 4_PosHand PositionStart
  reached() { near "$(ask read 754)" "$target" 300; }
  # Ten revolutions at 100 1/min: six seconds.
  if wait_for 20 reached; then pass "a positioning run reaches its way ($start -> $(ask read 754))"
  else fail "a positioning run reaches its way" "$start -> $(ask read 754), want $target"; fi
  capture poshand_position.png
  click_at locatein 4_PosHand Cancel
  poshand_gone() { ! located locatein 4_PosHand TippPlus; }
  if wait_for 10 poshand_gone; then pass "Close ends manual positioning"; else fail "Close ends manual positioning"; fi
  if wait_for 10 drive_state_is 2; then pass "Close leaves the drive switched off"
  else fail "Close leaves the drive switched off" "state $(drive_state)"; fi
  check "Close gives the reference source back" "$(ask read 280)" "4"
  if wait_for 10 pane_says "Ready to switch on"; then pass "the state pane shows the drive switched off"
  else fail "the state pane shows the drive switched off" "$(pane_state)"; fi
  shows_ready() { ask walk >/dev/null; grep -P "DeviceList\trow \d+\t" "$out/walk.txt" | grep -q "Ready to switch on"; }
  if wait_for 10 shows_ready; then pass "the network list shows the drive switched off"
  else fail "the network list shows the drive switched off" "$(grep -P "DeviceList\trow \d+\t" "$out/walk.txt" | head -n 1)"; fi
  sleep 0.5
  capture poshand_closed.png
  check "leaving manual positioning shows no box" "$(boxes_up)" ""
else
  fail "manual positioning opens"
fi

# The positioning-program editor gets both programs of the drive.
rm -f "$out/posprog.prg"
menu_pick M_Tools M_PosProgEditor
# The bound is generous: the two programs come over the line at its real
# rate, and a loaded machine must not turn a slow read into a failure.
if wait_for 15 test -s "$out/posprog.prg"; then pass "the positioning-program editor opens"
else fail "the positioning-program editor opens"; fi
programs=$(tr -d '\r' <"$out/posprog.prg" 2>/dev/null | grep -c "END$")
check "it lists the drive's two programs" "$programs" "2"

# --- the opener's box with its buttons whole ---------------------------------------------
# An editor that cannot start (the check's editor, made not executable) gives
# the positioning-program opener's box: it names the program the system tried,
# never "notepad.exe", and the box lies on the screen with its text and its
# buttons whole inside it.
chmod -x "$out/posprog-editor.sh"
menu_pick M_Tools M_PosProgEditor
if await_box "x_ErrorBox x_InfoBox" 30 opener_box.png; then
  opener_kind=$box_kind
  opener_text=$box_text
  log "the opener's box: $opener_text"
  case "$opener_text" in
    *notepad*) fail "the opener's box names the program the system tried" "$opener_text" ;;
    *posprog-editor.sh*) pass "the opener's box names the program the system tried" ;;
    *) fail "the opener's box names the program the system tried" "$opener_text" ;;
  esac
  read -r ob_x ob_y ob_w ob_h <<<"$(ask locatein "$opener_kind")"
  opener_whole=yes
  [ "${ob_x:-0}" -ge 0 ] && [ "${ob_y:-0}" -ge 0 ] && [ $((${ob_x:-0} + ${ob_w:-0})) -le 1280 ] &&
    [ $((${ob_y:-0} + ${ob_h:-0})) -le 1024 ] || opener_whole="no: the box at ${ob_x},${ob_y} ${ob_w}x${ob_h}"
  for part in Message OK Quit; do
    located locatein "$opener_kind" "$part" || continue
    read -r op_x op_y op_w op_h <<<"$(ask locatein "$opener_kind" "$part")"
    if [ "$op_x" -lt "$ob_x" ] || [ "$op_y" -lt "$ob_y" ] || [ $((op_x + op_w)) -gt $((ob_x + ob_w)) ] ||
      [ $((op_y + op_h)) -gt $((ob_y + ob_h)) ]; then
      opener_whole="no: $part at ${op_x},${op_y} ${op_w}x${op_h} in ${ob_x},${ob_y} ${ob_w}x${ob_h}"
    fi
  done
  check "the opener's box lies on the screen with its text and buttons whole" "$opener_whole" "yes"
  close_box "$opener_kind" OK
  log "capture of the opener's box: $out/opener_box.png"
else
  fail "the opener's box comes when its editor cannot start"
fi
chmod +x "$out/posprog-editor.sh"

# --- the test signal's risk note comes before anything is written --------------------
# The current controller's test signal freezes the controller (280, 281, 289
# and 290 := 0) once the user confirms the risk; while the note is up the
# drive still holds its own values, and Cancel leaves them.
setup=$(window_starting "Setup ")
[ -n "$setup" ] && xdotool windowactivate --sync "$setup" 2>/dev/null
located locatein "$setup_def" CurrentCtrl || setup_def=4_SetupMain
click_at locatein "$setup_def" CurrentCtrl
ctrl_def=4_CurrentCtrl
wait_for 10 located locatein "$ctrl_def" TestSignal || ctrl_def=4_200_CurrentCtrl
frozen_before="$(ask read 280) $(ask read 289)"
click_at locatein "$ctrl_def" TestSignal
if wait_for 10 located locatein RiskNote_Tuning Continue; then
  sleep 0.5
  capture risk_note.png
  pass "the test signal asks its risk note first"
  check "nothing is written before Continue" "$(ask read 280) $(ask read 289)" "$frozen_before"
  case "$frozen_before" in *none* | "0 0") fail "the drive's controller values are read" "$frozen_before" ;; esac
  click_at locatein RiskNote_Tuning Cancel
  note_gone() { ! located locatein RiskNote_Tuning Continue; }
  wait_for 10 note_gone
  sleep 1
  check "Cancel writes nothing" "$(ask read 280) $(ask read 289)" "$frozen_before"
else
  fail "the test signal asks its risk note first" "no note"
fi
ctrl_window=$(window_named "Current controller")
[ -n "$ctrl_window" ] && "$bin/torvan_wm_close" "$ctrl_window"


# --- a PLC program is corrected where the user clicks --------------------------------
# The editor's window lies over its host inside the screen, takes a click on
# the program's second line and closes with its host.
printf 'VAR A\r\nLOAD A\r\nEND\r\n' >"$userdata/check.plc"
menu_pick M_File M_PlcEditor
if wait_for 10 file_dialog; then
  sleep 0.5
  xdotool key --delay 50 ctrl+a
  xdotool type --delay 20 "$userdata/check.plc"
  xdotool key Return
fi
plc_edit() { ask walk >/dev/null && grep -P "(^|\.)PlcEditorDialog\.Edit\t" "$out/walk.txt" | cut -f1 | head -n 1; }
plc_line() { ask text "$plc_edit_id" | tr -d '\r' | sed -n "$1p"; }
plc_shown() { plc_edit_id=$(plc_edit) && [ -n "$plc_edit_id" ] && [ "$(plc_line 1)" = "VAR A" ]; }
if wait_for 20 plc_shown; then
  pass "the PLC program opens in the editor"
  at_of() { grep -P "$1\t" "$out/walk.txt" | head -n 1 | sed 's/.*\tat \([0-9,-]*\)\t.*/\1/'; }
  IFS=, read -r hx hy hw hh <<<"$(at_of '(^|\.)PlcEditorX')"
  IFS=, read -r ex ey ew eh <<<"$(at_of '(^|\.)PlcEditorDialog')"
  if [ "${ex:-0}" -ge "${hx:-0}" ] && [ "${ey:-0}" -ge "${hy:-0}" ] && [ $((${ex:-0} + ${ew:-0})) -le 1280 ] &&
    [ $((${ey:-0} + ${eh:-0})) -le 1024 ]; then
    pass "the editor's window lies over its host inside the screen"
  else
    fail "the editor's window lies over its host inside the screen" "editor $ex,$ey,$ew,$eh host $hx,$hy,$hw,$hh"
  fi
  read -r lx ly lw lh <<<"$(ask locate "$plc_edit_id")"
  # The second line, left of its first character.
  xdotool mousemove --sync $((lx + 6)) $((ly + 27)) click 1
  sleep 0.3
  xdotool type --delay 50 "X"
  second_line() { [ "$(plc_line 2)" = "XLOAD A" ]; }
  wait_for 10 second_line
  check "typing after a click on the second line inserts there" "$(plc_line 2)" "XLOAD A"
  xdotool key ctrl+Home
  xdotool type --delay 50 "Y"
  first_line() { [ "$(plc_line 1)" = "YVAR A" ]; }
  wait_for 10 first_line
  check "Ctrl+Home puts the caret at the start" "$(plc_line 1)" "YVAR A"
  sleep 0.3
  capture plc_editor.png
  plc_toolbar_check "${plc_edit_id%.Edit}"
  # The syntax check lists its messages below the program; a line longer
  # than the list scrolls sideways (plc_syntax.png).
  editor_id=${plc_edit_id%.Edit}
  click_at locate "$editor_id.MenuBar.MenuPlc"
  click_when_shown 10 locate "$editor_id.MenuBar.MenuPlc.Menu32778"
  plc_messages() { ask walk >/dev/null; grep -qP "(^|\.)PlcEditorDialog\.MessageList\trow 0\t" "$out/walk.txt"; }
  if wait_for 10 plc_messages; then pass "the syntax check lists its messages"
  else fail "the syntax check lists its messages"; fi
  sleep 0.5
  capture plc_syntax.png
  # Its box says how the check ended; a click on OK closes it.
  sindel_ok() { ask walk >/dev/null; grep -P "(^|\.)SindelBox\w*\.Ok\t" "$out/walk.txt" | cut -f1 | head -n 1; }
  ok_id=$(sindel_ok)
  if [ -n "$ok_id" ]; then
    click_at locate "$ok_id"
    box_gone() { [ -z "$(sindel_ok)" ]; }
    if wait_for 10 box_gone; then pass "OK closes the syntax check's box"; else fail "OK closes the syntax check's box"; fi
  fi
  host=$(window_named "$(grep -P '(^|\.)PlcEditorX\t' "$out/walk.txt" | head -n 1 | cut -f3 | sed 's/^text "\(.*\)"$/\1/')")
  "$bin/torvan_wm_close" "${host:-0}"
  plc_closed() { [ -z "$(plc_edit)" ]; }
  # The program was changed: the editor asks before it lets it go, and No
  # closes both windows.
  sindel_no() { ask walk >/dev/null; grep -P "(^|\.)SindelBoxQuestionYesNoCancel\.No\t" "$out/walk.txt" | cut -f1 | head -n 1; }
  plc_asks() { no_id=$(sindel_no) && [ -n "$no_id" ]; }
  if wait_for 10 plc_asks; then
    pass "closing the host window asks whether to save the changed program"
    sleep 0.3
    capture plc_close_asks.png
    click_at locate "$no_id"
  else
    fail "closing the host window asks whether to save the changed program"
  fi
  wait_for 5 plc_closed
  if plc_closed; then pass "closing the host window closes the editor's window"
  else fail "closing the host window closes the editor's window"; fi
  capture plc_closed.png
else
  fail "the PLC program opens in the editor" "$(plc_edit)"
fi

# --- the setup window, the oscilloscope and the position tables lay out ----------------
# Grown with the window manager, the setup window keeps its buttons at its
# edges and the oscilloscope widens its channel fields; the position tables
# show their captions whole. Each is captured before and after.
setup=$(window_starting "Setup ")
if [ -n "$setup" ]; then
  xdotool windowactivate --sync "$setup" 2>/dev/null
  lays_out "the setup window's Close button" "$setup" 160 120 "160 120 0 0" setup_resize locatein "$setup_def" Close
  lays_out "the setup window's function row" "$setup" 160 120 "0 120 160 0" setup_row locatein "$setup_def" ContFunc
  xdotool windowmove --sync "$setup" 600 560 2>/dev/null
else
  fail "the setup window is open for its resize"
fi
click_at locate MainWindow.TB_Standard.TD_Scope
if wait_for 20 status_is scope_open 1; then
  sleep 1
  scope=$(window_named "Oscilloscope")
  lays_out "the oscilloscope's channel field" "$scope" 160 120 "0 0 160 0" scope_resize locatein DigitalScope ChVal0
  lays_out "the oscilloscope's live value" "$scope" 160 120 "160 0 0 0" scope_value locatein DigitalScope ChAct0
  "$bin/torvan_wm_close" "$scope"
  wait_for 10 status_is scope_open 0
else
  fail "the oscilloscope opens for its resize"
fi
[ -n "$setup" ] && xdotool windowactivate --sync "$setup" 2>/dev/null
click_at locatein "$setup_def" PosModDataEditor
postab_shown() { [ -n "$(window_starting "Position tables")" ]; }
open_done() { status_of open_windows | grep -qv '^\(starting\|running\)$'; }
if wait_for 20 postab_shown; then
  sleep 1
  rm -f "$out/window-findings.txt"
  ask openwindows postab >/dev/null
  wait_for 60 open_done
  capture postab.png
  cuts=$(grep -c "PosTabEditor" "$out/window-findings.txt" 2>/dev/null)
  check "the position tables show their captions and status texts whole" "${cuts:-0}" "0"
  grep "PosTabEditor" "$out/window-findings.txt" 2>/dev/null | head -n 10 >>"$out/result.log"
  "$bin/torvan_wm_close" "$(window_starting "Position tables")"
  answer_box x_QuestionBox No 5
else
  fail "the position tables open from the setup window"
fi

# --- every window of the run drives' families, opened and looked at ----------------------
# Each window of the active drive's family is opened against it as its setup
# window opens its windows, and looked at in one pass: a text wider or higher
# than its widget, a widget cut by its parent's edge and widgets lying over
# each other, at the window's size, a larger and a smaller one (those it can
# take), captured under windows/. The family-4 drive first, then the family-5
# one. A box a window opens is answered with Cancel and listed.
mkdir -p "$out/windows"
rm -f "$out/window-findings.txt"
windows_done() { status_of windows | grep -qv '^\(starting\|running\)$'; }
ask windows 4 >/dev/null
if wait_for 240 windows_done; then pass "the family-4 windows are looked at ($(status_of windows))"
else fail "the family-4 windows are looked at" "$(status_of windows) at $(status_of windows_at)"; fi

# --- a family-5 identification runs to its end with its progress window ---------------
# The second drive made active through the Device menu; its motor data window
# opens the identification, whose run shows its progress until the drive has
# done every step, then asks whether to store the results.
# This is the first switch to it: the program reads its parameter list from
# the drive. The switch is timed from the click to its setup window, and a
# switch that takes longer than a second shows its progress meanwhile.
menu_pick M_Device M_ChooseDevice
wait_for 10 located locate MainWindow.MenuBar.M_Device.M_ChooseDevice.02 &&
  switch_start=$(date +%s.%N) &&
  click_at locate MainWindow.MenuBar.M_Device.M_ChooseDevice.02
switch_progress=0
switch_done=0
switch_end_by=$((SECONDS + 90))
while [ $SECONDS -lt $switch_end_by ]; do
  # A box about the device left behind (a changed parameter set) is answered.
  box_up x_QuestionBox && click_at locatein x_QuestionBox No
  if [ $switch_progress = 0 ] &&
    { [ -n "$(status_of AnimatedStateMessage)$(status_of NonAnimatedStateMessage)" ] || status_is progress_message 1; }; then
    switch_progress=1
    capture switch_progress.png
  fi
  if located locatein 5_SetupMain More; then switch_done=1; break; fi
  sleep 0.2
done
switch_seconds=$(awk -v a="${switch_start:-0}" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
log "the first switch to the family-5 drive took $switch_seconds s (progress shown: $switch_progress)"
if [ $switch_done = 1 ]; then pass "the family-5 drive's setup window opens"
else fail "the family-5 drive's setup window opens"; fi
if awk -v s="$switch_seconds" 'BEGIN { exit !(s <= 1) }' || [ $switch_progress = 1 ]; then
  pass "the first switch to the family-5 drive shows its progress ($switch_seconds s)"
else
  fail "the first switch to the family-5 drive shows its progress" "$switch_seconds s without an activity window"
fi
# The setup window opens folded; "More" shows its second row of functions.
pesco_setup=$(window_starting "Setup ")
[ -n "$pesco_setup" ] && xdotool windowactivate --sync "$pesco_setup" 2>/dev/null
click_at locatein 5_SetupMain More
sleep 1
click_at locatein 5_SetupMain MotorData
motor_data_shown() { [ -n "$(window_named "Motor data")" ]; }
wait_for 10 motor_data_shown && sleep 0.5 && click_at locatein 5_MotorData TypedMotorData
ident_window_shown() { [ -n "$(window_named "Motor identification")" ]; }
if wait_for 10 ident_window_shown; then
  sleep 0.5
  pass "the motor data open the identification window"
  click_at locatein 5_MotorIdent StartIdent
  click_when_shown 10 locatein RiskNote_Tuning Continue
  ident_progress() { located locatein ProgressMessage || located locatein NonAnimatedProgressMessage; }
  if wait_for 20 ident_progress; then
    sleep 1
    capture ident_progress.png
    pass "the identification shows its progress window"
  else
    fail "the identification shows its progress window" "$(ask status | tr '\n' ' ' | head -c 300)"
  fi
  if await_box x_QuestionBox 90; then
    check "the identification ends with the question to store" "$box_text" \
      "The identified values are active in the drive. Store them permanently?"
    click_at locatein x_QuestionBox No
    if await_box x_InfoBox 10 ident_kept.png; then
      check "No to storing says how long the values stay" "$box_text" \
        "The identified values stay active in the drive until it is switched off!"
      close_box x_InfoBox OK
    else
      fail "No to storing says how long the values stay" "$(boxes_up x_ErrorBox x_QuestionBox)"
    fi
  else
    fail "the identification ends with the question to store" "$(boxes_up x_ErrorBox x_InfoBox)"
  fi
  progress_gone() { ! ident_progress; }
  wait_for 10 progress_gone
  sleep 0.5
  check "no box after the identification" "$(boxes_up)" ""
  check "the drive marks its motor identified" "$(ask read 838)" "1"
  rs=$(ask read 842)
  if awk -v r="$rs" 'BEGIN { exit !(r > 1.85 && r < 1.95) }'; then pass "the drive holds the measured resistance ($rs Ohm)"
  else fail "the drive holds the measured resistance" "$rs"; fi
  capture ident_done.png
  ident=$(window_named "Motor identification")
  [ -n "$ident" ] && "$bin/torvan_wm_close" "$ident"
else
  capture ident_missing.png
  fail "the motor data open the identification window" "$(ask status | grep -E 'x_|plot' | tr '\n' ' ')"
fi

# --- the family-5 windows, and the windows open now ---------------------------------------
# The family-5 drive is the active one since its identification.
pesco_setup() { located locatein 5_SetupMain Close; }
wait_for 30 pesco_setup
capture family5.png
if pesco_setup; then
  sleep 1
  ask windows 15 >/dev/null
  if wait_for 240 windows_done; then pass "the family-5 windows are looked at ($(status_of windows))"
  else fail "the family-5 windows are looked at" "$(status_of windows) at $(status_of windows_at)"; fi
else
  fail "the family-5 drive's setup window is open for its windows"
fi
# --- the family-3 windows ---------------------------------------------------------------
# The family-3 drive at address 3 made active through the Device menu; its
# setup window opens, and every window of its family is looked at against it.
menu_pick M_Device M_ChooseDevice 03
answer_box x_QuestionBox No 5
marlo_setup() { located locatein 3_SetupMain Close; }
if wait_for 30 marlo_setup; then
  pass "the family-3 drive's setup window opens"
  marlo_pane() { ask walk >/dev/null; grep -P "\.Marlo_State\.$1\t" "$out/walk.txt" | sed -n 's/.*\ttext "\([^"]*\)".*/\1/p' | head -n 1; }
  marlo_state_shown() { [ -n "$(marlo_pane state)" ]; }
  wait_for 10 marlo_state_shown
  check "the family-3 state pane shows the drive's state" "$(marlo_pane state)" "Ready to switch on"
  check "the family-3 state pane shows the link voltage" "$(marlo_pane uzk)" "560"
  capture family3.png
  ask windows 3 >/dev/null
  if wait_for 240 windows_done; then pass "the family-3 windows are looked at ($(status_of windows))"
  else fail "the family-3 windows are looked at" "$(status_of windows) at $(status_of windows_at)"; fi
  # "More" shows the function row the window opens folded away.
  marlo_window=$(window_starting "Setup ")
  [ -n "$marlo_window" ] && xdotool windowactivate --sync "$marlo_window" 2>/dev/null
  click_at locatein 3_SetupMain More
  sleep 1
  if located locatein 3_SetupMain AOP1; then pass "More shows the family-3 setup window's function row"
  else fail "More shows the family-3 setup window's function row"; fi
  capture family3_more.png
  look_at family3_more 3_SetupMain
  # The identification started and its progress window closed by its x: the
  # stop is written, one word says so with what the drive holds, and the
  # setup window stays.
  click_at locatein 3_SetupMain Ident
  click_when_shown 10 locatein RiskNote_Tuning Continue
  marlo_progress() { located locatein 3_IdentProgressWin Stop || located locatein 3_IdentProgressWinNonAnimated Stop; }
  if wait_for 20 marlo_progress; then
    sleep 1
    # Of the windows of its title, the one around its Stop button.
    pdef=3_IdentProgressWin
    located locatein "$pdef" Stop || pdef=3_IdentProgressWinNonAnimated
    "$bin/torvan_wm_close" "$(window_around "Motor identification" "$pdef" Stop)"
    if await_box x_InfoBox 10 marlo_ident_closed.png; then
      stopped_text=$box_text
      log "     the box says: $stopped_text"
      case "$stopped_text" in
        "The identification was stopped."*) pass "closing the family-3 identification by its x says that it was stopped" ;;
        *) fail "closing the family-3 identification by its x says that it was stopped" "$stopped_text" ;;
      esac
      stop_written=$(awk '/Code = 20163/ { getline; print }' "$tree/TMP/DataLogger.txt" | tail -n 1 | tr -d '\t\r')
      check "closing the family-3 identification by its x writes its stop" "$stop_written" "Value = 0"
      if marlo_progress; then fail "no progress window covers the stop's word"; else pass "no progress window covers the stop's word"; fi
      close_box x_InfoBox OK
    else
      capture marlo_ident_closed.png
      fail "closing the family-3 identification by its x says that it was stopped" "no information box"
    fi
    sleep 1
    if marlo_setup; then pass "the family-3 setup window stays after the stopped identification"
    else fail "the family-3 setup window stays after the stopped identification"; fi
  else
    fail "the family-3 identification shows its progress window"
  fi
  log "capture of the stopped family-3 identification: $out/marlo_ident_closed.png"
else
  capture family3.png
  fail "the family-3 drive's setup window opens" "$(ask status | grep -E 'x_|active' | tr '\n' ' ')"
fi

ask openwindows open >/dev/null
wait_for 60 open_done
findings=$(grep -c . "$out/window-findings.txt" 2>/dev/null)
check "the windows show no cut text and no widgets over each other" "${findings:-0}" "0"
if [ "${findings:-0}" != 0 ]; then
  cut -f1,2 "$out/window-findings.txt" | sort | uniq -c | sort -rn | head -n 20 >>"$out/result.log"
  head -n 40 "$out/window-findings.txt" >>"$out/result.log"
fi
ask boxes >"$out/window-boxes.txt"

# --- a firmware download completes against the run drive's boot loader ----------------
# The drives were found by a scan of the line; the download wants its drive
# found by a search. Then the servo drive takes the switch into its boot
# loader, the loader takes a small Intel-HEX file, the drive runs its firmware
# again, and the program couples it anew and names its firmware version.
printf ':020000021800E4\r\n:080010000102030405060708C4\r\n:00000001FF\r\n' >"$userdata/check_fw.hex"
menu_pick M_Device MN_SearchDevice
# The search ends the online work with the active device; it asks first.
answer_box x_QuestionBox Yes 10
sleep 1
searched() {
  status_is x_QuestionBox "" && status_is progress_message 0 && status_is active_address 1 &&
    status_is AnimatedStateMessage "" && status_is NonAnimatedStateMessage ""
}
if wait_for 30 searched; then pass "a device search finds the servo drive"; else fail "a device search finds the servo drive"; fi
sleep 3
menu_pick Extras LoadFirmware
question_is() { ask walk >/dev/null && grep -q "$1" "$out/walk.txt"; }
if wait_for 10 question_is "Load new firmware into the active device"; then
  capture firmware_question.png
  click_at locatein x_QuestionBox Yes
else
  capture firmware_question.png
  fail "the download asks whether to load new firmware" "$(status_of x_WarningBox)"
fi
if wait_for 10 file_dialog; then
  sleep 0.5
  xdotool key --delay 50 ctrl+a
  xdotool type --delay 20 "$userdata/check_fw.hex"
  xdotool key Return
else
  fail "the download offers its file selector"
fi
answer_box x_QuestionBox Yes 10
click_when_shown 10 locatein RiskNote_AdjustmentChanged Continue
if wait_for 10 status_is firmld_open 1; then
  pass "the download shows its progress window"
  firmld_busy() { status_not firmld_state ""; }
  wait_for 10 firmld_busy
  sleep 0.5
  capture firmware_progress.png
else
  fail "the download shows its progress window"
fi
if await_box "x_InfoBox x_ErrorBox" 90 firmware_loaded.png; then
  ask walk >/dev/null
  if grep -q "The firmware was loaded (warm start)" "$out/walk.txt"; then
    pass "the firmware download completes and names the drive's version"
  else
    fail "the firmware download completes and names the drive's version" \
      "$(grep -o 'x_\(Info\|Error\)Box[^"]*"[^"]*"' "$out/walk.txt" | head -n 3 | tr '\n' ' ')"
  fi
  close_box "$box_kind" OK
else
  fail "the firmware download ends" "$(status_of firmld_state)"
fi
sleep 1
check "the servo drive is active after the download" "$(status_of active_address)" "1"
check "no box is left after the download" "$(boxes_up)" ""
log "captures of the firmware download: $out/firmware_question.png $out/firmware_progress.png $out/firmware_loaded.png"

# --- a drive that goes away: one box, and the way back ----------------------------------
# The run drive's process ends while the parameter editor polls it: one error
# box, none more after OK; a new run drive behind the same port is found by
# "Search device" and the editor shows its values again.
menu_pick M_Device M_ChooseDevice 01
answer_box x_QuestionBox No 5
sleep 1
editor_rows() { ask walk >/dev/null; grep -P "ParaList\trow [0-9]+\t" "$out/walk.txt" | head -n 3; }
editor_filled() { [ -n "$(editor_rows)" ]; }
editor=$(window_starting "Parameter editor")
if [ -z "$editor" ]; then
  click_at locate MainWindow.TB_Standard.TD_Edit
  wait_for 20 editor_shown
  editor=$(window_starting "Parameter editor")
fi
[ -n "$editor" ] && xdotool windowactivate --sync "$editor" 2>/dev/null
wait_for 10 editor_filled
rows_before=$(editor_rows)
boxes_before=$(status_of error_boxes)
end_drive
if await_box x_ErrorBox 30; then
  sleep 0.5
  capture drive_gone.png
  check "a drive that goes away gives one error box" "$(( $(status_of error_boxes) - boxes_before ))" "1"
  log "     the box says: $box_text"
  close_box x_ErrorBox OK
  sleep 10
  check "after OK no further box for 10 s" "$(( $(status_of error_boxes) - boxes_before ))$(status_of x_ErrorBox)" "1"
  capture drive_gone_after_ok.png
else
  fail "a drive that goes away gives one error box" "no box in 30 s"
fi
start_drive "$out/drive2.out" "${drive_args[@]}" || fail "the second run drive starts"
menu_pick M_Device MN_SearchDevice
# With a device still active the search asks before it ends the online work.
answer_box x_QuestionBox Yes 10
found_again() { ask walk >/dev/null && grep -P "DeviceList\trow \d+\t" "$out/walk.txt" | grep -q "1"; }
if wait_for 60 found_again; then pass "Search device finds the drive behind the same port again"
else fail "Search device finds the drive behind the same port again" "$(boxes_up x_InfoBox x_ErrorBox)"; fi
# Boxes the activation may show (none expected) are answered so the check goes on.
answer_box x_InfoBox OK 5
if [ -z "$(window_starting "Parameter editor")" ]; then
  click_at locate MainWindow.TB_Standard.TD_Edit
  wait_for 20 editor_shown
fi
editor=$(window_starting "Parameter editor")
[ -n "$editor" ] && xdotool windowactivate --sync "$editor" 2>/dev/null
same_rows() { [ -n "$rows_before" ] && [ "$(editor_rows)" = "$rows_before" ]; }
if wait_for 20 same_rows; then pass "the editor shows the drive's values again"
else fail "the editor shows the drive's values again" "$(editor_rows | tr '\t\n' ' |')"; fi
check "no error box after the drive came back" "$(status_of x_ErrorBox)" ""
capture drive_back.png

# --- a drive that ends during "Device to file", and one back behind the port -------------
# The drive's process ends while "Device to file" reads its data set: one
# box, which says that no file was written, and no file is left. A drive started again behind the same port is reached by the
# program's own polls: the parameter editor shows values again without a
# search.
editor=$(window_starting "Parameter editor")
if [ -z "$editor" ]; then
  click_at locate MainWindow.TB_Standard.TD_Edit
  wait_for 20 editor_shown
fi
wait_for 20 editor_filled
# The editor opens over the main window's tool bar; moved aside, the tool
# is where the user clicks it.
xdotool windowmove --sync "$(window_starting "Parameter editor")" 480 560 2>/dev/null
sleep 0.5
boxes_before=$(status_of error_boxes)
rm -f "$userdata"/check_gone.*
click_at locate MainWindow.TB_Standard.TB_Dv2Fi
if wait_for 10 file_dialog; then
  sleep 0.5
  xdotool key --delay 50 ctrl+a
  xdotool type --delay 20 "$userdata/check_gone.00d"
  xdotool key Return
else
  fail "Device to file offers its file selector"
fi
if wait_for 20 located locatein 4_CopyDeviceToFile OK; then
  # The drive ends while its data set is being read.
  click_at locatein 4_CopyDeviceToFile OK
  end_drive
  if await_box x_ErrorBox 60; then
    sleep 0.5
    capture copy_drive_gone.png
    log "     the box says: $box_text"
    case "$box_text" in
      *"No file was written."*) pass "the box of Device to file says that no file was written" ;;
      *) fail "the box of Device to file says that no file was written" "$box_text" ;;
    esac
    # By the job's box the panes and the network list know of the dead line:
    # no lamp lit and no state from before.
    check "at the dead line's box the I/O pane's lamps show as not available" "$(status_of io_unavailable)" "1"
    states=$(status_of netlist_states)
    states=${states%|}
    check "at the dead line's box the network list says of each drive that it does not answer" \
      "$([ -n "$states" ] && tr '|' '\n' <<<"$states" | grep -cv '^Bus error$')" "0"
    close_box x_ErrorBox OK
    sleep 0.5
    capture dead_line_panes.png
    log "     capture of the panes after the dead line's box: $out/dead_line_panes.png"
    sleep 5
    check "Device to file on a drive that ended gives one box" \
      "$(($(status_of error_boxes) - boxes_before))$(status_of x_ErrorBox)$(status_of x_WarningBox)" "1"
    # The editor learns of the silent line at its next poll.
    wait_for 20 status_is editor_unavailable 1
    check "the editor shows the silent drive's list as not available" "$(status_of editor_unavailable)" "1"
    capture copy_drive_gone_after_ok.png
  else
    fail "Device to file on a drive that ended gives one box" "no box in 60 s"
  fi
  check "Device to file on a drive that ended writes no file" "$(find "$userdata" -iname 'check_gone.*' | wc -l)" "0"
else
  fail "Device to file opens its copy window"
fi
start_drive "$out/drive3.out" "${drive_args[@]}" || fail "the third run drive starts"
if wait_for 30 status_is editor_unavailable 0 && wait_for 20 editor_filled; then
  pass "the editor shows values again without a search once the drive answers behind the same port"
else
  fail "the editor shows values again without a search once the drive answers behind the same port" \
    "editor_unavailable=$(status_of editor_unavailable)"
fi
check "no box once the drive answers again" "$(boxes_up x_ErrorBox x_WarningBox)" ""
capture copy_drive_back.png
log "captures of the drive that ended during Device to file: $out/copy_drive_gone.png $out/copy_drive_gone_after_ok.png $out/copy_drive_back.png"

# The parameter editor's list source as its label names it.
editor_group_text() { ask text MainWindow.ParameterEditor.ParaGroup; }
# The row of the parameter editor's list that shows parameter $1; empty when
# none does.
editor_row_of() { ask walk >/dev/null; grep -P "ParaList\trow \d+\t$1\|" "$out/walk.txt" | sed 's/.*\trow \([0-9]*\)\t.*/\1/'; }
# Chooses in the parameter editor's tree, with the arrow keys as a user does
# (at most $1 of them), the first keypad group whose rows hold every
# parameter named after it, and prints their rows in that order; prints
# nothing when no group does. The tree's first line is the device's whole
# list; the groups follow it.
editor_group_holding() {
  local limit=$1 presses=0 before tx ty n r rows
  shift
  read -r tx ty _ _ <<<"$(ask locate MainWindow.ParameterEditor.GroupTree)"
  xdotool mousemove --sync $((${tx:-0} + 40)) $((${ty:-0} + 10)) click 1
  sleep 0.3
  group_changed() { [ "$(editor_group_text)" != "$before" ]; }
  while [ $presses -lt "$limit" ]; do
    before=$(editor_group_text)
    xdotool key Down
    presses=$((presses + 1))
    wait_for 5 group_changed
    rows=
    for n in "$@"; do
      r=$(editor_row_of "$n")
      [ -n "$r" ] || continue 2
      rows="$rows${rows:+ }$r"
    done
    echo "$rows"
    return 0
  done
  return 1
}

# --- a decimal comma typed into the parameter dialog is the decimal point -----------------
# The speed controller's gain 810 (a float of 0 to 100): its keypad group
# chosen in the editor's tree with the arrow keys, its row opened with a
# double click, "0,42" typed with the keys and Return: the drive holds 0.42,
# not 42, and the editor's row shows it.
decimal_comma_job() {
  local editor tx ty tw th row value
  editor=$(window_starting "Parameter editor")
  if [ -z "$editor" ]; then
    fail "the parameter editor is open for the decimal comma"
    return
  fi
  xdotool windowactivate --sync "$editor" 2>/dev/null
  # A group, not the whole list, whose rows hold 810.
  row=$(editor_group_holding 16 810)
  if [ -z "$row" ]; then
    fail "the arrows in the editor's tree reach the group of 810" "$(editor_group_text)"
    return
  fi
  pass "the arrows in the editor's tree reach the group of 810 ($(editor_group_text))"
  read -r tx ty tw th <<<"$(ask locate "MainWindow.ParameterEditor.ParaList#$row")"
  [ -n "${th:-}" ] && xdotool mousemove --sync $((tx + tw / 2)) $((ty + th / 2)) click --repeat 2 --delay 80 1
  wait_for 10 status_not paraedit ""
  check "a double click on the row of 810 opens its dialog" "$(status_of paraedit)" "810"
  sleep 0.3
  click_at locatein ParaEdit Val
  xdotool key --delay 50 ctrl+a
  xdotool key --delay 80 0 comma 4 2
  sleep 0.3
  capture decimal_comma.png
  ask walk >/dev/null
  check "the dialog's field shows the keys typed" \
    "$(ask text "$(grep -P "(^|\.)ParaEdit\.Val\t" "$out/walk.txt" | cut -f1 | head -n 1)")" "0,42"
  xdotool key Return
  if wait_for 10 status_is paraedit ""; then pass "Return in the value field closes the dialog"
  else fail "Return in the value field closes the dialog"; fi
  check "0,42 typed into the parameter dialog writes 0.42 into the drive" "$(ask read 810)" "0.42"
  shows_value() {
    ask walk >/dev/null
    value=$(grep -P "ParaList\trow \d+\t810\|" "$out/walk.txt" | cut -f3 | cut -d'|' -f5)
    awk -v v="$value" 'BEGIN { exit !(v + 0 > 0.419 && v + 0 < 0.421) }'
  }
  if wait_for 10 shows_value; then pass "the editor's row of 810 shows 0.42 ($value)"
  else fail "the editor's row of 810 shows 0.42" "$value"; fi
  check "no box after the decimal comma" "$(boxes_up)" ""
  sleep 0.3
  capture decimal_comma_written.png
  log "captures of the decimal comma: $out/decimal_comma.png $out/decimal_comma_written.png"
}
decimal_comma_job

# --- two parameter dialogs, and the same device chosen again under one ------------------
# Operating panel mode (1) and Active user data set (165) opened one over the
# other: OK in the one beneath writes its own parameter with its own text,
# read back from the drive, and the other stays. Then, with the dialog of 1
# open, the device already active chosen again in the toolbar's device box
# (its setup window opens again), a click in the editor's group tree, and
# OK in the dialog writes 1, not a parameter nobody chose.
two_dialogs_job() {
  local editor tx ty tw th original row1 row165 activations value
  editor=$(window_starting "Parameter editor")
  if [ -z "$editor" ]; then
    fail "the parameter editor is open for the two dialogs"
    return
  fi
  xdotool windowactivate --sync "$editor" 2>/dev/null
  original=$(ask read 1)
  read -r row1 row165 <<<"$(editor_group_holding 4 1 165)"
  if [ -z "$row1" ] || [ -z "$row165" ]; then
    fail "the editor lists parameters 1 and 165 together" "$(editor_group_text)"
    return
  fi
  open_row() {
    read -r tx ty tw th <<<"$(ask locate "MainWindow.ParameterEditor.ParaList#$1")"
    [ -n "${th:-}" ] && xdotool mousemove --sync $((tx + tw / 2)) $((ty + th / 2)) click --repeat 2 --delay 80 1
  }
  dialogs_open() { status_is paraedit_open "$1"; }
  open_row "$row1"
  wait_for 10 dialogs_open 1
  sleep 0.5
  xdotool windowactivate --sync "$editor" 2>/dev/null
  open_row "$row165"
  wait_for 10 dialogs_open 2
  check "two parameter dialogs are open at once" "$(status_of paraedit_open)" "2"
  # Exactly over the first; moved aside so that both are seen.
  xdotool windowmove --sync "$(window_named "Active user data set")" 700 300 2>/dev/null
  sleep 0.3
  # A click into the value field of the dialog beneath brings it up; both
  # dialogs' fields have one name, so the click goes by the dialog's place
  # (the field lies at 10,136 in it, 300 x 24).
  value_field_of() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$(window_named "$1")" 2>/dev/null)"
    xdotool mousemove --sync $((${X:-0} + 160)) $((${Y:-0} + 148)) click 1
  }
  value_field_of "Operating panel mode"
  top_is() { status_is paraedit "$1"; }
  wait_for 10 top_is 1
  check "the dialog beneath comes to the top" "$(status_of paraedit)" "1"
  xdotool key --delay 50 ctrl+a
  xdotool key --delay 80 2
  sleep 0.3
  capture two_dialogs.png
  xdotool key Return
  wait_for 10 dialogs_open 1
  check "OK in the dialog beneath writes its own parameter into the drive" "$(ask read 1)" "2"
  check "the other dialog stays" "$(status_of paraedit)" "165"
  check "no box after the dialog beneath wrote" "$(boxes_up)" ""
  capture two_dialogs_written.png
  click_at locatein ParaEdit Cancel
  wait_for 10 dialogs_open 0

  # The same device chosen again while the dialog of 1 is open.
  xdotool windowactivate --sync "$editor" 2>/dev/null
  open_row "$row1"
  wait_for 10 dialogs_open 1
  activations=$(status_of activations)
  # The box's list opened by its arrow (the box may have become an edit
  # line), the device it shows chosen with Return; a try whose list did not
  # open (the first click may only bring the main window up) is closed with
  # Escape and made again, three at most.
  read -r tx ty tw th <<<"$(ask locate MainWindow.TB_DeviceTools.TB_DeviceList)"
  activated_again() { [ "$(status_of activations)" -gt "${activations:-0}" ]; }
  local clicks=0 chosen=
  while [ $clicks -lt 3 ] && [ -z "$chosen" ]; do
    xdotool mousemove --sync $((${tx:-0} + ${tw:-0} - 8)) $((${ty:-0} + ${th:-0} / 2)) click 1
    clicks=$((clicks + 1))
    sleep 0.8
    [ $clicks = 1 ] && capture device_box_open.png
    xdotool key Return
    if wait_for 4 activated_again; then chosen=1; else xdotool key Escape; fi
  done
  if [ -n "$chosen" ] || wait_for 30 activated_again; then
    pass "choosing the active device again in the device box makes it active again"
  else
    fail "choosing the active device again in the device box makes it active again" "$clicks clicks"
  fi
  sleep 1
  xdotool windowactivate --sync "$editor" 2>/dev/null
  read -r tx ty _ _ <<<"$(ask locate MainWindow.ParameterEditor.GroupTree)"
  xdotool mousemove --sync $((${tx:-0} + 40)) $((${ty:-0} + 10)) click 1
  sleep 0.5
  check "the dialog stays open over the device made active again" "$(status_of paraedit_open)" "1"
  value_field_of "Operating panel mode"
  sleep 0.3
  xdotool key --delay 50 ctrl+a
  xdotool key --delay 80 3
  sleep 0.3
  capture same_device_dialog.png
  xdotool key Return
  wait_for 10 dialogs_open 0
  check "OK after the device was chosen again writes the dialog's parameter" "$(ask read 1)" "3"
  check "no box after the device was chosen again" "$(boxes_up)" ""
  capture same_device_written.png
  log "captures of the two dialogs and the device chosen again: $out/two_dialogs.png $out/two_dialogs_written.png $out/same_device_dialog.png $out/same_device_written.png"
  # The drive's operating panel mode as it was.
  value=${original:-0}
  xdotool windowactivate --sync "$editor" 2>/dev/null
  row1=$(editor_row_of 1)
  open_row "$row1"
  if wait_for 10 dialogs_open 1; then
    click_at locatein ParaEdit Val
    xdotool key --delay 50 ctrl+a
    xdotool type --delay 80 "$value"
    xdotool key Return
    wait_for 10 dialogs_open 0
  fi
}
two_dialogs_job

# --- exit while manual control turns the drive -------------------------------------------
# The exit question names the running drive. After Exit the program writes
# the stop and reads the drive back before its note says the drive is
# stopped: while the note is up, the state pane, the manual control window,
# the reference pane and the network list show the drive stopped.
# The texts of the drive's actual speed in the manual control window and in
# the reference pane, as the walk finds them.
actual_texts() {
  ask walk >/dev/null
  grep -P "(^|\.)(DeviceControl\.ActValText|Ruvex_Reference\.nist\.value)\t" "$out/walk.txt" |
    sed -n 's/^\([^\t]*\)\t.*\ttext "\([^"]*\)".*/\1 \2/p' | sed 's/^.*\.\(ActValText\|nist\.value\) /\1 /'
}
# What the windows of the drive show under the note that it is stopped now:
# each read the drive again after the stop and before the note, so none
# shows it turning as before. The manual control window (the note's owner)
# offers none of Stop, Reverse and Halt and shows the actual speed read
# back, the reference pane likewise, and no row of the network list (where
# it is still open) says "Running". $1 holds the texts of actual_texts
# while the drive ran.
under_note_check() {
  local running=$1 st keys now before after window
  st=$(ask status)
  keys=$(sed -n 's/^control_keys=//p' <<<"$st")
  check "under the note manual control is still up" "$(sed -n 's/^control_open=//p' <<<"$st")" "1"
  check "under the note manual control offers none of Stop, Reverse and Halt" "${keys:1}" "000"
  now=$(actual_texts)
  for what in ActValText nist.value; do
    before=$(sed -n "s/^$what //p" <<<"$running")
    after=$(sed -n "s/^$what //p" <<<"$now")
    if [ -n "$after" ] && awk -v a="$after" -v b="$before" 'BEGIN { exit !(a + 0 < b + 0) }'; then
      pass "under the note $what shows the actual speed read back after the stop ($after, it ran at $before)"
    else
      fail "under the note $what shows the actual speed read back after the stop" "\"$after\", it ran at \"$before\""
    fi
  done
  if grep -P "DeviceList\trow \d+\t" "$out/walk.txt" | grep -q "Running"; then
    fail "under the note no row of the network list says Running" "$(grep -P "DeviceList\trow \d+\t" "$out/walk.txt" | head -n 2)"
  else
    pass "under the note no row of the network list says Running"
  fi
  window=$(window_named "Manual control")
  [ -n "$window" ] && import -window "$window" "$out/exit_stopped_control.png"
}
click_at locate MainWindow.TB_Standard.TD_Ctrl
click_when_shown 10 locatein RiskNote_ManualMode Continue
if wait_for 20 status_is control_open 1 && wait_for 10 status_is control_keys 1000; then
  control=$(window_named "Manual control")
  [ -n "$control" ] && xdotool windowmove --sync "$control" 20 660 2>/dev/null
  sleep 0.5
  click_at locatein DeviceControl RefVal
  xdotool key --delay 50 ctrl+a
  xdotool type --delay 50 "500"
  xdotool key Return
  click_at locatein DeviceControl Start
  if wait_for 10 pane_says "Running"; then pass "manual control turns the drive before the exit"
  else fail "manual control turns the drive before the exit" "$(pane_state)"; fi
  wait_for 10 act_near 500
  running_texts=$(actual_texts)
  "$bin/torvan_wm_close" "$(window_named "$(status_of title)")"
  if wait_for 10 status_is exit_visible 1; then
    sleep 0.5
    capture exit_running.png
    ask walk >/dev/null
    # The question's text runs over lines of the walk.
    if grep -A3 "ExitTorvel" "$out/walk.txt" | grep -q "Manual control runs the drive"; then
      pass "the exit question names the running drive"
    else
      fail "the exit question names the running drive" "$(grep ExitTorvel "$out/walk.txt" | grep -o 'text "[^"]*"' | tr '\n' ' ')"
    fi
    click_at locatein ExitTorvel Button
    if await_box x_InfoBox 20 exit_stopped_note.png; then
      check "the note says the drive is stopped" "$box_text" "The drive is still enabled. It is stopped now!"
      stopped=$(pane_state)
      case "$stopped" in
        Running*) fail "while the note is up the state pane shows the drive stopped" "$stopped" ;;
        *) pass "while the note is up the state pane shows the drive stopped ($stopped)" ;;
      esac
      under_note_check "$running_texts"
      click_at locatein x_InfoBox OK
    else
      fail "the note says the drive is stopped" "no information box"
    fi
    await_torvan_end
    check "the program ends after the note" "$code" "0"
  else
    fail "the exit question names the running drive" "no exit question"
  fi
else
  fail "manual control opens before the exit"
fi
log "captures of the exit with manual control running: $out/exit_running.png $out/exit_stopped_note.png $out/exit_stopped_control.png"
# The program started again for the checks that follow.
rm -f "$out/command"
start_torvan torvan3.out
if wait_for 60 status_is startup 1 && wait_for 30 setup_shown; then
  xdotool windowmove --sync "$(window_starting "Setup ")" 700 560 2>/dev/null
  sleep 0.5
else
  fail "the program starts again after the exit" "$(start_failure torvan3.out)"
fi

# --- the setup and network windows stay on the screen under boxes and dialogs -----------
# The positioning-program opener (setup > Program editor) minimises the main
# window while its editor runs; an editor that cannot start gives its box,
# which brings the main window back. The Device to file note and the print
# dialog of the plot, printed landscape, come after it. Under each of them
# and after them the setup and the network windows are mapped, not iconified,
# on the screen and stacked above the main window: the window manager keeps
# the windows the main window owns above it, which it forgets for a window
# that was taken off the screen. The plot's PDF page is read back: a
# landscape page, with no rotation a viewer must undo.
stays_vis_main=$(window_named "$(status_of title)")
stays_vis_def=4_SetupMain
located locatein "$stays_vis_def" PosModProgramEditor || stays_vis_def=4_200_SetupMain
stays_vis_setup=$(window_starting "Setup ")
stays_vis_net_title=$(status_of netlist)
stays_vis_net=$(window_named "${stays_vis_net_title:-Network}")
if [ -z "$stays_vis_net" ]; then
  click_at locate MainWindow.TB_DeviceTools.TB_DeviceList
  net_up() { stays_vis_net=$(window_named "$(status_of netlist)") && [ -n "$stays_vis_net" ]; }
  wait_for 10 net_up
fi
# "yes", or what keeps the X window $1 from being seen over the main window.
window_up() {
  local window=$1 state map X Y WIDTH HEIGHT SCREEN WINDOW stacking below above
  [ -n "$window" ] || { echo "no window"; return; }
  state=$(xprop -id "$window" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p')
  map=$(xwininfo -id "$window" 2>/dev/null | sed -n 's/.*Map State: //p')
  [ "$state" = Normal ] || { echo "window state ${state:-none}"; return; }
  [ "$map" = IsViewable ] || { echo "map state ${map:-none}"; return; }
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)"
  if [ "${X:-0}" -ge 1280 ] || [ "${Y:-0}" -ge 1024 ] || [ $((${X:-0} + ${WIDTH:-0})) -le 0 ] ||
    [ $((${Y:-0} + ${HEIGHT:-0})) -le 0 ]; then
    echo "off the screen at ${X},${Y}"
    return
  fi
  # The window manager's stacking, bottom to top.
  stacking=$(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | sed 's/.*# //' | tr -d ' ' | tr ',' '\n')
  below=$(grep -nx "$(printf '0x%x' "${stays_vis_main:-0}")" <<<"$stacking" | cut -d: -f1)
  above=$(grep -nx "$(printf '0x%x' "$window")" <<<"$stacking" | cut -d: -f1)
  if [ -z "$below" ] || [ -z "$above" ] || [ "$above" -le "$below" ]; then
    echo "stacked below the main window"
    return
  fi
  echo yes
}
# Both windows at a moment named $1.
both_up() {
  check "the setup window stays on the screen $1" "$(window_up "$stays_vis_setup")" "yes"
  check "the network window stays on the screen $1" "$(window_up "$stays_vis_net")" "yes"
}
both_up "before the boxes"

chmod -x "$out/posprog-editor.sh"
click_at locatein "$stays_vis_def" PosModProgramEditor
stays_box() { status_not x_ErrorBox "" || status_not x_InfoBox ""; }
if wait_for 30 stays_box; then
  sleep 0.5
  capture stays_opener_box.png
  both_up "under the opener's box"
  stays_kind=x_ErrorBox
  [ -n "$(status_of x_ErrorBox)" ] || stays_kind=x_InfoBox
  read -r sb_x sb_y sb_w sb_h <<<"$(ask locatein "$stays_kind")"
  read -r so_x so_y so_w so_h <<<"$(ask locatein "$stays_kind" OK)"
  if [ $((${so_y:-0} + ${so_h:-0})) -le $((${sb_y:-0} + ${sb_h:-0})) ] && [ "${so_y:-0}" -ge "${sb_y:-0}" ]; then
    pass "the opener's box from the setup window holds its OK button"
  else
    fail "the opener's box from the setup window holds its OK button" "OK at ${so_x},${so_y} ${so_w}x${so_h} in ${sb_x},${sb_y} ${sb_w}x${sb_h}"
  fi
  click_at locatein "$stays_kind" OK
  wait_for 10 status_is "$stays_kind" ""
  sleep 1
  both_up "after the opener's box"
else
  fail "the opener's box comes from the setup window when its editor cannot start"
fi
chmod +x "$out/posprog-editor.sh"

rm -f "$userdata"/check_stays.*
click_at locatein "$stays_vis_def" CopyToFile
if wait_for 10 file_dialog; then
  sleep 0.5
  xdotool key --delay 50 ctrl+a
  xdotool type --delay 20 "$userdata/check_stays.00d"
  xdotool key Return
  if wait_for 20 located locatein 4_CopyDeviceToFile OK; then
    click_at locatein 4_CopyDeviceToFile OK
    if wait_for 60 status_not x_InfoBox ""; then
      sleep 0.5
      capture stays_copy_note.png
      both_up "under Device to file's note"
      click_at locatein x_InfoBox OK
      wait_for 10 status_is x_InfoBox ""
      sleep 1
      both_up "after Device to file's note"
    else
      fail "Device to file from the setup window ends with its note" "$(status_of x_ErrorBox)"
    fi
  else
    fail "Device to file from the setup window opens its copy window"
  fi
else
  fail "Device to file from the setup window offers its file selector"
fi

# A recording of the standing drive gives the plot, printed landscape.
click_at locate MainWindow.TB_Standard.TD_Scope
if wait_for 20 status_is scope_open 1; then
  sleep 1
  click_at locatein DigitalScope BT_AutoScope
  stays_plot() { status_not plot ""; }
  if wait_for 60 stays_plot; then
    sleep 1
    stays_plot_title=$(status_of plot)
    xdotool windowraise "$(window_named "$stays_plot_title")" 2>/dev/null
    sleep 0.3
    stays_pdfs=$(ls "$userdata"/*.pdf 2>/dev/null | wc -l)
    click_at locatein PlotTool PWPrint
    if wait_for 10 located locatein Print PDLandscapeToggle; then
      # A radio button takes a click on its circle.
      read -r sl_x sl_y sl_w sl_h <<<"$(ask locatein Print PDLandscapeToggle)"
      xdotool mousemove --sync $((sl_x + 8)) $((sl_y + sl_h / 2)) click 1
      sleep 0.3
      click_at locatein Print PDTake
    fi
    if wait_for 10 located locate PrintOK; then
      sleep 0.5
      capture stays_print_dialog.png
      both_up "under the print dialog"
      click_at locate PrintOK
      stays_printed() { [ "$(ls "$userdata"/*.pdf 2>/dev/null | wc -l)" -gt "$stays_pdfs" ]; }
      if wait_for 20 stays_printed; then
        sleep 0.5
        stays_pdf=$(ls -t "$userdata"/*.pdf | head -n 1)
        stays_page=$(pdfinfo "$stays_pdf" 2>/dev/null | sed -n 's/^Page size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1 \2/p')
        stays_rot=$(pdfinfo "$stays_pdf" 2>/dev/null | sed -n 's/^Page rot: *//p')
        log "     the landscape plot's page: $stays_page pt, rotation ${stays_rot:-none} ($stays_pdf)"
        read -r sp_w sp_h <<<"$stays_page"
        stays_wide=no
        awk -v w="${sp_w:-0}" -v h="${sp_h:-0}" 'BEGIN { exit !(w > h && h > 0) }' && stays_wide=yes
        check "the landscape plot's PDF page is wider than high ($stays_page)" "$stays_wide" "yes"
        check "the landscape plot's PDF page carries no rotation" "${stays_rot:-none}" "0"
        pdftoppm -png -r 50 -f 1 -l 1 -singlefile "$stays_pdf" "$out/stays_plot_page" 2>/dev/null
      else
        fail "the landscape plot prints as a PDF file"
      fi
      sleep 1
      both_up "after the print dialog"
    else
      fail "the plot's print dialog opens"
    fi
    "$bin/torvan_wm_close" "$(window_named "$stays_plot_title")"
  else
    fail "a recording of the standing drive opens the plot window"
  fi
  "$bin/torvan_wm_close" "$(window_named "Oscilloscope")"
  stays_scope_gone() { status_is scope_open 0 && status_is plot ""; }
  wait_for 10 stays_scope_gone
else
  fail "the oscilloscope opens for the landscape plot"
fi
check "no box is left after the windows' checks" "$(status_of x_ErrorBox)$(status_of x_WarningBox)$(status_of x_InfoBox)" ""
log "captures of the windows under boxes and dialogs: $out/stays_opener_box.png $out/stays_copy_note.png $out/stays_print_dialog.png $out/stays_plot_page.png"

# --- at Operator the oscilloscope, the serial monitor and File to device are refused --------
# File > User identification, Operator, OK: the menus and tools follow at
# once; clicking their entries on the screen opens nothing, and "File to
# device" reached past its disabled button says which level it needs before
# any file chooser or risk note.
identify_as_operator() {
  menu_pick M_File M_IdentUser
  if wait_for 10 located locatein IdentUser E1; then
    # A radio button takes a click on its circle or its text, not on the
    # empty rest of its row.
    read -r ex ey ew eh <<<"$(ask locatein IdentUser E1)"
    xdotool mousemove --sync $((ex + 8)) $((ey + eh / 2)) click 1
    sleep 0.3
    click_at locatein IdentUser OK
  fi
  wait_for 10 status_is user_level 1
}
identify_as_operator
check "the identification sets the level Operator" "$(status_of user_level)" "1"
sleep 1
click_at locate MainWindow.MenuBar.M_Tools
wait_for 10 located locate MainWindow.MenuBar.M_Tools.MD_Scope
sleep 0.3
capture operator_tools_menu.png
for entry in M_Tools.MD_Scope M_File.M_SioMonitor Extras.SioMonitor; do
  menu=${entry%%.*}
  if ! located locate "MainWindow.MenuBar.$entry"; then
    xdotool key Escape
    sleep 0.3
    click_at locate "MainWindow.MenuBar.$menu"
    wait_for 10 located locate "MainWindow.MenuBar.$entry"
  fi
  click_at locate "MainWindow.MenuBar.$entry"
  sleep 0.5
  xdotool key Escape
  sleep 0.3
done
click_at locate MainWindow.TB_Standard.TD_Scope
sleep 1
check "at Operator no menu entry or tool opens the oscilloscope" "$(status_of scope_open)" "0"
check "at Operator no menu entry opens the serial monitor" "$(status_of siomonitor_open)" "0"
check "at Operator the oscilloscope's and the serial monitor's entries are disabled" \
  "$(ask enabled MainWindow MD_Scope)$(ask enabled MainWindow TD_Scope)$(ask enabled MainWindow M_SioMonitor)$(ask enabled MainWindow SioMonitor)" \
  "0000"
setup_def=4_SetupMain
located locatein "$setup_def" CopyToDevice || setup_def=4_200_SetupMain
check "at Operator the setup window's File to device is disabled" "$(ask enabled "$setup_def" CopyToDevice)" "0"
click_at locatein "$setup_def" CopyToDevice
sleep 1
check "a click on the disabled File to device opens nothing" "$(boxes_up x_InfoBox)$(file_dialog && echo chooser)" ""
ask activate "$setup_def" CopyToDevice >/dev/null
if await_box x_InfoBox 10 operator_file_to_device.png; then
  check "File to device at Operator is refused first, with the level it needs" \
    "$box_text" "This needs the user level Expert. The level is Operator now!"
  risk_up() { ask walk >/dev/null && grep -q "RiskNote" "$out/walk.txt"; }
  if risk_up || file_dialog; then fail "no risk note or file chooser comes with the refusal"
  else pass "no risk note or file chooser comes with the refusal"; fi
  close_box x_InfoBox OK
else
  capture operator_file_to_device.png
  fail "File to device at Operator is refused first, with the level it needs" "no information box"
fi
wait_for 10 status_is activate done
sleep 1
check "nothing more follows the refusal" "$(boxes_up x_InfoBox x_QuestionBox x_WarningBox)$(file_dialog && echo chooser)" ""
log "captures of the levels: $out/operator_tools_menu.png $out/operator_file_to_device.png"

# --- at Operator the family-5 setup greys the jobs that write above the level -------------
# The family-5 drive made active (its own codes set the level anew), then
# Operator chosen: its setup window comes back with the buttons whose jobs
# write parameters above Operator grey, Auto-tuning among them; Auto-tuning
# reached past its grey button says the level it needs, with no risk note.
# The servo drive is made active again for the steps after it.
menu_pick M_Device M_ChooseDevice 02
pesco_setup_up() {
  box_up x_QuestionBox && click_at locatein x_QuestionBox No
  located locatein 5_SetupMain More
}
if wait_for 60 pesco_setup_up; then
  identify_as_operator
  check "the identification sets the level Operator over the family-5 drive" "$(status_of user_level)" "1"
  wait_for 20 located locatein 5_SetupMain More
  click_at locatein 5_SetupMain More
  sleep 1
  check "at Operator the family-5 setup greys Auto-tuning" "$(ask enabled 5_SetupMain AutoTuning)" "0"
  check "at Operator the family-5 setup greys Motor data, Controller and Install" \
    "$(ask enabled 5_SetupMain MotorData)$(ask enabled 5_SetupMain Controller)$(ask enabled 5_SetupMain InstallRunMode)" "000"
  capture operator_family5_setup.png
  click_at locatein 5_SetupMain AutoTuning
  sleep 1
  check "a click on the grey Auto-tuning opens nothing" "$(boxes_up x_InfoBox)$(window_named "Auto-tuning")" ""
  ask activate 5_SetupMain AutoTuning >/dev/null
  if await_box x_InfoBox 10; then
    check "Auto-tuning at Operator is refused first, with the level it needs" \
      "$box_text" "This needs the user level Commissioning. The level is Operator now!"
    if ask walk >/dev/null && grep -q "RiskNote" "$out/walk.txt"; then fail "no risk note comes with the refusal"
    else pass "no risk note comes with the refusal"; fi
    close_box x_InfoBox OK
  else
    fail "Auto-tuning at Operator is refused first, with the level it needs" "no information box"
  fi
  wait_for 10 status_is activate done
else
  capture operator_family5_setup.png
  fail "the family-5 drive's setup window opens for the level's check"
fi
menu_pick M_Device M_ChooseDevice 01
servo_again() {
  box_up x_QuestionBox && click_at locatein x_QuestionBox No
  status_is active_address 1 && { located locatein 4_SetupMain Close || located locatein 4_200_SetupMain Close; }
}
wait_for 60 servo_again
check "no box is left after the family-5 level's check" "$(boxes_up)" ""
log "capture of the family-5 setup at Operator: $out/operator_family5_setup.png"

# --- a drive of another type behind the same link ----------------------------------------
# The run drives' process ends, and in its place one whose drive at the
# servo drive's address is of another type (a family-4 4012 of the
# firmware-200 line) answers behind the same pseudo-terminal. The program
# identifies what answers before it shows or writes a value: it says that
# the device changed, finds the drives again, and no window names the old
# drive any more.
replaced_drive_job() {
  local old_title old_name title named
  old_title=$(status_of title)
  # "Torvan - 1-Ruvex4120 - [run mode]": the drive's name after its address.
  old_name=$(sed -n 's/^[^-]* - [0-9]*-\([^ ]*\) .*/\1/p' <<<"$old_title")
  log "     before the change: \"$old_title\""
  if [ -z "$old_name" ]; then
    fail "the title names the drive before the change" "\"$old_title\""
    return
  fi
  end_drive
  # The dead line's one box first.
  await_box x_ErrorBox 30 && close_box x_ErrorBox OK
  if ! start_drive "$out/drive4.out" --link "$slave" --at 3 "$root/sim/fixtures/marlo_drive.tbl" \
    "$root/sim/fixtures/ruvex_drive.tbl"; then
    fail "the drive of another type starts behind the same link"
    return
  fi
  if await_box "x_InfoBox x_WarningBox x_QuestionBox" 60 drive_changed.png; then
    log "     the box says: $box_text"
    case "$box_text" in
      "The device behind the active address has changed."*) pass "the program says that the drive behind the link changed" ;;
      *) fail "the program says that the drive behind the link changed" "$box_text" ;;
    esac
    if [ "$box_kind" = x_InfoBox ]; then close_box x_InfoBox OK; else close_box "$box_kind" Yes; fi
  else
    capture drive_changed.png
    fail "the program says that the drive behind the link changed" "no box in 60 s"
  fi
  # The drives found again, the one at the old address active.
  # The 4012's table names it "Axis one", as the family-3 drive's does: the
  # title tells them apart by the address.
  found_new() {
    local st
    st=$(ask status)
    title=$(sed -n 's/^title=//p' <<<"$st")
    [[ "$title" == "Torvan - 1-Axis one - "* ]] && grep -qx "active_address=1" <<<"$st" &&
      grep -qx "AnimatedStateMessage=" <<<"$st" && grep -qx "NonAnimatedStateMessage=" <<<"$st"
  }
  if wait_for 60 found_new; then pass "the drive that answers now is active at address 1 under its own name ($title)"
  else fail "the drive that answers now is active at address 1 under its own name" "\"$title\"; before \"$old_title\""; fi
  answer_box x_QuestionBox No 2
  sleep 1
  capture drive_changed_found.png
  ask walk >/dev/null
  named=$(grep -c -F "$old_name" "$out/walk.txt")
  check "no window names the old drive \"$old_name\"" "$named $(xdotool search --onlyvisible --name "$old_name" 2>/dev/null | wc -l)" "0 0"
  [ "$named" = 0 ] || grep -F "$old_name" "$out/walk.txt" | head -n 5 >>"$out/result.log"
  check "no box is left after the change" "$(boxes_up)" ""
  log "captures of the drive of another type: $out/drive_changed.png $out/drive_changed_found.png"
}
replaced_drive_job

log "captures: $out/main.png $out/main_panes.png $out/editor.png $out/paraedit.png $out/exit.png $out/scope_plot.png $out/editor_resize_before.png $out/editor_resize_after.png $out/activity_box.png $out/plot_resize_before.png $out/plot_resize_after.png $out/save.png $out/help.png $out/scope.png $out/control_running.png $out/control_stopped.png $out/risk_note.png $out/pane_floating.png $out/pane_docked.png $out/pane_dragged.png $out/plc_editor.png $out/plc_syntax.png $out/plc_closed.png $out/plot_zoom.png $out/plot_grid.png $out/plot_grid_applied.png $out/para_popup.png $out/tree_popup.png $out/ident_progress.png $out/ident_done.png $out/poshand_jog.png $out/poshand_position.png $out/poshand_closed.png $out/setup_resize_before.png $out/setup_resize_after.png $out/scope_resize_before.png $out/scope_resize_after.png $out/postab.png $out/family5.png $out/windows/ $out/plc_close_asks.png $out/drive_gone.png $out/drive_gone_after_ok.png $out/drive_back.png $out/bus_monitor.png $out/main_maximised.png $out/compare_report.png $out/print_wizard_0.png $out/print_wizard_1.png $out/print_wizard_2.png $out/print_wizard_3.png $out/family3.png $out/family3_more.png $out/switch_progress.png $out/plot_print.png"
finish
