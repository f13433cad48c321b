# Shared by the scripts that run kolva under a GUI on a virtual display (match.sh,
# gui-analysis.sh, gui-settings.sh, scid-analysis.sh): finding Debian's programs, the wrapper
# that records how kolva ended, the kolva program to use, a display of the script's own, its
# screenshots, and the end of an xboard session. Sourced, not run.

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
