function Mission_Init(team)
  local i = 1
  local list = {}
  while i <= getn(team) do
    tinsert(list, function() return %i end)
    i = i + 1
  end
  call(print, {1, 2}, "x")
  return dostring("return 1")
end
