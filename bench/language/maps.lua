-- A map with text keys and one with number keys: filled, looked up,
-- tested, changed and filled again, round after round.
local sum, hits = 0, 0
for round = 1, 360 do
  local names, numbers = {}, {}
  for i = 0, 799 do
    names["item" .. i] = i * 3 + round
    numbers[i * 17 % 1601] = i
  end
  for i = 0, 799 do
    sum = (sum + names["item" .. ((i * 7) % 800)]) % 1000003
    if numbers[i] ~= nil then hits = hits + 1 end
    local v = numbers[(i * 17) % 1601]
    names["item" .. i] = names["item" .. i] + v
  end
  for i = 0, 799, 5 do sum = (sum + names["item" .. i]) % 1000003 end
end
print(string.format("%d %d", sum, hits))
