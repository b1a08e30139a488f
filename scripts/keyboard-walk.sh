#!/usr/bin/env bash
# The desktop program walked by keyboard alone, as a user would: under a
# private X display (Xvfb) with a window manager (openbox), only xdotool key
# events, no mouse. On a new year of a temporary data folder it logs in,
# books, edits and deletes lines of four entry forms (receipt, payment, send
# to and take back from the parent agency), opens every entry form, register window
# and report dialog and leaves each with Escape, and after every step checks
# which window is active, so a window that keeps the user in or cannot be
# reached fails the walk. A screenshot of each window goes into the shots
# folder.
#
#   scripts/keyboard-walk.sh [PROGRAM [SHOTS_FOLDER]]
#
# PROGRAM defaults to build/bin/orvanta; without SHOTS_FOLDER the shots go
# into the temporary folder and are removed with it. Exit status 0 when the
# whole walk passed, 1 on the first step that did not, 77 when Xvfb, openbox
# or xdotool is missing (ctest counts that as skipped).
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
PROGRAM="${1:-$ROOT/build/bin/orvanta}"
TIMEOUT="${WALK_TIMEOUT:-20}" # seconds to wait for one window

for tool in Xvfb openbox xdotool import; do
    command -v "$tool" >/dev/null || { echo "keyboard-walk: $tool is missing" >&2; exit 77; }
done
[ -x "$PROGRAM" ] || { echo "keyboard-walk: no program at $PROGRAM" >&2; exit 1; }

WORK="$(mktemp -d /tmp/orv-walk.XXXXXX)"
SHOTS="${2:-$WORK/shots}"
mkdir -p "$SHOTS" "$WORK/data" "$WORK/lock"
PIDS=()
cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT

# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1366x900x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || { cat "$WORK/xvfb.log" >&2; echo "keyboard-walk: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$WORK/display")"
openbox >"$WORK/openbox.log" 2>&1 &
PIDS+=($!)

# The program's own settings, folders and language, nothing of the user's.
export ORVANTA_SETTINGS="$WORK/settings.ini"
export FIREBIRD_LOCK="$WORK/lock"
export LANG=th_TH.UTF-8 LC_ALL=
unset QT_QPA_PLATFORM

STEP=0
SHOT=0
fail() {
    echo "keyboard-walk: FAILED at step $STEP: $*" >&2
    import -window root "$SHOTS/failed.png" 2>/dev/null || true
    echo "keyboard-walk: active window: '$(active)'; screenshot $SHOTS/failed.png" >&2
    if [ -s "$WORK/program.log" ]; then
        echo "--- program output" >&2
        tail -n 30 "$WORK/program.log" >&2
    fi
    exit 1
}
active() { xdotool getactivewindow getwindowname 2>/dev/null || true; }
shot() {
    SHOT=$((SHOT + 1))
    import -window root "$SHOTS/$(printf %02d "$SHOT")-$1.png"
}
# Waits until the active window's name is NAME (or starts with it: the main
# window's caption carries more after it), at most SECONDS (default TIMEOUT).
wait_for() {
    local name="$1" limit="${2:-$TIMEOUT}" now
    local end=$((SECONDS + limit))
    while :; do
        now="$(active)"
        [[ "$now" == "$name"* ]] && return 0
        kill -0 "$APP" 2>/dev/null || fail "the program ended while waiting for '$name'"
        ((SECONDS < end)) || fail "waited ${limit}s for '$name'"
        sleep 0.1
    done
}
keys() { xdotool key --clearmodifiers --delay 60 "$@"; }
typed() { xdotool type --delay 40 "$1"; }
step() {
    STEP=$((STEP + 1))
    echo "keyboard-walk: $STEP. $*"
}

MAIN="ทะเบียนคุมงบประมาณหน่วยงานย่อย"
CONFIRM="ยืนยัน"
INFO="ข้อความ"

# Opens a window with KEYS from the main window, waits for it by NAME, takes
# its picture and leaves it with Escape back to the main window.
visit() {
    local name="$1" shotname="$2"
    shift 2
    step "$name"
    keys "$@"
    wait_for "$name"
    shot "$shotname"
    keys Escape
    wait_for "$MAIN"
}

"$PROGRAM" --data-dir "$WORK/data" >"$WORK/program.log" 2>&1 &
APP=$!
PIDS+=("$APP")

step "login with one Enter"
# The first start builds the year first (its progress window comes before).
wait_for "ลงชื่อเข้าใช้" 120
shot login
keys Return
wait_for "$MAIN"
shot main

# Answers the save or delete question "ใช่ (Y)" (its default is "ไม่ใช่"),
# and the message after a save with Enter.
confirm() {
    wait_for "$CONFIRM"
    shot "$1-question"
    keys alt+y
}
informed() {
    wait_for "$INFO"
    keys Return
}

# Books a line in the form NAME (opened by the menu KEYS), its document number
# DOC and AMOUNT in the field of the Alt key AMOUNT_KEY; then edits it from the
# ledger (ROW_KEY: Home for the first line, End for the last) to NEW_AMOUNT.
book_and_edit() {
    local name="$1" shotname="$2" doc="$3" amountkey="$4" amount="$5" newamount="$6" row="$7"
    shift 7
    step "book in $name"
    keys "$@"
    wait_for "$name"
    typed "$doc"
    keys "$amountkey"
    typed "$amount"
    shot "$shotname-filled"
    keys alt+s
    confirm "$shotname-save"
    informed
    wait_for "$MAIN"
    shot "$shotname-booked"
    step "edit it from the ledger grid with Enter"
    keys "$row" Return
    wait_for "$name"
    keys "$amountkey" ctrl+a
    typed "$newamount"
    keys alt+s
    confirm "$shotname-edit"
    informed
    wait_for "$MAIN"
    shot "$shotname-edited"
}
# Deletes the ledger's line at ROW_KEY with Delete.
delete_line() {
    step "delete a line with Delete"
    keys "$2" Delete
    confirm "$1-delete"
    wait_for "$MAIN"
    shot "$1-deleted"
}

RECEIPT="บันทึกการรับโอน"
book_and_edit "$RECEIPT" receipt R1 alt+k 1250 1300 Home alt+d 1 1
book_and_edit "บันทึกการจ่ายเงิน" payment P1 alt+m 200 250 End alt+d 2 1
book_and_edit "บันทึกส่งฝากต้นสังกัด" parentsend S1 alt+k 100 150 End alt+d 2 3
book_and_edit "บันทึกถอนคืนการส่งฝากต้นสังกัด" takeback T1 alt+h 50 60 End alt+d 2 4
delete_line takeback End
delete_line parentsend End
delete_line payment End
delete_line receipt Home

step "the bank-account register from the receipt form's add button"
keys alt+d 1 1
wait_for "$RECEIPT"
keys alt+g alt+l Tab space
wait_for "บัญชีเงินฝากธนาคาร"
shot bankaccounts
keys Escape
wait_for "$RECEIPT"
keys Escape
wait_for "$MAIN"

visit "บัญชีรายการชื่อกิจกรรม" activities alt+b Tab space

# Every entry form from the data menu (Alt+D), left with Escape.
visit "บันทึกการรับโอน" receipt alt+d 1 1
visit "บันทึกรับดอกเบี้ยเงินฝากธนาคาร" interest alt+d 1 2
visit "บันทึกการจ่ายเงิน" payment alt+d 2 1
visit "ฝาก/ถอนเงินฝากธนาคาร" bankmove alt+d 2 2
visit "บันทึกส่งฝากต้นสังกัด" parentsend alt+d 2 3
visit "บันทึกถอนคืนการส่งฝากต้นสังกัด" parenttakeback alt+d 2 4
visit "รับคืนเงินจ่ายไม่หมด" refund alt+d 2 5
visit "บันทึกส่งใช้เงินยืม" repayment alt+d 2 6
visit "ยืม/รับคืนเงินจากกิจกรรมอื่น" borrowing alt+d 2 7
# The registers of the data and system menus.
visit "บัญชีเงินประกันสัญญา" guarantees alt+d 3
visit "บัญชีเงินรายได้แผ่นดิน" revenue alt+d 4
visit "ทะเบียนคุมเงินที่เกี่ยวข้อง" related alt+d 5
visit "ค้นหารายการ" find ctrl+f
visit "รายการเปิดบัญชี" opening alt+d 8
visit "ปิดบัญชีประจำปี" closing alt+d 9
visit "ตั้งค่ารายละเอียดหน่วยงาน" agency alt+s 1
visit "ตั้งรหัสเปิดโปรแกรม" opencode alt+s 2
visit "ประวัติการแก้ไขข้อมูล" history alt+s 7
visit "เปิดแฟ้มข้อมูล" yearswitch alt+f 1
visit "เกี่ยวกับโปรแกรม" about alt+h 2
# The report dialogs of the print menu: each asks its dates first.
visit "เลือกวันที่" report5 alt+d 7 1
visit "เลือกวันที่" report6 alt+d 7 2
visit "เลือกวันที่" report7 alt+d 7 3 1
visit "เลือกวันที่" report12 alt+d 7 4
visit "เลือกวันที่" cashbook alt+d 7 a 1 1
visit "เลือกวันที่" vouchers alt+d 7 a 1 2
visit "งบเทียบยอดเงินฝากธนาคาร" reconciliation alt+d 7 b

step "quit from the file menu"
keys alt+f 2
end=$((SECONDS + TIMEOUT))
while kill -0 "$APP" 2>/dev/null; do
    ((SECONDS < end)) || fail "the program did not end after its quit entry"
    sleep 0.1
done
wait "$APP" || fail "the program ended with status $?"

step "the year the walk booked in is consistent"
# The program's automatic backup at exit runs on in a process of its own and
# holds the year until it ends; the check waits for it.
year="$(ls "$WORK/data" | sed -n 's/^ORVANTA\([0-9]\{4\}\)\.FDB$/\1/p')"
end=$((SECONDS + 3 * TIMEOUT))
until "$PROGRAM" --data-dir "$WORK/data" check "$year" >"$WORK/check.log" 2>&1; do
    grep -q "เปิดใช้งานอยู่ในโปรแกรม" "$WORK/check.log" && ((SECONDS < end)) ||
        { cat "$WORK/check.log" >&2; fail "orvanta check $year"; }
    sleep 0.5
done

echo "keyboard-walk: passed $STEP steps, shots in $SHOTS"
