#!/bin/bash
# The issue-level goals, each as a ratio to its yardstick or a figure with its goal, taken in
# interleaved rounds (on a shared machine only a round's own ratio means anything): the collector's
# step against Lua 5.4's generational step (whole-process processor time, goal 1.0), spritemark
# against glfloor at N = 1, 1,000 and 10,000 (median frame, goal 1.05), the peak resident memory of
# entering the kitchen on both paths (whole run, goal 230 MiB), and the first start against a LÖVE
# paced to 60 Hz (bench/firstframe/compare.sh, when love and xvfb-run are there). Prints the load
# with every section.
# Usage: bench/goals.sh [rounds]   (from the worktree, after building vh_bench, spritemark, glfloor,
# kitchen_enter, kavrasto, game_data and firstframe; lua5.4 and love are only these yardsticks)
set -u
rounds=${1:-3}
root=$(cd "$(dirname "$0")/.." && pwd)
b=$root/build
load() { cut -d' ' -f1 /proc/loadavg; }
median() { sort -g | awk '{v[NR]=$1} END {print (NR ? v[int((NR+1)/2)] : "none")}'; }

if command -v lua5.4 > /dev/null; then
    echo "collector step / Lua generational step (goal 1.0), load $(load):"
    for live in 1000 100000; do
        ratios=""
        for r in $(seq "$rounds"); do
            ours=$("$b/vh_bench" --benchmark_filter="GCStepPerFrame/$live/" 2>&1 | awk '/manual_time/ {print $2}')
            lua=$(lua5.4 "$root/bench/lua_containers.lua" | awk -v n="$live" '$0 ~ "gc step/" n ":" {print $4}')
            ratios="$ratios $(awk -v a="$ours" -v b="$lua" 'BEGIN {printf "%.2f", a / b}')"
        done
        echo "  $live live: $(echo $ratios | tr ' ' '\n' | median) (rounds:$ratios)"
    done
fi

echo "spritemark / glfloor, median frame (goal 1.05), load $(load):"
for n in 1 1000 10000; do
    ratios=""
    for r in $(seq "$rounds"); do
        s=$("$b/spritemark" "$n" 2>/dev/null | sed -n 's/.*median_ms=\([0-9.]*\).*/\1/p')
        f=$("$b/glfloor" "$n" 2>/dev/null | sed -n 's/.*median_ms=\([0-9.]*\).*/\1/p')
        ratios="$ratios $(awk -v a="$s" -v b="$f" 'BEGIN {printf "%.2f", a / b}')"
    done
    echo "  N=$n: $(echo $ratios | tr ' ' '\n' | median) (rounds:$ratios)"
done

echo "peak resident memory entering the kitchen, whole run (goal 230 MiB in every run), load $(load):"
for path in shortcut player; do
    peaks=""
    for r in $(seq "$rounds"); do
        arg=""
        [ "$path" = player ] && arg=player
        peaks="$peaks $("$b/kitchen_enter" 120 $arg 2>/dev/null | sed -n 's/.*over the whole run \([0-9.]*\) MiB.*/\1/p')"
    done
    echo "  $path: worst $(echo $peaks | tr ' ' '\n' | sort -g | tail -1) (runs:$peaks)"
done

if command -v love > /dev/null && command -v xvfb-run > /dev/null; then
    bash "$root/bench/firstframe/compare.sh" "$rounds" | sed -n '/^medians/,$p'
fi
