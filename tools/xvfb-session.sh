# Shared by the scripts that run kolva under xboard on a virtual display (match.sh,
# gui-analysis.sh): finding Debian's programs, the wrapper that records how kolva ended, the
# kolva program to use, and a display of the script's own. Sourced, not run.

# Debian puts the games and xboard in /usr/games, which is not always on the path.
find_program() {
    command -v "$1" 2>/dev/null || { [ -x "/usr/games/$1" ] && echo "/usr/games/$1"; }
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
