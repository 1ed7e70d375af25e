local n = 500
local a, b = {}, {}
for i = 0, n - 1 do
  a[i], b[i] = {}, {}
  for j = 0, n - 1 do
    a[i][j] = (i * 7 + j * 13) % 256
    b[i][j] = a[i][j]
  end
end
for _ = 1, 10 do
  for i = 1, n - 2 do
    for j = 1, n - 2 do
      b[i][j] = (a[i - 1][j] + a[i + 1][j] + a[i][j - 1] + a[i][j + 1] + a[i][j]) / 5
    end
  end
  for i = 1, n - 2 do
    for j = 1, n - 2 do
      a[i][j] = (b[i - 1][j] + b[i + 1][j] + b[i][j - 1] + b[i][j + 1] + b[i][j]) / 5
    end
  end
end
local sum = 0
for i = 0, n - 1 do
  for j = 0, n - 1 do sum = sum + a[i][j] end
end
print(string.format("%.4f", sum))
