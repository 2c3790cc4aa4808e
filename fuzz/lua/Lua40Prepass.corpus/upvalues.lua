local x = 1
local f = function(a) return %x + a end
function obj:method(b) return %f(b) .. %g end
for k, v in {1, 2, 3} do x = x + v end
return f(1)
