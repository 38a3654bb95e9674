#!/bin/sh
# Peak resident memory of the game in a window beside two references of the
# same size under the same display and driver: an empty SDL2 OpenGL window,
# and one that draws a single triangle with the plainest shader.
#   bench/window/memory.sh [BUILD_DIR] [LEVEL]     (default build/release, Level1_1)
# Runs under xvfb-run when there is no display; prints the three peaks and the
# game's share above each, in MB.
set -eu
build=${1:-build/release}
level=${2:-Level1_1}
frames=300
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export TRIO_DATA_DIR="$data"

# The peak resident set of a command, in kB.
peak() {
    if [ -n "${DISPLAY:-}" ]; then
        /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
    else
        xvfb-run -a -s "-screen 0 1280x720x24" /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
    fi
}

empty=$(peak "$build/bench/window/trio_empty_window" --frames $frames)
triangle=$(peak "$build/bench/window/trio_empty_window" --frames $frames --triangle 1)
game=$(peak "$build/src/app/trio" --level "$level" --bench-frames $frames)
awk -v e="$empty" -v t="$triangle" -v g="$game" -v level="$level" 'BEGIN {
    printf "empty window            %6.1f MB\n", e / 1024
    printf "window with a triangle  %6.1f MB\n", t / 1024
    printf "game (%s)         %6.1f MB\n", level, g / 1024
    printf "game above the empty window      %6.1f MB\n", (g - e) / 1024
    printf "game above the triangle window   %6.1f MB\n", (g - t) / 1024
}'
