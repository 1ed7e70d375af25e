-- A little machine driven by a text of commands (switch on strings) and
-- a counter's remainders (switch on numbers).
local cmds = {"push", "add", "dup", "swap", "drop", "mul", "neg", "nop"}
local seed = 99
local prog = {}
for i = 0, 999 do
  seed = (seed * 16807) % 2147483647
  prog[i] = cmds[seed % 8 + 1]
end
local a, b, acc, tally = 1, 2, 0, 0
for round = 1, 3000 do
  for i = 0, 999 do
    local c = prog[i]
    if c == "push" then b = a; a = i % 100
    elseif c == "add" then a = (a + b) % 10007
    elseif c == "dup" then b = a
    elseif c == "swap" then local t = a; a = b; b = (t + 1) % 10007
    elseif c == "drop" then a = b
    elseif c == "mul" then a = (a * b) % 10007
    elseif c == "neg" then a = 10007 - a
    end
    local r = (i + round) % 7
    if r == 0 then acc = acc + a
    elseif r == 1 or r == 2 then acc = acc + b
    elseif r == 3 then acc = acc + 3
    elseif r == 5 then tally = tally + 1
    else acc = acc + 2
    end
    acc = acc % 1000003
  end
end
print(string.format("%d %d %d %d", a, b, acc, tally))
