-- Slices of a 6,000-character text: every five-letter word is cut out,
-- compared with the one before and with a fixed word, and its middle
-- letter compared with another; then the text is cut at a letter and the
-- pieces counted.
local seed = 777
local parts = {}
for i = 1, 6000 do
  seed = (seed * 16807) % 2147483647
  parts[i] = string.char(97 + seed % 6)
end
local s = table.concat(parts)
local len = #s
local less, same, mid, pieces = 0, 0, 0, 0
for round = 1, 150 do
  local prev = ""
  for i = 1, len - 4 do
    local w = string.sub(s, i, i + 4)
    if w < prev then less = less + 1 end
    if w == "abcde" then same = same + 1 end
    if string.sub(w, 3, 3) == string.sub(s, len - i + 1, len - i + 1) then mid = mid + 1 end
    prev = w
  end
  local from = 1
  for i = 1, len do
    if string.sub(s, i, i) == "f" then
      if i - from >= 3 then pieces = pieces + 1 end
      from = i + 1
    end
  end
end
print(string.format("%d %d %d %d", less, same, mid, pieces))
