local s = 0
for i = 0, 5999 do
  for j = 0, 4999 do
    s = (s + i * j) % 1000007
  end
end
print(string.format("%d", s))
