#!/bin/sh
# Start-up against LÖVE, interleaved: each round starts the game and a one-rectangle LÖVE game
# (bench/firstframe/love) under the offscreen driver and under Xvfb, and the preload prints the time
# from process start to the first and the 10th presented frame. Prints every run, then the medians.
# LÖVE is only this yardstick (Debian's `love`), no dependency of the game.
# With a second argument, an earlier build of the game runs in every round too ("base-"), so a change
# is measured against its base in the same run.
# Usage: bench/firstframe/compare.sh [rounds [base-kavrasto]]   (from the worktree, after building
# kavrasto, game_data and firstframe)
set -eu
rounds=${1:-5}
base=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
pre=$root/build/libfirstframe.so
out=$(mktemp)
trap 'rm -f "$out"' EXIT
run() {  # label, then the command
    label=$1
    shift
    first=$(FIRSTFRAME_N=10 LD_PRELOAD=$pre "$@" 2>&1 | sed -n 's/^firstframe: present 1 at \([0-9.]*\) ms$/\1/p')
    echo "$label ${first:-none}" | tee -a "$out"
}
labels="game-offscreen love-offscreen game-xvfb love-xvfb"
[ -n "$base" ] && labels="base-offscreen $labels base-xvfb"
for i in $(seq "$rounds"); do
    [ -n "$base" ] && run base-offscreen env SDL_VIDEODRIVER=offscreen "$base" -game "$root/build/data.win"
    run game-offscreen env SDL_VIDEODRIVER=offscreen "$root/build/kavrasto" -game "$root/build/data.win"
    run love-offscreen env SDL_VIDEODRIVER=offscreen love "$here/love"
    [ -n "$base" ] && run base-xvfb xvfb-run -a env LD_PRELOAD="$pre" FIRSTFRAME_N=10 "$base" -game "$root/build/data.win"
    run game-xvfb xvfb-run -a env LD_PRELOAD="$pre" FIRSTFRAME_N=10 "$root/build/kavrasto" -game "$root/build/data.win"
    run love-xvfb xvfb-run -a env LD_PRELOAD="$pre" FIRSTFRAME_N=10 love "$here/love"
done
echo "medians of $rounds rounds, ms to the first presented frame (load $(cut -d' ' -f1 /proc/loadavg)):"
for label in $labels; do
    grep "^$label " "$out" | cut -d' ' -f2 | sort -n | awk -v l="$label" '{v[NR]=$1} END {print "  " l, v[int((NR+1)/2)]}'
done
