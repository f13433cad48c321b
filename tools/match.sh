#!/bin/bash
# Plays kolva against Debian's fairymax (or another xboard engine with -e, e.g. phalanx, or a
# path such as another kolva) under xboard on a virtual display, keeps the games as PGN and
# reports the score and how each game ended. With -u kolva plays in UCI mode, through Debian's
# polyglot, which adapts a UCI engine to xboard.
#
#   tools/match.sh [-u] [-p] [-P] [-n games] [-t minutes[:seconds]] [-i increment] [-d depth] [-c cores] [-C threads]
#                  [-k kolva] [-e engine] [-o dir]
#   tools/match.sh -r -o dir      (only report on the games already played into dir)
#
# The base time is minutes or minutes:seconds (-t 0:15), the increment seconds with a fraction
# if need be (-i 0.1), as xboard's -tc and -inc take them. -d limits both engines to a search
# depth (xboard's "sd"), for quick games. -p lets xboard ask both engines to ponder (its -ponder,
# which sends "hard"); -P plays kolva against the same kolva with pondering kept off (a filter
# in front of it reads each "hard" as "easy"), so that with -p only the first kolva ponders.
# The report then counts kolva's ponder searches, their hits and misses (from its log), and the
# moves after which it went on thinking on the opponent's time (from xboard's debug file).
# -c gives the engines that many cores (xboard's -smpCores, default 1): xboard sends it as
# "cores N", which polyglot passes on as UCI's Threads. xboard gives every engine the same; -C
# lets an opponent that is kolva search on that many threads whatever xboard says (through its
# kolva.ini, with the "cores" lines kept from it), for kolva against itself on other threads.
#
# Exit status: 0 when every game ended normally for kolva (whatever the result), 1 when kolva
# forfeited on time, played or was charged with an illegal move, crashed or answered a command
# with an error (under polyglot: an "info string" other than its book and hash notes), 2 for a
# usage error, 77 when xboard, Xvfb, polyglot (with -u) or the opponent is not installed.
set -u

games=2
opponent=fairymax
timeControl=1
increment=0
depth=""
cores=1
opponentThreads=""
reportOnly=0
uci=0
ponder=0
easyTwin=0
kolva=""
outDir=""
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb-session.sh"

usage() {
    echo "usage: $0 [-u] [-p] [-P] [-n games] [-t minutes[:seconds]] [-i increment] [-d depth] [-c cores] [-C threads]" \
         "[-k kolva] [-e engine] [-o dir] | -r -o dir" >&2
    exit 2
}

while getopts "n:t:i:d:c:C:k:e:o:upPrh" option; do
    case $option in
        u) uci=1 ;;
        p) ponder=1 ;;
        P) easyTwin=1 ;;
        n) games=$OPTARG ;;
        t) timeControl=$OPTARG ;;
        i) increment=$OPTARG ;;
        d) depth=$OPTARG ;;
        c) cores=$OPTARG ;;
        C) opponentThreads=$OPTARG ;;
        k) kolva=$OPTARG ;;
        e) opponent=$OPTARG ;;
        o) outDir=$OPTARG ;;
        r) reportOnly=1 ;;
        *) usage ;;
    esac
done
[[ $games =~ ^[0-9]+$ && $games -ge 1 ]] || usage
[[ $timeControl =~ ^[0-9]+(:[0-5][0-9])?$ && ! $timeControl =~ ^0+(:00)?$ ]] || usage
[[ -z $depth || $depth =~ ^[0-9]+$ ]] || usage
[[ $cores =~ ^[0-9]+$ && $cores -ge 1 ]] || usage
[[ -z $opponentThreads || $opponentThreads =~ ^[0-9]+$ ]] || usage
depthOption=()
[ -n "$depth" ] && depthOption=(-depth "$depth")

# The files of a match directory, by absolute path.
set_paths() {
    outDir=$(cd "$outDir" && pwd)
    pgn=$outDir/games.pgn
    debug=$outDir/xboard.debug
    statusLog=$outDir/kolva-exit-status
    polyglotLog=$outDir/polyglot.log
}

play() {
    xboard=$(find_program xboard)
    xvfb=$(find_program Xvfb)
    kolva=$(find_kolva "$kolva" "$here")
    [ -n "$kolva" ] || { echo "match: no kolva program (use -k)" >&2; exit 2; }
    [ -n "$outDir" ] || outDir=$(mktemp -d /tmp/kolva-match-XXXXXX)
    mkdir -p "$outDir/kolva" "$outDir/opponent"
    set_paths
    if [ $easyTwin -eq 1 ]; then
        # The same kolva, which never hears "hard": the filter passes every other line at once.
        opponent=$outDir/kolva-easy
        printf '#!/bin/bash\nsed -u "s/^hard\\r\\{0,1\\}$/easy/" | "%s"\n' "$kolva" > "$opponent"
        chmod +x "$opponent"
    fi
    opponentProgram=$(find_program "$opponent")
    [ -n "$xboard" ] || { echo "match: xboard is not installed" >&2; exit 77; }
    [ -n "$xvfb" ] || { echo "match: Xvfb is not installed" >&2; exit 77; }
    [ -n "$opponentProgram" ] || { echo "match: $opponent is not installed" >&2; exit 77; }
    if [ $uci -eq 1 ]; then
        polyglot=$(find_program polyglot)
        [ -n "$polyglot" ] || { echo "match: polyglot is not installed" >&2; exit 77; }
    fi

    rm -f "$pgn" "$debug" "$statusLog" "$polyglotLog" "$outDir/kolva/kolva.log"

    # kolva appends everything it reads and writes, with its clock figures, to kolva.log.
    echo "log 2" > "$outDir/kolva/kolva.ini"

    # xboard starts a fresh kolva for every game; the wrapper notes how each one ended.
    wrapper=$outDir/kolva-wrapper
    write_status_wrapper "$wrapper" "$kolva" "$statusLog"
    firstEngine=$wrapper
    if [ $uci -eq 1 ]; then
        # polyglot speaks UCI to kolva (through the wrapper) and xboard to xboard, and logs both.
        cat > "$outDir/polyglot.ini" <<EOF
[PolyGlot]
EngineCommand = $wrapper
EngineDir = $outDir/kolva
EngineName = Kolva (UCI)
Log = true
LogFile = $polyglotLog
EOF
        # With -p the engine's Ponder option is on, and polyglot ponders through it.
        [ $ponder -eq 1 ] && printf '[Engine]\nPonder = true\n' >> "$outDir/polyglot.ini"
        firstEngine="$polyglot $outDir/polyglot.ini"
    fi
    # Another kolva as the opponent needs a name of its own in the games.
    opponentName=()
    [ "$(basename "$opponentProgram")" = kolva ] && opponentName=(-sn "kolva-opponent")
    [ $easyTwin -eq 1 ] && opponentName=(-sn "kolva-easy")
    ponderOption=-xponder
    [ $ponder -eq 1 ] && ponderOption=-ponder
    if [ -n "$opponentThreads" ]; then
        echo "threads $opponentThreads" > "$outDir/opponent/kolva.ini"
        cat > "$outDir/opponent-wrapper" <<WRAPPER
#!/bin/sh
# xboard gives every engine the same cores; this one keeps the threads of its kolva.ini.
sed -u '/^cores /d' | "$opponentProgram"
WRAPPER
        chmod +x "$outDir/opponent-wrapper"
        opponentProgram=$outDir/opponent-wrapper
    fi

    # A display of our own for xboard.
    xvfbPid=""
    trap '[ -n "$xvfbPid" ] && kill $xvfbPid 2>/dev/null' EXIT
    start_xvfb "$xvfb" "$outDir" || { echo "match: Xvfb did not start" >&2; exit 1; }

    # xboard does not animate the moves (-xanimate): drawing a move's slide on the virtual display
    # delays its reading of the next engine's answer, and its clock charges that to the engine,
    # about 45 ms a move on a busy machine, more than a 10 ms increment gives back.
    # Beyond twice the time both clocks can hold, something hangs.
    gameSeconds=$(awk -v tc="$timeControl" -v i="$increment" 'BEGIN { split(tc, p, ":"); print int(2 * (p[1] * 60 + p[2] + 150 * i)) }')
    limit=$((games * (2 * gameSeconds + 30) + 60))

    timeout "$limit" "$xboard" -fcp "$firstEngine" -fd "$outDir/kolva" -scp "$opponentProgram" -sd "$outDir/opponent" "${opponentName[@]}" \
        -mg "$games" -tc "$timeControl" -inc "$increment" "${depthOption[@]}" -sgf "$pgn" -xexit -saveSettingsOnExit false \
        "$ponderOption" -xanimate -autoflag -smpCores "$cores" -defaultHashSize 16 -defaultCacheSizeEGTB 0 -soundProgram "" \
        -debug -nameOfDebugFile "$debug" >"$outDir/xboard.out" 2>&1
    xboardStatus=$?
    [ $xboardStatus -eq 124 ] && echo "match: xboard did not finish within $limit s" >&2
}

if [ $reportOnly -eq 1 ]; then
    [ -n "$outDir" ] && [ -f "$outDir/games.pgn" ] || { echo "match: no games in ${outDir:-?}" >&2; exit 2; }
    set_paths
    # The opponent as the games name it: the player of the first game that is not kolva.
    opponent=$(awk -F'"' '/^\[(White|Black) "/ && $2 !~ /^Kolva/ { print $2; exit }' "$pgn")
    games=$(grep -c '^\[Result ' "$pgn")
    xboardStatus=0
else
    play
fi

# One line per game: kolva's colour, result, and the comment that closes the game.
summary=$(awk '
    function flush() {
        if (white == "") return
        text = body
        comment = ""
        while (match(text, /\{[^}]*\}/)) { comment = substr(text, RSTART + 1, RLENGTH - 2); text = substr(text, RSTART + RLENGTH) }
        side = (white ~ /Kolva/) ? "white" : "black"
        printf "%s\t%s\t%s\n", side, result, comment
        white = ""; body = ""
    }
    /^\[White "/ { flush(); white = $0 }
    /^\[Result "/ { result = $0; sub(/^\[Result "/, "", result); sub(/"\]$/, "", result) }
    /^\[/ { next }
    { body = body " " $0 }
    END { flush() }
' "$pgn" 2>/dev/null)

# How a game ended, from the closing comment.
ending_of() {
    local comment=$1
    shopt -s nocasematch
    case $comment in
        *illegal*) echo "illegal move" ;;
        *"on time"*|*forfeit*|*flag*) echo "time forfeit" ;;
        *mate*) echo "mate" ;;
        *resign*) echo "resignation" ;;
        *repetition*|*"50 move"*|*fifty*|*insufficient*|*stalemate*|*draw*) echo "draw rule" ;;
        *crash*|*exit*|*terminat*|*disconnect*|*"error writing"*|*"error reading"*) echo "crash" ;;
        *adjudicat*) echo "adjudication" ;;
        *) echo "other" ;;
    esac
    shopt -u nocasematch
}

kolvaScore=0 wins=0 draws=0 losses=0 faults=0 played=0
while IFS=$'\t' read -r side result comment; do
    [ -n "$side" ] || continue
    played=$((played + 1))
    ending=$(ending_of "$comment")
    case "$side:$result" in
        white:1-0|black:0-1) outcome=win; wins=$((wins + 1)); kolvaScore=$((kolvaScore + 2)) ;;
        white:0-1|black:1-0) outcome=loss; losses=$((losses + 1)) ;;
        *:1/2-1/2) outcome=draw; draws=$((draws + 1)); kolvaScore=$((kolvaScore + 1)) ;;
        *) outcome=unfinished ;;
    esac
    fault=""
    if [ "$outcome" = loss ] || [ "$outcome" = unfinished ]; then
        case $ending in
            "time forfeit"|"illegal move"|crash) fault=" <-- kolva's fault" ;;
        esac
    fi
    [ -n "$fault" ] && faults=$((faults + 1))
    printf 'game %d: kolva %s, %s, %s: %s {%s}%s\n' "$played" "$side" "$result" "$outcome" "$ending" "$comment" "$fault"
done <<< "$summary"

# xboard starts kolva afresh for games (and once more at its own start), so the exit statuses
# are not matched to games: any end other than 0 (quit) or 2 (end of input) is a crash.
if [ -f "$statusLog" ]; then
    processes=$(wc -l < "$statusLog")
    abnormal=$(grep -cvE '^(0|2)$' "$statusLog")
    echo "kolva processes: $processes, abnormal exits: $abnormal$([ "$abnormal" -gt 0 ] && echo " (statuses: $(grep -vE '^(0|2)$' "$statusLog" | sort | uniq -c | tr -s ' ' | tr '\n' ';'))")"
    faults=$((faults + abnormal))
fi

# Commands kolva refused or did not understand. xboard's "rejected" of a feature kolva offered
# twice is answered as an unknown command by design and does not count.
protocol_errors() {
    grep -E '^[0-9]+ <first : (Error|Illegal move)' "$debug" 2>/dev/null |
        grep -v 'Error (unknown command): rejected '
}
# Under polyglot kolva's own complaints are "info string" lines; only its notes on a book move
# and on the hash size are expected.
uci_errors() {
    grep -E 'Engine->Adapter: info string' "$polyglotLog" 2>/dev/null |
        grep -vE 'info string (book move|Hash [0-9]+ MB)$'
}
protocolErrors=$(( $(protocol_errors | wc -l) + $(uci_errors | wc -l) ))
if [ "$protocolErrors" -gt 0 ]; then
    echo "protocol errors from kolva: $protocolErrors"
    { protocol_errors; uci_errors; } | head -5
fi

# The longest search against its hard limit, from kolva's own log (centiseconds). A ponder search
# is timed only from its hit, which logs the clock line; one that ended without it is left out.
if [ -f "$outDir/kolva/kolva.log" ]; then
    awk '
        /^\[ponder\] [a-h][1-8][a-h][1-8][nbrq]?$/ { pondering = 1 }
        /^\[clock\]/ { pondering = 0; for (i = 1; i <= NF; i++) if ($i ~ /^abort=/) { abort = substr($i, 7) } }
        /^\[think\]/ && pondering { next }
        /^\[think\]/ { for (i = 1; i <= NF; i++) if ($i ~ /^et=/) { et = substr($i, 4) }
                       moves++
                       if (et + 0 > longest) { longest = et + 0; longestAbort = abort + 0 }
                       if (abort != "" && et + 0 > abort + 0) over++
                       if (abort != "" && (moves == 1 || et - abort > overshoot)) overshoot = et - abort }
        /^\[think\]/ { threads = 1; for (i = 1; i <= NF; i++) if ($i ~ /^threads=/) threads = substr($i, 9) + 0
                       if (threads > mostThreads) mostThreads = threads }
        END { if (moves) printf "searches: %d, longest %.2f s (hard limit %.2f s), over the hard limit: %d, largest overshoot %.2f s\n",
                     moves, longest / 100, longestAbort / 100, over + 0, overshoot / 100
              if (moves) printf "threads per search: up to %d\n", mostThreads }
    ' "$outDir/kolva/kolva.log"
fi

# Pondering: kolva's ponder searches and what ended them, from its log, and the moves after which
# xboard received thinking lines from kolva before it sent kolva the opponent's reply. Under
# polyglot the ponder searches are its "go ... ponder"s, the hits its "ponderhit"s.
if [ $ponder -eq 1 ] && [ $uci -eq 0 ] && [ -f "$outDir/kolva/kolva.log" ]; then
    awk '
        /^\[ponder\] [a-h][1-8][a-h][1-8][nbrq]?$/ { started++ }
        /^\[ponder\] hit$/ { hits++ }
        /^\[ponder\] miss$/ { misses++ }
        END { answered = hits + misses
              printf "ponder searches: %d, hits: %d, misses: %d, hit rate: %s\n", started, hits, misses,
                     answered ? sprintf("%.0f%%", 100 * hits / answered) : "-" }
    ' "$outDir/kolva/kolva.log"
    awk '
        / <first : move / { moved = 1; thought = 0; moves++; next }
        / <first : [0-9]+ -?[0-9]+ [0-9]+ [0-9]+ / { if (moved && !thought) { thought = 1; pondered++ } next }
        / >first : [a-h][1-8][a-h][1-8][nbrq]?$/ { moved = 0 }
        END { printf "kolva moves: %d, thinking on the opponent'"'"'s time after: %d\n", moves, pondered }
    ' "$debug"
elif [ $ponder -eq 1 ] && [ -f "$polyglotLog" ]; then
    awk '
        /Adapter->Engine: setoption name Ponder value true/ { on = 1 }
        /Adapter->Engine: go .*ponder/ { started++; pondering = 1; next }
        /Adapter->Engine: ponderhit/ { if (pondering) hits++; pondering = 0; next }
        /Adapter->Engine: stop/ { if (pondering) misses++; pondering = 0; next }
        END { answered = hits + misses
              printf "UCI Ponder option set: %s, ponder searches: %d, hits: %d, misses: %d, hit rate: %s\n",
                     on ? "yes" : "no", started, hits, misses, answered ? sprintf("%.0f%%", 100 * hits / answered) : "-" }
    ' "$polyglotLog"
fi

echo "score: kolva $((kolvaScore / 2))$([ $((kolvaScore % 2)) -eq 1 ] && echo .5) - $opponent" \
     "$(( (2 * played - kolvaScore) / 2 ))$([ $(((2 * played - kolvaScore) % 2)) -eq 1 ] && echo .5)" \
     "(+$wins =$draws -$losses of $played games)"
# The Elo difference the score gives, with the 95% interval of the score's standard error over
# the games (win 1, draw 1/2, loss 0); none while the score is all or nothing.
awk -v w="$wins" -v d="$draws" -v l="$losses" 'BEGIN {
    n = w + d + l; if (n == 0) exit
    p = (w + d / 2) / n
    se = sqrt((w * (1 - p) ^ 2 + d * (0.5 - p) ^ 2 + l * p ^ 2) / n / n)
    if (p <= 0 || p >= 1) { printf "elo: none (score %.3f)\n", p; exit }
    elo = -400 * log(1 / p - 1) / log(10)
    low = p - 1.96 * se; high = p + 1.96 * se
    lowText = (low > 0) ? sprintf("%+.0f", -400 * log(1 / low - 1) / log(10)) : "-inf"
    highText = (high < 1) ? sprintf("%+.0f", -400 * log(1 / high - 1) / log(10)) : "+inf"
    printf "elo: %+.0f, 95%% interval %s .. %s (score %.3f, standard error %.3f)\n", elo, lowText, highText, p, se
}'
echo "pgn: $pgn"

if [ "$played" -lt "$games" ]; then
    echo "match: only $played of $games games were played" >&2
    faults=$((faults + 1))
fi
[ "$faults" -eq 0 ] && [ "$protocolErrors" -eq 0 ] && [ $xboardStatus -ne 124 ]
