-- Small scripts called inside expressions, and as arguments of each
-- other: squares, distances, clamps, linear steps.
local function sq(x) return x * x end
local function dist2(x1, y1, x2, y2) return sq(x2 - x1) + sq(y2 - y1) end
local function clamp(v, lo, hi)
  if v < lo then return lo end
  if v > hi then return hi end
  return v
end
local function lerp(a, b, t) return a + (b - a) * t end
local function wrap(v, m) return v - math.floor(v / m) * m end
local total = 0
for i = 0, 999999 do
  local x = wrap(i * 37, 640)
  local y = wrap(i * 91, 480)
  total = total + clamp(dist2(x, y, 320, 240) / 1000, 5, 200) + sq(lerp(0, 10, (i % 11) / 10))
  total = wrap(total, 1000000)
end
print(string.format("%.4f", total))
