-- Ackermann's function (two arguments, about 2,000 calls deep) and
-- Takeuchi's (three arguments, calls as arguments of calls).
local function ack(m, n)
  if m == 0 then return n + 1 end
  if n == 0 then return ack(m - 1, 1) end
  return ack(m - 1, ack(m, n - 1))
end
local function tak(x, y, z)
  if y >= x then return z end
  return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y))
end
local a, t = 0, 0
for i = 1, 4 do a = a + ack(3, 8) end
for i = 1, 2 do t = t + tak(24, 16, 8 + i) end
print(string.format("%d %d", a, t))
