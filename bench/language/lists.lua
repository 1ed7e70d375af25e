-- A list filled, read through, changed in place and searched, over and over.
local sum, found = 0, 0
local l = {}
for round = 1, 400 do
  l = {}
  for i = 0, 9999 do l[#l + 1] = (i * 7 + round) % 1000 end
  local n = #l
  for i = 0, n - 1 do sum = (sum + l[i + 1]) % 1000003 end
  for i = 0, n - 1, 2 do l[i + 1] = l[i + 1] + 1 end
  for i = 0, n - 1 do
    if l[i + 1] > 990 then found = found + 1 end
  end
  for i = n - 1, 0, -3 do sum = (sum + l[i + 1] * i) % 1000003 end
end
print(string.format("%d %d %d", sum, found, #l))
