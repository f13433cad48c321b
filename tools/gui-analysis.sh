#!/bin/bash
# Runs kolva as xboard's analysis engine on a virtual display, makes two moves on the board by
# typing them into xboard (1. e4 e5), and reports how the analysis followed: the seconds it ran,
# the positions it analysed, and whether the engine was alive at the end with its last thinking
# line belonging to the final position.
#
#   tools/gui-analysis.sh [-s seconds] [-k kolva] [-o dir]
#
# Exit status: 0 when the analysis followed both moves and the engine lived to the end and then
# quit normally, 1 when it did not, 2 for a usage error, 77 when xboard, Xvfb or xdotool is
# not installed.
set -u

seconds=10
kolva=""
outDir=""
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb-session.sh"

usage() {
    echo "usage: $0 [-s seconds] [-k kolva] [-o dir]" >&2
    exit 2
}

while getopts "s:k:o:h" option; do
    case $option in
        s) seconds=$OPTARG ;;
        k) kolva=$OPTARG ;;
        o) outDir=$OPTARG ;;
        *) usage ;;
    esac
done
[[ $seconds =~ ^[0-9]+$ && $seconds -ge 3 ]] || usage

require_programs gui-analysis xboard Xvfb xdotool

kolva=$(find_kolva "$kolva" "$here")
[ -n "$kolva" ] || { echo "gui-analysis: no kolva program (use -k)" >&2; exit 2; }

[ -n "$outDir" ] || outDir=$(mktemp -d /tmp/kolva-analysis-XXXXXX)
mkdir -p "$outDir/kolva"
outDir=$(cd "$outDir" && pwd)
debug=$outDir/xboard.debug
statusLog=$outDir/kolva-exit-status
rm -f "$debug" "$statusLog"

# The wrapper notes how kolva ended.
wrapper=$outDir/kolva-wrapper
write_status_wrapper "$wrapper" "$kolva" "$statusLog"

xvfbPid=""
xboardPid=""
trap '[ -n "$xboardPid" ] && kill $xboardPid 2>/dev/null; [ -n "$xvfbPid" ] && kill $xvfbPid 2>/dev/null' EXIT
start_xvfb "$xvfb" "$outDir" || { echo "gui-analysis: Xvfb did not start" >&2; exit 1; }

"$xboard" -fcp "$wrapper" -fd "$outDir/kolva" -initialMode Analysis -xponder -saveSettingsOnExit false \
    -smpCores 1 -defaultHashSize 16 -defaultCacheSizeEGTB 0 -soundProgram "" \
    -debug -nameOfDebugFile "$debug" >"$outDir/xboard.out" 2>&1 &
xboardPid=$!

# The board window, once xboard has sent the engine into analysis.
window=""
for _ in $(seq 300); do
    grep -aq '>first : analyze' "$debug" 2>/dev/null && window=$("$xdotool" search --name '^xboard: ' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "gui-analysis: xboard did not start the analysis" >&2; exit 1; }

# A move typed on the board opens xboard's type-in box; Return plays it.
type_move() {
    "$xdotool" type --window "$window" --delay 50 "$1" 2>>"$outDir/xdotool.log"
    sleep 0.3
    "$xdotool" key --window "$window" Return 2>>"$outDir/xdotool.log"
}
third=$((seconds / 3))
sleep "$third"
type_move e4
sleep "$third"
type_move e5
sleep $((seconds - 2 * third))

alive=$(engine_alive "$statusLog" "$outDir/xboard.out" "$debug")
quit_xboard gui-analysis "$window" "$xboardPid" "$statusLog" "$outDir/xdotool.log"
xboardPid=""

# The conversation, from xboard's debug file: each line starts with its time in ms. The
# positions are the one analysis began with and one per move; a thinking line belongs to the
# position after the last move sent before it, and must have been searched since then (its
# own time, in centiseconds, fits in the time since that move). From the start position and
# after 1. e4 e5 no first move of White is a move that Black could make first after 1. e4.
awk -v alive="$alive" -v status="$(head -n1 "$statusLog" 2>/dev/null)" '
    function black_first(m) { return m ~ /^(N?[a-h][56])$/ }
    / >first : analyze$/ && !started { started = $1; positions = 1; since = $1; next }
    !started { next }
    / >first : (exit|quit)$/ { if (!ended) ended = $1; next }
    / >first : [a-h][1-8][a-h][1-8]$/ && !ended { positions++; since = $1; moved[positions] = $4; next }
    / <first : [0-9]+ -?[0-9]+ [0-9]+ [0-9]+ / && !ended {
        lines++; last = $1; lastText = $0; lastPosition = positions
        lastFits = ($6 * 10 <= $1 - since + 50) && (positions == 2 ? black_first($8) : !black_first($8))
        if (lastFits) followed[positions] = 1
        next
    }
    / <first : (Error|Illegal)/ { errors++ }
    END {
        if (!ended) ended = last
        ok = (alive == "yes") && status == "0" && positions == 3 && followed[1] && followed[2] && followed[3] &&
             lastPosition == 3 && lastFits && !errors
        printf "analysis: %.1f s, positions analysed: %d (moves %s %s), thinking lines: %d\n",
               (ended - started) / 1000, positions, moved[2], moved[3], lines
        printf "each position answered: %s %s %s; last line for the final position: %s\n",
               followed[1] ? "yes" : "no", followed[2] ? "yes" : "no", followed[3] ? "yes" : "no",
               lastPosition == 3 && lastFits ? "yes" : "no"
        sub(/^[0-9]+ <first : /, "", lastText)
        printf "last thinking line: %s\n", lastText
        printf "engine alive at the end: %s; exit status after quit: %s; errors: %d\n", alive,
               status == "" ? "none" : status, errors
        exit ok ? 0 : 1
    }
' "$debug"
