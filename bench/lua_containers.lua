-- The container yardstick for BM_DsListAppend and BM_GCStepPerFrame: the same operations in Lua 5.4,
-- run in the same session as vh_bench (lua5.4 is installed only to run this; the product does not
-- use it). Prints nanoseconds per append and per frame's collector step, medians of 7 rounds.
-- Usage: lua5.4 bench/lua_containers.lua
local clock = os.clock

local function median(t)
  table.sort(t)
  return t[(#t + 1) // 2]
end

-- Appends to a fresh table of n numbers (t[k] = v), as BM_DsListAppend appends to a fresh list.
local function append(n)
  local rounds = {}
  local reps = math.max(1, 2000000 // n)
  for _ = 1, 7 do
    local start = clock()
    for _ = 1, reps do
      local t = {}
      for i = 1, n do t[i] = i end
    end
    rounds[#rounds + 1] = (clock() - start) * 1e9 / (reps * n)
  end
  return median(rounds)
end

-- A frame: 100 new tables with one field, then one generational step, with `live` tables held.
-- Only the step is timed (its processor time), as BM_GCStepPerFrame times the whole step on both threads.
local function gcstep(live)
  collectgarbage("generational")
  local holder = {}
  for i = 1, live do holder["live" .. i] = {} end
  collectgarbage("collect")
  local rounds = {}
  for _ = 1, 7 do
    local spent, frames = 0, 2000
    for _ = 1, frames do
      for i = 1, 100 do local t = {x = i} end
      local start = clock()
      collectgarbage("step", 0)
      spent = spent + (clock() - start)
    end
    rounds[#rounds + 1] = spent * 1e9 / frames
  end
  holder = nil
  collectgarbage("incremental")
  return median(rounds)
end

for _, n in ipairs({1000, 100000}) do
  print(string.format("lua append/%d: %.2f ns per append", n, append(n)))
end
for _, live in ipairs({1000, 100000}) do
  print(string.format("lua gc step/%d: %.0f ns per frame", live, gcstep(live)))
end
