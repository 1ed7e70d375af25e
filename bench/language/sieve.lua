local limit, size = 8000000, 20000
local mark, primes = {}, {}
for i = 0, 2829 do mark[i] = 0 end
local np = 0
for i = 2, 2829 do
  if mark[i] == 0 then
    primes[np] = i
    np = np + 1
    for j = i * i, 2829, i do mark[j] = 1 end
  end
end
local count = 0
for lo = 0, limit - 1, size do
  local hi = math.min(lo + size, limit)
  for i = 0, size - 1 do mark[i] = 0 end
  for k = 0, np - 1 do
    local p = primes[k]
    if p * p >= hi then break end
    local start = math.max(p * p, ((lo + p - 1) // p) * p)
    for j = start, hi - 1, p do mark[j - lo] = 1 end
  end
  for i = math.max(lo, 2), hi - 1 do
    if mark[i - lo] == 0 then count = count + 1 end
  end
end
print(string.format("%d", count))
