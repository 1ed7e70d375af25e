local n = 20000
local a = {}
local seed = 12345
local unordered, sum = 0, 0
for _ = 1, 18 do
  for i = 0, n - 1 do
    seed = (seed * 16807) % 2147483647
    a[i] = seed
  end
  local gap = n // 2
  while gap > 0 do
    for i = gap, n - 1 do
      local t = a[i]
      local j = i
      while j >= gap do
        if a[j - gap] <= t then break end
        a[j] = a[j - gap]
        j = j - gap
      end
      a[j] = t
    end
    gap = gap // 2
  end
  for i = 0, n - 1 do
    if i > 0 then
      if a[i - 1] > a[i] then unordered = unordered + 1 end
    end
    sum = (sum + a[i] * (i % 1000)) % 1000000007
  end
end
print(string.format("%d %d", unordered, sum))
