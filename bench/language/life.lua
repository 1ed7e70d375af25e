-- The game of life on a 100 x 100 board that wraps around, in two
-- two-dimensional arrays used in turn; neighbours at computed positions.
local n = 100
local g, h = {}, {}
local seed = 4242
for i = 0, n - 1 do
  g[i], h[i] = {}, {}
  for j = 0, n - 1 do
    seed = (seed * 16807) % 2147483647
    g[i][j] = (seed % 3 == 0) and 1 or 0
    h[i][j] = 0
  end
end
local function step(from, to)
  for i = 0, n - 1 do
    local up, down = (i + n - 1) % n, (i + 1) % n
    for j = 0, n - 1 do
      local left, right = (j + n - 1) % n, (j + 1) % n
      local c = from[up][left] + from[up][j] + from[up][right] + from[i][left] + from[i][right]
              + from[down][left] + from[down][j] + from[down][right]
      if c == 3 or (c == 2 and from[i][j] == 1) then to[i][j] = 1 else to[i][j] = 0 end
    end
  end
end
for gen = 1, 120 do
  step(g, h)
  step(h, g)
end
local alive, weighted = 0, 0
for i = 0, n - 1 do
  for j = 0, n - 1 do
    alive = alive + g[i][j]
    weighted = (weighted + g[i][j] * (i * n + j)) % 1000003
  end
end
print(string.format("%d %d", alive, weighted))
