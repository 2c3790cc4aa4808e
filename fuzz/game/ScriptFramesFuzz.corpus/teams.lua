pirates = CreateTeam('Pirates'):CreateGroup('PirateGroup')
radar = pirates:CreateRadar({x = 0, y = 0, z = 0}, 3000, 0.01)
wing = pirates:CreateFlight('Red')
ship = CreateCarcass('demo_fighter', {x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 1})
wing:AddShip(ship)
function Frame()
  if ship then ship:SetHP(1) end
  if radar then DeleteRadar(radar) radar = nil end
  wing:GetCount()
  SetGroupRelation('PirateGroup', 'PlayerGroup', RELATION_WAR)
end
