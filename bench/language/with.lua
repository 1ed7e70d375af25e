-- 400 instances moved and bounced inside 640 x 480, each with speeds and a
-- count of its own, then added up into a variable of the one running it all.
local things = {}
for i = 0, 399 do
  things[#things + 1] = {x = (i * 37) % 640, y = (i * 91) % 480, vx = 1 + i % 5, vy = 1 + i % 3, hits = 0}
end
local main = {total = 0}
for round = 1, 5000 do
  for _, t in ipairs(things) do
    t.x = t.x + t.vx
    t.y = t.y + t.vy
    if t.x < 0 or t.x > 640 then t.vx = -t.vx; t.hits = t.hits + 1 end
    if t.y < 0 or t.y > 480 then t.vy = -t.vy; t.hits = t.hits + 1 end
  end
  for _, t in ipairs(things) do main.total = (main.total + t.x * 3 + t.y + t.hits) % 1000003 end
end
print(string.format("%d", main.total))
