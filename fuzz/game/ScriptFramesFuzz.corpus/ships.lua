local team = CreateTeam('Allies')
local group = team:CreateGroup('AllyGroup')
local flight = group:CreateFlight('Blue')
ships = {}
for i = 0, 3 do
  local ship = CreateCarcass('demo_fighter', {x = i * 40, y = 0, z = 100}, {x = 0, y = 0, z = 1})
  ship:AssignPilot(CreatePilot('Tarn'))
  flight:AddShip(ship)
  ships[i] = ship
end
function Frame()
  for i = 0, 3 do
    local ship = ships[i]
    if ship then
      ship:SetHP(ship:GetCurHP() - 10)
      ship:SetRole(2)
      local pilot = ship:GetPilot()
      if pilot then pilot:GetShip() end
    end
  end
  flight:GetCount()
end
