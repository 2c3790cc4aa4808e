local t = {a == b, not c; n = 2}
t.flag = x < y or z and w
if not (a == b) and c then repeat local q = 1 until q == 1 end
while x >= 1 do x = x - 1 end
local s = "v" .. (1 ~= 2)
