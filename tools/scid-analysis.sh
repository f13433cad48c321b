#!/bin/bash
# Runs kolva as Scid's UCI analysis engine on a virtual display: registers it as Scid's first
# engine (in a home directory of the script's own), raises the number of lines in Scid's
# analysis window to the number asked for, starts the analysis of the initial position and
# lets it run. It reports, from kolva's log, what Scid sent and how many lines kolva answered
# at each depth, with their first moves. With -p the screen is saved as a PNG at the end.
#
#   tools/scid-analysis.sh [-l lines] [-s seconds] [-k kolva] [-o dir] [-p screenshot.png]
#
# Exit status: 0 when Scid asked for the lines (MultiPV) and kolva answered every depth it
# finished with that many lines, with different first moves, and lived until Scid ended; 1 when
# not; 2 for a usage error; 77 when Scid, Xvfb or xdotool is not installed (or, with -p, xwd or
# convert).
set -u

lines=3
seconds=8
kolva=""
outDir=""
screenshot=""
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb-session.sh"

usage() {
    echo "usage: $0 [-l lines] [-s seconds] [-k kolva] [-o dir] [-p screenshot.png]" >&2
    exit 2
}

while getopts "l:s:k:o:p:h" option; do
    case $option in
        l) lines=$OPTARG ;;
        s) seconds=$OPTARG ;;
        k) kolva=$OPTARG ;;
        o) outDir=$OPTARG ;;
        p) screenshot=$OPTARG ;;
        *) usage ;;
    esac
done
[[ $lines =~ ^[0-9]+$ && $lines -ge 2 && $lines -le 9 ]] || usage
[[ $seconds =~ ^[0-9]+$ && $seconds -ge 2 ]] || usage

require_programs scid-analysis scid Xvfb xdotool
if [ -n "$screenshot" ]; then
    require_programs scid-analysis xwd convert
    screenshot=$(cd "$(dirname "$screenshot")" && pwd)/$(basename "$screenshot")
fi

kolva=$(find_kolva "$kolva" "$here")
[ -n "$kolva" ] || { echo "scid-analysis: no kolva program (use -k)" >&2; exit 2; }

[ -n "$outDir" ] || outDir=$(mktemp -d /tmp/kolva-scid-XXXXXX)
mkdir -p "$outDir/kolva"
outDir=$(cd "$outDir" && pwd)
statusLog=$outDir/kolva-exit-status
log=$outDir/kolva/kolva.log
rm -rf "$outDir/home" "$statusLog" "$log"
echo "log 1" > "$outDir/kolva/kolva.ini"

wrapper=$outDir/kolva-wrapper
write_status_wrapper "$wrapper" "$kolva" "$statusLog"

# Scid's list of analysis engines, in the form its engine dialog writes it; its default layout
# opens an analysis window for the first engine of the list.
mkdir -p "$outDir/home/.scid4.7/config"
cat > "$outDir/home/.scid4.7/config/engines.dat" <<ENGINES
engine {
  Name Kolva
  Cmd  $wrapper
  Args {}
  Dir  $outDir/kolva
  Elo  0
  Time 0
  URL  {}
  UCI 1
  UCIoptions {}
}
ENGINES

xvfbPid=""
scidPid=""
trap '[ -n "$scidPid" ] && kill $scidPid 2>/dev/null; [ -n "$xvfbPid" ] && kill $xvfbPid 2>/dev/null' EXIT
start_xvfb "$xvfb" "$outDir" || { echo "scid-analysis: Xvfb did not start" >&2; exit 1; }

HOME=$outDir/home "$scid" >"$outDir/scid.out" 2>&1 &
scidPid=$!

window=""
for _ in $(seq 300); do
    grep -aq '^uciok' "$log" 2>/dev/null && window=$("$xdotool" search --name '^Scid' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "scid-analysis: Scid did not start its engine" >&2; exit 1; }
sleep 2

# Without a window manager Scid's main window opens at the top left of the screen, where the
# analysis tab and its buttons then always are.
click() { "$xdotool" mousemove "$1" "$2" click 1 2>>"$outDir/xdotool.log"; sleep 0.5; }
"$xdotool" key Escape 2>>"$outDir/xdotool.log"   # the tip of the day
sleep 0.5
click 496 44                      # the tab "Analysis: Kolva"
for _ in $(seq 2 "$lines"); do click 630 276; done   # lines, one up each
click 437 282                     # start the analysis
sleep "$seconds"
[ -n "$screenshot" ] && save_screen "$screenshot"

alive=$(engine_alive "$statusLog" "$outDir/scid.out")
kill $scidPid 2>/dev/null
wait $scidPid 2>/dev/null
scidPid=""
for _ in $(seq 50); do
    [ -s "$statusLog" ] && break
    sleep 0.1
done

# Scid ended without a word to the engine, so its input ended: status 2, or 0 after a "quit".
awk -v lines="$lines" -v alive="$alive" -v status="$(head -n1 "$statusLog" 2>/dev/null)" '
    function flush() {
        if (depth == "") return
        depths++
        if (count == lines && distinct == lines) good++
        lastDepth = depth; lastFirsts = firsts
    }
    /^\[input\]setoption name MultiP[Vv] value / { asked = $NF; next }
    /^\[input\]go infinite/ { going = 1; next }
    /^\[input\]/ { next }
    going && /^info depth [0-9]+ .* multipv [0-9]+ / {
        d = $3
        for (i = 1; i <= NF; i++) { if ($i == "multipv") k = $(i + 1); if ($i == "pv") move = $(i + 1) }
        if (d != depth) { flush(); depth = d; count = 0; distinct = 0; firsts = ""; delete seen }
        count++
        if (!(move in seen)) { seen[move] = 1; distinct++; firsts = firsts (firsts == "" ? "" : " ") move }
        next
    }
    /^info string/ || /^Error/ { errors++ }
    END {
        flush()
        ok = asked == lines && depths > 0 && good == depths && alive == "yes" && (status == "0" || status == "2") && !errors
        printf "Scid asked for %s lines; depths answered: %d, with %s lines of different first moves: %d\n",
               asked == "" ? "no" : asked, depths, lines, good
        printf "last depth: %s, first moves: %s\n", lastDepth == "" ? "none" : lastDepth, lastFirsts
        printf "engine alive at the end: %s; exit status: %s; errors: %d\n", alive, status == "" ? "none" : status, errors
        exit ok ? 0 : 1
    }
' "$log"
