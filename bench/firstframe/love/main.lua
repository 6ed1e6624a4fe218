-- The yardstick's game: one rectangle a frame (its start-up is what bench/firstframe/compare times).
-- Started with "paced" it presents at 60 Hz as a display's vertical blank paces a game: the first
-- frame at once, then each a period after the one before (one that comes late sets the pace anew);
-- without it LÖVE's own loop runs as fast as it can.
function love.draw()
    love.graphics.rectangle("fill", 10, 10, 100, 100)
end

local paced = false
for _, a in ipairs(arg) do
    if a == "paced" then paced = true end
end

if paced then
    -- LÖVE's own loop, with the sleep to the next period in place of its 1 ms one.
    function love.run()
        if love.load then love.load(love.arg.parseGameArguments(arg), arg) end
        love.timer.step()
        local period, due = 1 / 60, nil
        return function()
            love.event.pump()
            for name, a, b, c, d, e, f in love.event.poll() do
                if name == "quit" and (not love.quit or not love.quit()) then return a or 0 end
                love.handlers[name](a, b, c, d, e, f)
            end
            local dt = love.timer.step()
            if love.update then love.update(dt) end
            if love.graphics.isActive() then
                love.graphics.origin()
                love.graphics.clear(love.graphics.getBackgroundColor())
                love.draw()
                love.graphics.present()
            end
            local now = love.timer.getTime()
            due = (due and due > now - period) and due + period or now + period
            love.timer.sleep(due - now)
        end
    end
end
