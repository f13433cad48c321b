#!/bin/bash
# Side-by-side speed of two builds of kolva: the same measurement run alternately on each build,
# pinned to one core, then the median of each and their ratio. Alternating spreads the noise of
# a busy machine over both builds alike.
#
#   tools/speed.sh [-r RUNS] [-c CORE] [-k] OLD NEW                bench nodes per second
#   tools/speed.sh [-r RUNS] [-c CORE] [-k] -p 'ARGS' OLD NEW      kolva-perft ARGS, seconds
#
# OLD and NEW are build directories (holding kolva and tools/kolva-perft). RUNS defaults to 5,
# CORE to the last core. The ratio is NEW's speed over OLD's: above 1 means NEW is faster.
# -k counts the user-mode CPU cycles of each run (perf stat) instead of the time, which other
# programs on a busy machine disturb far less than the clock.
# Example: tools/speed.sh -p '--bulk 6 rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -' old new
set -u
runs=5
core=$(($(nproc) - 1))
perft=""
cycles=0
while getopts "r:c:p:k" option; do
    case $option in
        r) runs=$OPTARG ;;
        c) core=$OPTARG ;;
        p) perft=$OPTARG ;;
        k) cycles=1 ;;
        *) sed -n '2,13s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -ne 2 ]; then
    sed -n '2,13s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
builds=("$1" "$2")

# One measurement on one build: bench n/s, perft seconds (printed by kolva-perft on stderr), or
# with -k the user cycles of either.
measure() {
    local program=("$1/kolva") input=$'xboard\nprotover 2\nbench\n\nquit\n'
    # shellcheck disable=SC2206
    [ -n "$perft" ] && program=("$1/tools/kolva-perft" $perft)
    if [ $cycles -eq 1 ]; then
        printf '%s' "$input" | perf stat -x, -e cycles:u -o /dev/stderr taskset -c "$core" "${program[@]}" 2>&1 >/dev/null |
            sed -n 's/^\([0-9]*\),.*cycles.*/\1/p'
    elif [ -z "$perft" ]; then
        printf '%s' "$input" | taskset -c "$core" "${program[@]}" |
            sed -n 's/.*n\/s = [0-9]*\/[0-9.]* = \([0-9]*\).*/\1/p'
    else
        taskset -c "$core" "${program[@]}" 2>&1 >/dev/null | sed -n 's/^\([0-9.]*\) s,.*/\1/p'
    fi
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for build in "${builds[@]}"; do
    program="$build/kolva"
    [ -n "$perft" ] && program="$build/tools/kolva-perft"
    [ -x "$program" ] || { echo "no program $program" >&2; exit 2; }
done

unit="n/s"
[ -n "$perft" ] && unit="s"
[ $cycles -eq 1 ] && unit="cycles"
results=("" "")
for ((run = 1; run <= runs; run++)); do
    for i in 0 1; do
        value=$(measure "${builds[$i]}")
        [ -n "$value" ] || { echo "no result from ${builds[$i]}" >&2; exit 1; }
        results[$i]+="$value"$'\n'
        echo "run $run ${builds[$i]}: $value $unit"
    done
done

old=$(printf '%s' "${results[0]}" | median)
new=$(printf '%s' "${results[1]}" | median)
echo "median ${builds[0]}: $old $unit"
echo "median ${builds[1]}: $new $unit"
if [ "$unit" = "n/s" ]; then
    awk -v a="$old" -v b="$new" 'BEGIN { printf "ratio (new speed / old speed): %.3f\n", b / a }'
else
    awk -v a="$old" -v b="$new" -v u="$unit" 'BEGIN { printf "ratio (old %s / new %s): %.3f\n", u, u, a / b }'
fi
