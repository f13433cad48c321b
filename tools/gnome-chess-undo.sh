#!/bin/bash
# Plays kolva in GNOME Chess on a virtual display and presses Undo while kolva thinks: the user
# (White) plays 1. e4 by clicking on the board, and while kolva searches its answer Undo is
# clicked; then the user plays 1. d4 and kolva's answer must be accepted by GNOME Chess (its
# board and kolva's are in step). GNOME Chess sends "force" and "undo" during the search and
# takes any move that comes afterwards for a desynchronised engine.
#
#   tools/gnome-chess-undo.sh [-t seconds] [-k kolva] [-o dir] [-s]
#   tools/gnome-chess-undo.sh -l [-k kolva] [-o dir] [-s]
#
# With -l it plays kolva as a UCI engine at GNOME Chess's Easy instead, through the preset of the
# README's engines.conf entry (UCI_LimitStrength true, UCI_Elo 1200): the user plays 1. e4 and
# kolva's answer must come from the level and be accepted; no Undo. Exit status as below.
#
# -t is kolva's time per move (GNOME Chess's engine option "st"), -s keeps screenshots in the
# output directory (needs xwd and convert): before the Undo, after it, and after kolva's answer.
# Every process the run started ends with it, and nothing stays mounted in the output directory.
# Exit status: 0 when the Undo stopped the search without a move and kolva's next move was
# accepted, 1 when not, 2 for a usage error, 77 when GNOME Chess, Xvfb, xdotool or
# dbus-run-session is not installed.
set -u

seconds=5
kolva=""
outDir=""
shots=0
level=0
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb-session.sh"

usage() {
    echo "usage: $0 [-t seconds] [-k kolva] [-o dir] [-s]" >&2
    exit 2
}

while getopts "t:k:o:slh" option; do
    case $option in
        l) level=1 ;;
        t) seconds=$OPTARG ;;
        k) kolva=$OPTARG ;;
        o) outDir=$OPTARG ;;
        s) shots=1 ;;
        *) usage ;;
    esac
done
[[ $seconds =~ ^[0-9]+$ && $seconds -ge 3 ]] || usage

require_programs gnome-chess-undo Xvfb xdotool
[ $shots -eq 1 ] && require_programs gnome-chess-undo xwd convert
chess=$(find_program gnome-chess)
dbus=$(find_program dbus-run-session)
[ -n "$chess" ] || { echo "gnome-chess-undo: gnome-chess is not installed" >&2; exit 77; }
[ -n "$dbus" ] || { echo "gnome-chess-undo: dbus-run-session is not installed" >&2; exit 77; }

kolva=$(find_kolva "$kolva" "$here")
[ -n "$kolva" ] || { echo "gnome-chess-undo: no kolva program (use -k)" >&2; exit 2; }

[ -n "$outDir" ] || outDir=$(mktemp -d /tmp/kolva-gnome-chess-XXXXXX)
mkdir -p "$outDir/kolva" "$outDir/config/gnome-chess" "$outDir/config/glib-2.0/settings"
outDir=$(cd "$outDir" && pwd)
log=$outDir/kolva/kolva.log
statusLog=$outDir/kolva-exit-status
rm -f "$log" "$statusLog" "$outDir"/*.png
echo "log 1" > "$outDir/kolva/kolva.ini"

# GNOME Chess starts the engine in its own working directory: the wrapper moves to kolva's.
wrapper=$outDir/kolva-wrapper
write_status_wrapper "$wrapper.inner" "$kolva" "$statusLog"
printf '#!/bin/bash\ncd "%s"\nexec "%s"\n' "$outDir/kolva" "$wrapper.inner" > "$wrapper"
chmod +x "$wrapper"

# GNOME Chess's engine list and settings, in a configuration directory of this run's own: kolva
# the only engine and the opponent, the user White, the window at its default size (the board's
# squares are clicked where that size puts them).
difficulty=normal
if [ $level -eq 1 ]; then
    difficulty=easy
    cat > "$outDir/config/gnome-chess/engines.conf" <<EOF
[Kolva]
protocol=uci
binary=$wrapper
option-easy-0=UCI_LimitStrength true
option-easy-1=UCI_Elo 1200
option-normal-0=UCI_LimitStrength true
option-normal-1=UCI_Elo 1800
option-hard-0=UCI_LimitStrength false
EOF
else
    cat > "$outDir/config/gnome-chess/engines.conf" <<EOF
[Kolva]
protocol=cecp
binary=$wrapper
option-easy-0=st $seconds
option-normal-0=st $seconds
option-hard-0=st $seconds
EOF
fi
cat > "$outDir/config/glib-2.0/settings/keyfile" <<EOF
[org/gnome/Chess]
opponent='Kolva'
play-as='white'
difficulty='$difficulty'
show-move-hints=false
width=700
height=550
maximized=false
EOF

xvfbPid=""
chessPid=""
# GNOME Chess's session bus starts servers of its own (the desktop and document portals, the
# accessibility bus), which outlive it: every process of the run is ended at its end.
mark_session "$outDir"
trap end_session EXIT
start_xvfb "$xvfb" "$outDir" || { echo "gnome-chess-undo: Xvfb did not start" >&2; exit 1; }
# Its saved game too (it resumes an unfinished one) is kept in this run's own directory.
mkdir -p "$outDir/data" "$outDir/cache"
rm -rf "$outDir/data/gnome-chess"
(cd "$outDir" && XDG_CONFIG_HOME=$outDir/config XDG_DATA_HOME=$outDir/data XDG_CACHE_HOME=$outDir/cache \
    GSETTINGS_BACKEND=keyfile exec "$dbus" -- "$chess") \
    >"$outDir/gnome-chess.out" 2>&1 &
chessPid=$!

# Waits up to `tenths` tenths of a second for the log to match the pattern after its first
# `from` lines.
wait_for_log() {
    local pattern=$1 from=$2 tenths=$3
    for _ in $(seq "$tenths"); do
        tail -n +"$((from + 1))" "$log" 2>/dev/null | grep -qaE "$pattern" && return 0
        sleep 0.1
    done
    return 1
}
log_lines() { wc -l < "$log" 2>/dev/null || echo 0; }
shoot() { [ $shots -eq 1 ] && save_screen "$outDir/$1.png" 2>>"$outDir/screenshot.log"; }
fail() {
    echo "gnome-chess-undo: $1" >&2
    grep -aiE 'desync|illegal|confused|cannot continue' "$outDir/gnome-chess.out" | head -3 >&2
    shoot failure
    exit 1
}

window=""
for _ in $(seq 300); do
    window=$("$xdotool" search --name '^White to Move$' 2>/dev/null | head -1)
    [ -n "$window" ] && wait_for_log '^\[input\](xboard|uci)$' 0 1 && break
    window=""
    sleep 0.1
done
[ -n "$window" ] || fail "GNOME Chess did not show the board with kolva as the opponent"
read -r left top < <("$xdotool" getwindowgeometry "$window" | awk '/Position:/ { split($2, p, ","); print p[1], p[2] }')

# The centre of a square (e.g. e2) of the board at the window's default size, White below.
click_square() {
    local file=$(( $(printf '%d' "'${1:0:1}") - 97 )) rank=${1:1:1}
    "$xdotool" mousemove $((left + 182 + 48 * file)) $((top + 106 + 48 * (8 - rank))) click 1 2>>"$outDir/xdotool.log"
    sleep 0.3
}
play() {
    click_square "${1:0:2}"
    click_square "${1:2:2}"
}
# A window just shown may not take clicks yet on a busy machine: the move is clicked again until
# GNOME Chess sends it (the wait covers what it needs after the move, here the engine's start).
play_until_sent() {
    local move=$1 from=$2 sent=${3:-$1}
    for _ in $(seq 5); do
        play "$move"
        wait_for_log "^\[input\]$sent\$" "$from" 30 && return 0
    done
    return 1
}

# After kolva's answer: isAccepted (yes once GNOME Chess shows it, having checked it: White's turn
# again), the screenshot, GNOME Chess's complaints, and GNOME Chess ended with its session.
end_game() {
    isAccepted=no
    for _ in $(seq 100); do
        "$xdotool" search --name '^White to Move$' >/dev/null 2>&1 && { isAccepted=yes; break; }
        sleep 0.1
    done
    sleep 0.5
    shoot "$1"
    complaints=$(grep -ciE 'desync|illegal|confused|cannot continue' "$outDir/gnome-chess.out")
    kill "$chessPid" 2>/dev/null
    wait "$chessPid" 2>/dev/null
    chessPid=""
    end_session
}

sleep 1
if [ $level -eq 1 ]; then
    play_until_sent e2e4 0 "position startpos moves e2e4" || fail "GNOME Chess did not send 1. e4"
    wait_for_log '^bestmove ' 0 600 || fail "kolva did not answer 1. e4"
    answer=$(grep -a -m1 '^bestmove ' "$log" | cut -d' ' -f2)
    end_game 1-answer
    echo "options set: $(grep -aE '^\[option\] ' "$log" | sed 's/^\[option\] //' | paste -sd, -)"
    echo "search: $(grep -aE '^\[input\]go' "$log" | head -1 | sed 's/^\[input\]//'); $(grep -a -m1 '^\[think\]' "$log")"
    echo "kolva's answer to 1. e4: ${answer:-none}; accepted by GNOME Chess: $isAccepted; complaints from GNOME Chess: $complaints"
    grep -aq '^\[option\] UCI_Elo=1200$' "$log" && grep -aq '^\[option\] UCI_LimitStrength=true$' "$log" &&
        [ -n "$answer" ] && [ "$isAccepted" = yes ] && [ "$complaints" -eq 0 ]
    exit
fi
play_until_sent e2e4 0 || fail "GNOME Chess did not send 1. e4"
wait_for_log '^\[input\]go$' 0 100 || fail "GNOME Chess did not send go"
undoFrom=$(log_lines)
sleep 1.5
shoot 1-thinking
# Undo, clicked again should the click be lost (at the start of the game the button does nothing).
undone=no
for _ in $(seq 3); do
    "$xdotool" mousemove $((left + 28)) $((top + 28)) click 1 2>>"$outDir/xdotool.log"
    wait_for_log '^\[input\]undo$' "$undoFrom" 30 && { undone=yes; break; }
done
[ $undone = yes ] || fail "GNOME Chess did not send undo"
sleep 1
shoot 2-after-undo
afterUndo=$(log_lines)
# No move for the position of the undone search, before or after the take-back.
moveAfterUndo=$(tail -n +"$((undoFrom + 1))" "$log" | grep -c '^move ')

play_until_sent d2d4 "$afterUndo" || fail "GNOME Chess did not send 1. d4"
wait_for_log '^move ' "$afterUndo" $((10 * seconds + 300)) || fail "kolva did not answer 1. d4"
answer=$(tail -n +"$((afterUndo + 1))" "$log" | grep -m1 '^move ' | cut -d' ' -f2)
end_game 3-answer

echo "undo during kolva's search: sent; moves from kolva after it for the undone position: $moveAfterUndo"
echo "kolva's answer to 1. d4: ${answer:-none}; accepted by GNOME Chess: $isAccepted; complaints from GNOME Chess: $complaints"
[ $shots -eq 1 ] && echo "screenshots: $outDir/1-thinking.png $outDir/2-after-undo.png $outDir/3-answer.png"
[ "$moveAfterUndo" -eq 0 ] && [ -n "$answer" ] && [ "$isAccepted" = yes ] && [ "$complaints" -eq 0 ]
