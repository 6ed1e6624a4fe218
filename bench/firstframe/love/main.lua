-- The yardstick's game: one rectangle a frame (its start-up is what bench/firstframe/compare times).
function love.draw()
    love.graphics.rectangle("fill", 10, 10, 100, 100)
end
