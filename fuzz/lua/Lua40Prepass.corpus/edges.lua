local t = {1, 2,; n = 2}
local u = {; x = 1}
function
  a.b:c(d)
  return %e
end
for k, v in{1} do end
return%x
