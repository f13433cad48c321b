#!/bin/bash
# Runs kolva as xboard's analysis engine on a virtual display with two options set from xboard's
# command line (-firstOptions "MultiPV=2,Style=Aggressive") and its common hash size
# (-defaultHashSize 32), opens Engine > Engine #1 Settings, ticks OwnBook and raises MultiPV by
# one in the dialog, and presses OK. It reports what reached the engine (from its log), which
# options the dialog listed, and the effect: the analysis shows two lines per depth before the
# change and three after it. With -p the screen is saved as a PNG while the dialog is open, and
# as PNG-after.png once the analysis shows the change.
#
#   tools/gui-settings.sh [-s seconds] [-k kolva] [-o dir] [-p screenshot.png]
#
# Exit status: 0 when the start-up options, the memory and both changes reached the engine and
# took effect, and the engine lived to the end and then quit normally; 1 when not; 2 for a
# usage error; 77 when xboard, Xvfb or xdotool is not installed (or, with -p, xwd or convert).
set -u

seconds=6
kolva=""
outDir=""
screenshot=""
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb-session.sh"

usage() {
    echo "usage: $0 [-s seconds] [-k kolva] [-o dir] [-p screenshot.png]" >&2
    exit 2
}

while getopts "s:k:o:p:h" option; do
    case $option in
        s) seconds=$OPTARG ;;
        k) kolva=$OPTARG ;;
        o) outDir=$OPTARG ;;
        p) screenshot=$OPTARG ;;
        *) usage ;;
    esac
done
[[ $seconds =~ ^[0-9]+$ && $seconds -ge 2 ]] || usage

require_programs gui-settings xboard Xvfb xdotool
if [ -n "$screenshot" ]; then
    require_programs gui-settings xwd convert
    screenshot=$(cd "$(dirname "$screenshot")" && pwd)/$(basename "$screenshot")
fi

kolva=$(find_kolva "$kolva" "$here")
[ -n "$kolva" ] || { echo "gui-settings: no kolva program (use -k)" >&2; exit 2; }

[ -n "$outDir" ] || outDir=$(mktemp -d /tmp/kolva-settings-XXXXXX)
mkdir -p "$outDir/kolva"
outDir=$(cd "$outDir" && pwd)
debug=$outDir/xboard.debug
statusLog=$outDir/kolva-exit-status
log=$outDir/kolva/kolva.log
rm -f "$debug" "$statusLog" "$log"
echo "log 1" > "$outDir/kolva/kolva.ini"

wrapper=$outDir/kolva-wrapper
write_status_wrapper "$wrapper" "$kolva" "$statusLog"

xvfbPid=""
xboardPid=""
trap '[ -n "$xboardPid" ] && kill $xboardPid 2>/dev/null; [ -n "$xvfbPid" ] && kill $xvfbPid 2>/dev/null' EXIT
start_xvfb "$xvfb" "$outDir" || { echo "gui-settings: Xvfb did not start" >&2; exit 1; }

"$xboard" -fcp "$wrapper" -fd "$outDir/kolva" -initialMode Analysis -xponder -saveSettingsOnExit false \
    -smpCores 1 -defaultHashSize 32 -defaultCacheSizeEGTB 0 -soundProgram "" \
    -firstOptions "MultiPV=2,Style=Aggressive" -debug -nameOfDebugFile "$debug" >"$outDir/xboard.out" 2>&1 &
xboardPid=$!

window=""
for _ in $(seq 300); do
    grep -aq '>first : analyze' "$debug" 2>/dev/null && window=$("$xdotool" search --name '^xboard: ' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "gui-settings: xboard did not start the analysis" >&2; exit 1; }
sleep "$seconds"

# Without a window manager xboard's windows open at the top left of the screen, where the
# menu bar, the menu's items and the dialog's widgets then always are; the engine output window
# that analysis opens there is moved below the board first.
click() { "$xdotool" mousemove "$1" "$2" click 1 2>>"$outDir/xdotool.log"; sleep 0.5; }
output=$("$xdotool" search --name '^Engine output' 2>/dev/null | head -1)
[ -n "$output" ] && "$xdotool" windowmove "$output" 0 520 2>>"$outDir/xdotool.log"
sleep 0.5
click 272 14                      # Engine
click 340 118                     # Engine #1 Settings...
dialog=""
for _ in $(seq 50); do
    dialog=$("$xdotool" search --name '^Engine Settings' 2>/dev/null | head -1)
    [ -n "$dialog" ] && break
    sleep 0.1
done
[ -n "$dialog" ] || { echo "gui-settings: the settings dialog did not open" >&2; exit 1; }
sleep 1
[ -n "$screenshot" ] && save_screen "$screenshot"
click 12 12                       # OwnBook
click 263 145                     # MultiPV, one up
click 125 232                     # OK, below the two options of the playing level
sleep "$seconds"
[ -n "$screenshot" ] && save_screen "${screenshot%.png}-after.png"

alive=$(engine_alive "$statusLog" "$outDir/xboard.out" "$debug")
quit_xboard gui-settings "$window" "$xboardPid" "$statusLog" "$outDir/xdotool.log"
xboardPid=""

# The options the dialog lists are those kolva announced and xboard accepted.
listed=$(grep -aoE '<first : feature option="[^ ]+( [A-Z][a-zA-Z]+)* -' "$debug" | sed -E 's/.*option="(.*) -$/\1/' | paste -sd, -)
received=$(grep -aE '^\[input\](option|memory) ' "$log" | sed 's/^\[input\]//' | paste -sd, -)
noted=$(grep -aE '^\[option\] ' "$log" | sed 's/^\[option\] //' | paste -sd, -)

# Lines per depth, from xboard's debug file: the size of the last group of thinking lines of
# one depth before the dialog's change, and after the analysis restarted on it (its first line
# of depth 4, the first shown).
awk -v alive="$alive" -v status="$(head -n1 "$statusLog" 2>/dev/null)" -v listed="$listed" \
    -v received="$received" -v noted="$noted" '
    / >first : option MultiPV=3$/ { changed = 1; restarted = 0; next }
    / <first : [0-9]+ -?[0-9]+ [0-9]+ [0-9]+ / {
        depth = $4
        if (changed && !restarted) { if (depth == 4) restarted = 1; else next }
        phase = changed ? 2 : 1
        if (depth == last[phase]) count[phase]++; else { complete[phase] = count[phase]; count[phase] = 1; last[phase] = depth }
        next
    }
    / <first : (Error|Illegal)/ { errors++ }
    END {
        ok = alive == "yes" && status == "0" && !errors && complete[1] == 2 && complete[2] == 3 &&
             received ~ /option Style=Aggressive/ && received ~ /option MultiPV=2/ && received ~ /memory 32/ &&
             received ~ /option OwnBook=1/ && received ~ /option MultiPV=3/ &&
             noted ~ /Hash=32/ && noted ~ /OwnBook=1/ && noted ~ /MultiPV=3/
        printf "options listed in the dialog: %s\n", listed
        printf "received by the engine: %s\n", received
        printf "noted in the engine log: %s\n", noted
        printf "lines per depth before the change: %d, after: %d\n", complete[1], complete[2]
        printf "engine alive at the end: %s; exit status after quit: %s; errors: %d\n", alive,
               status == "" ? "none" : status, errors
        exit ok ? 0 : 1
    }
' "$debug"
