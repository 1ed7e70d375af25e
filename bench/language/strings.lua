local parts = {}
for i = 0, 1999999 do parts[#parts + 1] = string.char(97 + i % 26) end
local s = table.concat(parts)
local length = #s
local n = 0
for i = 1, length do
  if string.sub(s, i, i) == "e" then n = n + 1 end
end
print(string.format("%d %d", n, length))
