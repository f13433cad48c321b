#!/bin/bash
# How long kolva takes to move after xboard's "?" (Move Now): N times a search of "st 30" from
# the initial position is started, "?" is sent once it has printed a thinking line of the given
# depth, and the time until the "move" line arrives is measured. Prints each time and then the
# median and the worst, in milliseconds.
#
#   tools/move-now.sh [-n times] [-d depth] [-k kolva]
#
# Exit status: 0 when every "?" was answered with a move, 1 when one was not within 60 s, 2 for a
# usage error.
set -u

times=50
depth=6
kolva=""
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb-session.sh"

while getopts "n:d:k:h" option; do
    case $option in
        n) times=$OPTARG ;;
        d) depth=$OPTARG ;;
        k) kolva=$OPTARG ;;
        *) echo "usage: $0 [-n times] [-d depth] [-k kolva]" >&2; exit 2 ;;
    esac
done
[[ $times =~ ^[0-9]+$ && $times -ge 1 && $depth =~ ^[0-9]+$ && $depth -ge 4 ]] || { echo "bad -n or -d" >&2; exit 2; }
kolva=$(find_kolva "$kolva" "$here")
[ -n "$kolva" ] || { echo "move-now: no kolva program (use -k)" >&2; exit 2; }

dir=$(mktemp -d /tmp/kolva-move-now-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
coproc ENGINE { exec "$kolva"; }

send() { printf '%s\n' "$1" >&"${ENGINE[1]}"; }
# Reads lines until one matches the pattern; false after 60 s without one.
await() {
    local line
    while IFS= read -r -t 60 line <&"${ENGINE[0]}"; do
        [[ $line =~ $1 ]] && return 0
    done
    return 1
}
now_us() { local t=${EPOCHREALTIME/./}; echo "$t"; }

send xboard
send "protover 2"
await '^feature done=1' || { echo "move-now: no handshake" >&2; exit 1; }
results=()
for ((i = 1; i <= times; i++)); do
    send new
    send "st 30"
    send post
    send go
    await "^$depth -?[0-9]+ [0-9]+ [0-9]+ " || { echo "move-now: no thinking line of depth $depth" >&2; exit 1; }
    start=$(now_us)
    send "?"
    await '^move ' || { echo "move-now: no move after ?" >&2; exit 1; }
    end=$(now_us)
    results+=("$(( end - start ))")
    printf 'run %d: %d.%03d ms\n' "$i" $(( (end - start) / 1000 )) $(( (end - start) % 1000 ))
    send force
done
send quit
wait "$ENGINE_PID" 2>/dev/null

printf '%s\n' "${results[@]}" | sort -n | awk '
    { v[NR] = $1 }
    END { median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "time from ? to the move over %d runs: median %.3f ms, worst %.3f ms\n", NR, median / 1000, v[NR] / 1000 }'
