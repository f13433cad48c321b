#!/bin/bash
# Calibrates kolva's playing levels (UCI_LimitStrength with UCI_Elo): plays each level against
# Stockfish limited to the same UCI_Elo (where Stockfish's range reaches, 1350 up; it is
# calibrated at 60 s + 0.6 s on one thread) and against the next lower level of the list, so that
# the levels below Stockfish's range hang on a chain of kolva levels, then fits one rating to
# each level with the Stockfish levels as fixed anchors and prints the table with 95 % intervals.
#
#   tools/calibrate.sh [-n games] [-t base] [-i inc] [-j parallel] [-k kolva] [-s stockfish] [-o dir]
#                      [-p "A B"]... LEVEL...
#   tools/calibrate.sh -r -o dir        (only the table of the games already played into dir)
#
# LEVEL is a UCI_Elo value, or "full" for kolva without a level (rated too). -p adds a pairing
# of two players, each kNNNN (a level), kfull, nNODES (kolva at full strength searching that
# many nodes a move, for tuning the levels) or sfNNNN (Stockfish at that UCI_Elo). -n games per pairing
# (default 40, colours alternating, openings from a list of common ones), -t and -i the clock in
# seconds (default 60 and 0.6), -j the games played at once (default 8). Every game is kept in
# dir/games (moves in SAN, then "result R REASON" with each side's average nodes and ms per
# move); a run that is stopped and started again with the same dir plays only the missing games.
# Exit status: 0 when no game was forfeited, 1 otherwise, 2 for a usage error.
# Run it on an otherwise idle machine, a game per core or fewer: Stockfish's levels think on the
# clock and kolva's count nodes, so load weakens Stockfish's levels and flatters kolva's.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../scripts/packages.sh"

games=40 base=60 inc=0.6 jobs=8 reportOnly=0 pairs=()
kolva="$here/../build/release/kolva" stockfish=/usr/games/stockfish outDir=calibration
usage() {
    echo "usage: $0 [-n games] [-t base] [-i inc] [-j parallel] [-k kolva] [-s stockfish] [-o dir] LEVEL... | -r -o dir" >&2
    exit 2
}
while getopts "n:t:i:j:k:s:o:p:rh" option; do
    case $option in
        p) pairs+=("$OPTARG") ;;
        n) games=$OPTARG ;; t) base=$OPTARG ;; i) inc=$OPTARG ;; j) jobs=$OPTARG ;;
        k) kolva=$OPTARG ;; s) stockfish=$OPTARG ;; o) outDir=$OPTARG ;; r) reportOnly=1 ;; *) usage ;;
    esac
done
shift $((OPTIND - 1))
[[ $games =~ ^[0-9]+$ && $jobs =~ ^[0-9]+$ && $jobs -ge 1 ]] || usage
require_packages "${CALIBRATION_PACKAGES[@]}"
mkdir -p "$outDir/games"
outDir=$(cd "$outDir" && pwd)

# Balanced openings of the common kind, so that the games of a pairing differ from the start.
# One text with "|" between them, since bash exports no arrays to the games run in parallel.
openings="e2e4 e7e5 g1f3 b8c6|e2e4 c7c5 g1f3 d7d6|d2d4 d7d5 c2c4 e7e6|d2d4 g8f6 c2c4 g7g6|\
e2e4 e7e6 d2d4 d7d5|e2e4 c7c6 d2d4 d7d5|c2c4 e7e5 b1c3 g8f6|g1f3 d7d5 g2g3 g8f6|\
d2d4 g8f6 c2c4 e7e6|e2e4 c7c5 b1c3 b8c6|e2e4 e7e5 f1c4 g8f6|d2d4 d7d5 g1f3 g8f6|\
e2e4 d7d6 d2d4 g8f6|c2c4 c7c5 g1f3 g8f6|e2e4 e7e5 g1f3 g8f6|d2d4 f7f5 g2g3 g8f6"

engine() {   # the referee's engine argument of a player name: kNNNN, kfull, nNODES or sfNNNN
    case $1 in
        kfull) echo "$kolva" ;;
        n*) echo "$kolva,go=nodes ${1#n}" ;;
        k*) echo "$kolva,UCI_LimitStrength=true,UCI_Elo=${1#k}" ;;
        sf*) echo "$stockfish,Threads=1,Hash=16,UCI_LimitStrength=true,UCI_Elo=${1#sf}" ;;
    esac
}

# One game: pairing A-B, game number N (even: A white). Writes dir/games/A-B-N.txt.
play() {
    local a=$1 b=$2 n=$3 file="$outDir/games/$1-$2-$3.txt" white black work list
    [ -s "$file" ] && return 0
    IFS='|' read -ra list <<<"$openings"
    if ((n % 2 == 0)); then white=$a black=$b; else white=$b black=$a; fi
    work=$(mktemp -d)
    (cd "$work" && "$referee" "$base" "$inc" "${list[$(((n / 2) % ${#list[@]}))]}" \
        "$(engine "$white")" "$(engine "$black")") >"$file.part" 2>&1
    { echo "white $white black $black tc $base+$inc"; cat "$file.part"; } >"$file"
    rm -rf "$work" "$file.part"
}

# The games of every pairing, one line each: A B N, game 0 of every pairing first, then game 1,
# and so on, so that a run stopped early has played every pairing alike.
schedule() {
    schedule_pairings "$@" | sort -s -n -k3
}

schedule_pairings() {
    local previous="" level name pair
    for pair in "${pairs[@]}"; do
        for ((n = 0; n < games; n++)); do echo "$pair $n"; done
    done
    for level in "$@"; do
        name=k$level
        if [[ $level =~ ^[0-9]+$ ]] && ((level >= 1350 && level <= 2850)); then
            for ((n = 0; n < games; n++)); do echo "$name sf$level $n"; done
        fi
        if [ -n "$previous" ]; then
            for ((n = 0; n < games; n++)); do echo "$name $previous $n"; done
        fi
        previous=$name
    done
}

if ((reportOnly == 0)); then
    (($# + ${#pairs[@]} > 0)) || usage
    referee="$(dirname "$kolva")/tools/kolva-referee"
    [ -x "$referee" ] && [ -x "$kolva" ] && [ -x "$stockfish" ] || { echo "$0: kolva, kolva-referee or stockfish missing" >&2; exit 2; }
    export -f play engine
    export outDir referee kolva stockfish base inc openings
    schedule "$@" | xargs -P "$jobs" -L 1 bash -c 'play "$@"' _
fi

exec python3 "$here/ratings.py" "$outDir/games"
