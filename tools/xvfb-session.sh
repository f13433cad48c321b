# Shared by the scripts that run kolva under a GUI on a virtual display (match.sh,
# gui-analysis.sh, gui-settings.sh, scid-analysis.sh): finding Debian's programs, the wrapper
# that records how kolva ended, the kolva program to use, a display of the script's own, its
# screenshots, the end of an xboard session, and the end of every process a session started.
# Sourced, not run.

# Debian puts the games and xboard in /usr/games, which is not always on the path.
find_program() {
    command -v "$1" 2>/dev/null || { [ -x "/usr/games/$1" ] && echo "/usr/games/$1"; }
}

# For each program named, a variable of its name in lower case holding its path (xvfb for Xvfb);
# a program that is not installed ends the script with status 77, which says so.
require_programs() {
    local script=$1 name path
    shift
    for name in "$@"; do
        path=$(find_program "$name")
        [ -n "$path" ] || { echo "$script: $name is not installed" >&2; exit 77; }
        printf -v "$(echo "$name" | tr '[:upper:]' '[:lower:]')" '%s' "$path"
    done
}

# The kolva to run: the one given, else a build beside the scripts, else one on the path; made
# absolute, since xboard starts it from its own working directory. Prints nothing if none.
find_kolva() {
    local given=$1 here=$2 candidate
    if [ -z "$given" ]; then
        for candidate in "$here/../build/kolva" "$here/../build-release/kolva" "$(command -v kolva)"; do
            [ -n "$candidate" ] && [ -x "$candidate" ] && { given=$candidate; break; }
        done
    fi
    [ -n "$given" ] && [ -x "$given" ] && echo "$(cd "$(dirname "$given")" && pwd)/$(basename "$given")"
}

# Writes an executable wrapper that runs kolva and appends its exit status to a log, so that a
# crash can be told from a forfeit (xboard scores an engine that exited as lost on time).
write_status_wrapper() {
    local wrapper=$1 kolva=$2 statusLog=$3
    cat > "$wrapper" <<WRAPPER
#!/bin/bash
"$kolva"
status=\$?
echo "\$status" >> "$statusLog"
exit \$status
WRAPPER
    chmod +x "$wrapper"
}

# Starts Xvfb on a free display, records its process id in xvfbPid and exports DISPLAY;
# returns non-zero when the server does not come up within five seconds.
start_xvfb() {
    local xvfb=$1 dir=$2
    "$xvfb" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
    xvfbPid=$!
    for _ in $(seq 50); do
        [ -s "$dir/display" ] && break
        sleep 0.1
    done
    [ -s "$dir/display" ] || return 1
    export DISPLAY=":$(head -n1 "$dir/display")"
}

# The whole screen as a PNG file (needs xwd and convert).
save_screen() {
    "$xwd" -root -silent | "$convert" xwd:- "png:$1"
}

# "yes" while kolva lives: no exit noted by the wrapper, no write error seen by xboard in its
# output or debug files; otherwise why not.
engine_alive() {
    local statusLog=$1
    shift
    if [ -s "$statusLog" ]; then echo "no (exit status $(head -n1 "$statusLog"))"
    elif grep -aqiE 'broken pipe|error writing|error reading' "$@"; then echo "no (xboard lost it)"
    else echo yes
    fi
}

# Quits xboard as a person would (Ctrl+Q in its window), kills it if it has not gone within ten
# seconds, and gives kolva five seconds more to note its exit status.
quit_xboard() {
    local script=$1 window=$2 pid=$3 statusLog=$4 log=$5
    "$xdotool" key --window "$window" ctrl+q 2>>"$log"
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && { echo "$script: xboard did not quit" >&2; kill "$pid"; }
    for _ in $(seq 50); do
        [ -s "$statusLog" ] && break
        sleep 0.1
    done
}

# Marks every program the script starts from now on with the session's name (the output
# directory) in its environment, which the programs they start inherit: the servers a session bus
# starts on its own too, which outlive the program that asked for them. The script's own shells
# keep the environment they began with, so the mark names only programs started since.
mark_session() {
    export KOLVA_GUI_SESSION=$1
}

# The processes of the session: those that carry its mark, and those that name its directory on
# their command line (helpers that start with an environment of their own do: the mount helper of
# a document portal, the accessibility bus's daemon).
session_processes() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        if grep -qzxF "KOLVA_GUI_SESSION=$KOLVA_GUI_SESSION" "$environ" 2>/dev/null ||
           grep -qzF "$KOLVA_GUI_SESSION/" "/proc/$pid/cmdline" 2>/dev/null; then
            echo "$pid"
        fi
    done
}

# Ends every process of the session, also those that start while the others end (a bus starts a
# server again when a client asks), those that do not go within five seconds forcibly; then
# unmounts what they left mounted under the output directory (a document portal mounts its FUSE
# file system in the cache there).
end_session() {
    local pids round signal mount
    [ -n "${KOLVA_GUI_SESSION:-}" ] || return 0
    for round in $(seq 100); do
        pids=$(session_processes)
        [ -z "$pids" ] && break
        signal=TERM
        [ "$round" -gt 50 ] && signal=KILL
        # shellcheck disable=SC2086
        kill -s $signal $pids 2>/dev/null
        sleep 0.1
    done
    awk -v dir="$KOLVA_GUI_SESSION/" 'index($2, dir) == 1 { print $2 }' /proc/mounts | while read -r mount; do
        fusermount3 -u -z "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null
    done
}
