#!/bin/bash
# Start-up against LÖVE and the floor program, interleaved: each round starts the game, a
# one-rectangle LÖVE game (bench/firstframe/love) as LÖVE runs it and paced to 60 Hz as a display's
# vertical blank would pace it (the game's yardstick: it paces its frames too), and glfloor (plain
# SDL2 + GL) under the offscreen driver and under Xvfb, and the preload prints the time from process
# start to the first and the 10th presented frame and the longest gap between presents in the 2 s
# after the first. Prints every run (first, 10th, gap, in ms), then the medians, then the goals: the
# game's 10th present at most 1.1 times the paced LÖVE's (the median of the rounds' ratios), and no
# gap over 50 ms in any run.
# LÖVE is only this yardstick (Debian's `love`), no dependency of the game.
# With a second argument, an earlier build of the game runs in every round too ("base-"), so a change
# is measured against its base in the same run.
# Usage: bench/firstframe/compare.sh [rounds [base-kavrasto]]   (from the worktree, after building
# kavrasto, game_data, glfloor and firstframe)
set -eu
rounds=${1:-5}
base=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
pre=$root/build/libfirstframe.so
floor="$root/build/glfloor 100 nearest 1000000"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
run() {  # label, then the command
    label=$1
    shift
    text=$(FIRSTFRAME_N=10 LD_PRELOAD=$pre "$@" 2>&1 || true)
    first=$(echo "$text" | sed -n 's/^firstframe: present 1 at \([0-9.]*\) ms$/\1/p')
    tenth=$(echo "$text" | sed -n 's/^firstframe: present 10 at \([0-9.]*\) ms$/\1/p')
    gap=$(echo "$text" | sed -n 's/^firstframe: longest gap \([0-9.]*\) ms .*$/\1/p')
    echo "$label ${first:-none} ${tenth:-none} ${gap:-none}" | tee -a "$out"
}
xvfb() { xvfb-run -a env LD_PRELOAD="$pre" FIRSTFRAME_N=10 "$@"; }
labels="game-offscreen love-offscreen paced-offscreen floor-offscreen game-xvfb love-xvfb paced-xvfb floor-xvfb"
[ -n "$base" ] && labels="base-offscreen $labels base-xvfb"
for i in $(seq "$rounds"); do
    [ -n "$base" ] && run base-offscreen env SDL_VIDEODRIVER=offscreen "$base" -game "$root/build/data.win"
    run game-offscreen env SDL_VIDEODRIVER=offscreen "$root/build/kavrasto" -game "$root/build/data.win"
    run love-offscreen env SDL_VIDEODRIVER=offscreen love "$here/love"
    run paced-offscreen env SDL_VIDEODRIVER=offscreen love "$here/love" paced
    run floor-offscreen env SDL_VIDEODRIVER=offscreen $floor
    [ -n "$base" ] && run base-xvfb xvfb "$base" -game "$root/build/data.win"
    run game-xvfb xvfb "$root/build/kavrasto" -game "$root/build/data.win"
    run love-xvfb xvfb love "$here/love"
    run paced-xvfb xvfb love "$here/love" paced
    run floor-xvfb xvfb $floor
done
echo "medians of $rounds rounds (load $(cut -d' ' -f1 /proc/loadavg)): first present, 10th present, longest gap in 2 s, ms"
median() { sort -n | awk '{v[NR]=$1} END {print (NR ? v[int((NR+1)/2)] : "none")}'; }
for label in $labels; do
    rows=$(grep "^$label " "$out" | grep -v none || true)
    if [ -z "$rows" ]; then
        echo "  $label none"
        continue
    fi
    echo "  $label $(echo "$rows" | cut -d' ' -f2 | median) $(echo "$rows" | cut -d' ' -f3 | median) $(echo "$rows" | cut -d' ' -f4 | median)"
done
# The rounds' own ratios (the game's run and the paced LÖVE's of one round sit side by side).
for driver in offscreen xvfb; do
    ratios=$(paste -d' ' <(grep "^game-$driver " "$out" | cut -d' ' -f3) <(grep "^paced-$driver " "$out" | cut -d' ' -f3) |
        awk '$1 != "none" && $2 != "none" && $2 > 0 {printf "%.3f\n", $1 / $2}')
    worst=$(grep "^game-$driver " "$out" | cut -d' ' -f4 | grep -v none | sort -n | tail -1)
    echo "  $driver: 10th present game / paced LÖVE $(echo "$ratios" | median) (goal 1.1; rounds: $(echo $ratios)), longest gap in any run ${worst:-none} ms (goal 50)"
done
