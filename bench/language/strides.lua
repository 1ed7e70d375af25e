-- A 170 x 170 matrix kept in one array, row after row: transposed through
-- computed indices, walked with strides that change from pass to pass, and
-- folded by a tree whose stride doubles.
local w = 170
local n = w * w
local a, b = {}, {}
for i = 0, n - 1 do a[i] = (i * 31) % 97; b[i] = 0 end
local sum = 0
for round = 1, 80 do
  for i = 0, w - 1 do
    for j = 0, w - 1 do b[j * w + i] = a[i * w + j] end
  end
  for s = 1, 24 do
    local k = round % s
    while k < n do
      sum = (sum + b[k] * s) % 1000003
      k = k + s
    end
  end
  local s = 1
  while s < n do
    local i = 0
    while i + s < n do
      a[i] = (a[i] + a[i + s] + round) % 65536
      i = i + 2 * s
    end
    s = s * 2
  end
end
print(string.format("%d %d", sum, a[0]))
