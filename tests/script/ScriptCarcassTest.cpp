// The Carcass class from Lua against hulls of the hull database: creation and placement, names, pilots,
// orders to one ship, equipment, effects, hit points and physics, and what missing or wrong objects do.
#include <cmath>
#include <limits>

#include "ScriptWorldFixture.h"
#include "ai/pilot/PilotAI.h"
#include "core/EngineList.h"
#include "core/Quaternion.h"
#include "crew/ShipFlight.h"
#include "render/MeshObject.h"
#include "world/BaseModule.h"
#include "world/Hangar.h"
#include "world/Inventory.h"
#include "world/KinematicCarcass.h"
#include "world/ModuleArray.h"
#include "world/Portal.h"

namespace {

// Drives the Carcass functions by running short Lua snippets and then reading the C++ objects they
// acted on. A hull is either made here and put into Lua under a global by SetObject, or made by
// the snippet and found again through Hull by the id its global holds, so script and test work on
// the same object. A refused call raises no Lua error: Run still gives 0, and the refusal shows in
// the log and in the unchanged object. Orders need a ship whose pilot has an AI and a flight,
// which Flown sets up first.
class ScriptCarcassTest : public ScriptWorldFixture {
protected:
    // A fighter flown by a new pilot, in a flight of its own.
    ShipCarcass* Flown(const char* global, const char* pilotName = "Plain") {
        ShipCarcass* ship = MakeShip();
        GamePilot* pilot = MakePilot(pilotName);
        ship->SetPilot(pilot);
        teams->CreateTeam("Red")->CreateGroup("Reds")->CreateFlight("")->AddPilot(pilot);
        // The global stands for the ship, not the pilot; a snippet that needs the pilot asks the
        // ship for it with GetPilot.
        SetObject(global, kScriptClassCarcass, ship);
        return ship;
    }
    // The object of the AI's current strategy, which holds one.
    static GameObject* TargetOf(PilotAI& ai) {
        // The strategy id is what makes each static_cast below valid, so an id and its class must
        // stay paired. A strategy without a case here gives null: a new order in the tables below
        // needs its case added, or its target will compare as null. ComeToHangar has none, and the
        // docking test casts to it by itself.
        switch (ai.GetCurrentStrategyID()) {
            case Destruction::kClassID:
                return static_cast<Destruction*>(ai.GetCurrentStrategy())->GetTarget();
            case ComeToPortal::kClassID:
                return static_cast<ComeToPortal*>(ai.GetCurrentStrategy())->GetTarget();
            case ComeToTradeStation::kClassID:
                return static_cast<ComeToTradeStation*>(ai.GetCurrentStrategy())->GetTarget();
            case LongRangeAttack::kClassID:
                return static_cast<LongRangeAttack*>(ai.GetCurrentStrategy())->GetTarget();
        }
        return nullptr;
    }
    BaseCarcass* Hull(const char* global) {
        // The lookup goes by id each time, so the answer is the object the global names now and
        // not one remembered from an earlier snippet.
        return RTTI_cast<BaseCarcass>(FindGameObjectByUID(IdOf(global)));
    }
};

TEST_F(ScriptCarcassTest, CreateCarcassPlacesAndTurnsTheShipWhereThereIsRoom) {
    // Four hulls in one snippet: a with no placement at all, b with an explicit origin and a zero
    // direction, c with a place and direction of its own, and d with a name that the hull database
    // lacks. The failure of d leaves its global without an id, which IdOf reports as 0, and does
    // not stop the snippet.
    ASSERT_EQ(0, Run("a = CreateCarcass('fighter') b = CreateCarcass('fighter', {x = 0, y = 0, z = 0}, "
                     "{x = 0, y = 0, z = 0}) c = CreateCarcass('fighter', {x = 500, y = 0, z = 0}, "
                     "{x = 0, y = 1, z = 0}) d = CreateCarcass('nothing')"));
    BaseCarcass* a = Hull("a");
    BaseCarcass* b = Hull("b");
    BaseCarcass* c = Hull("c");
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(0u, IdOf("d"));
    EXPECT_TRUE(Logged("ScriptDispatcherServices::CreateCarcass('nothing') - carcass not created!"));
    // The first stands at the origin facing forward; the second, facing x (its zero direction), finds the
    // origin taken and steps along x by its size until it has room.
    EXPECT_NEAR(0.0f, Vec3::Length(a->GetPosition()), 1e-4f);
    // A quaternion with w = 1 is the identity, so a is not turned at all.
    EXPECT_NEAR(1.0f, a->GetOrientation().w, 1e-5f);
    EXPECT_NEAR(1.0f, Quaternion::GetDirection(b->GetOrientation()).x, 1e-4f);
    EXPECT_GT(b->GetPosition().x, 0.0f);
    EXPECT_NEAR(0.0f, b->GetPosition().z, 1e-4f);
    // Either condition is enough: a itself reports the place free, or b stands at least its own
    // size from the origin. The factor 0.99 leaves room for rounding in the step: a hull of size
    // 20 would pass from x = 19.8 on.
    EXPECT_TRUE(a->IsPositionFree(b->GetPosition()) || b->GetPosition().x >= b->GetSize() * 0.99f);
    EXPECT_NEAR(1.0f, Quaternion::GetDirection(c->GetOrientation()).y, 1e-4f);
    // c asked for a place well away from the other two, so it gets exactly that place and no step
    // along its direction.
    EXPECT_NEAR(500.0f, c->GetPosition().x, 1e-3f);

    // Position and orientation read back as values, and set.
    EXPECT_NEAR(500.0, Number("c:GetPosition().x"), 1e-3);
    EXPECT_NEAR(1.0, Number("c:GetVectorOrientation().y"), 1e-4);
    EXPECT_EQ(1, Run("return tag(c:GetOrientation()) == _CLASS_QUATERNION"));
    // The quaternion given has length 2, yet the ship ends up with w = 2 / 2 = 1: the length is
    // divided out on the way in, and a script need not pass a unit quaternion.
    ASSERT_EQ(0, Run("c:SetPosition({x = 7, y = 8, z = 9}) c:SetOrientation({x = 0, y = 0, z = 0, w = 2})"));
    EXPECT_NEAR(9.0f, c->GetPosition().z, 1e-4f);
    EXPECT_NEAR(1.0f, c->GetOrientation().w, 1e-5f);
    // One argument too many refuses the whole call, with the same message as a missing hull. The
    // position of the call before stays, so z is still 9 and not 1.
    ASSERT_EQ(0, Run("c:SetPosition({x = 1, y = 1, z = 1}, 1)"));
    EXPECT_TRUE(Logged("ScriptDispatcherServices::Carcass_SetPosition: no carcass found."));
    EXPECT_NEAR(9.0f, c->GetPosition().z, 1e-4f);
    // The answer is 1 for room and nil for none, not a boolean. The place where b stands is taken,
    // while y = 900 is far from all three ships.
    EXPECT_EQ(1,
              Run("return a:IsCanPlaceTo(b:GetPosition()) == nil and a:IsCanPlaceTo({x = 0, y = 900, z = 0}) "
                  "== 1"));
}

TEST_F(ScriptCarcassTest, NamesGroupsPilotsAndRemoval) {
    ShipCarcass* ship = Flown("ship", "Ace");
    GamePilot* ace = RTTI_cast<GamePilot>(ship->GetPilot());
    ShipFlight* flight = ace->GetFlight();
    SetObject("ace", kScriptClassPilot, ace);
    // Two hulls that are not fighters: rock stands for a hull that has no pilot, carrier for one
    // that counts as a big ship.
    BaseCarcass* rock = modules->CreateCarcass("rock");
    BaseCarcass* carrier = modules->CreateCarcass("carrier");
    SetObject("rock", kScriptClassCarcass, rock);
    SetObject("carrier", kScriptClassCarcass, carrier);

    ASSERT_EQ(0, Run("ship:SetName('Falcon') rock:AddToGroup('Belt')"));
    EXPECT_EQ("Falcon", Text("ship:GetName()"));
    EXPECT_EQ("Belt", Text("rock:GetGroupName()"));
    // rock has been given a group but no name, and the answer is nil with the message a missing
    // hull would get. The message alone therefore does not tell the two cases apart.
    EXPECT_EQ(1, Run("return rock:GetName() == nil"));
    EXPECT_TRUE(Logged("ScriptDispatcherServices::Carcass_GetName: no carcass found."));
    // These questions also answer 1 or nil, so a script can use them directly as conditions.
    EXPECT_EQ(1, Run("return ship:ImBigShip() == nil and carrier:ImBigShip() == 1 and rock:IsAlive() == 1"));
    // Lua gets a value of its own for the pilot, so the comparison is by the id it carries and not
    // by pointer.
    EXPECT_EQ(ace->GetObjectUniqID(), static_cast<uint32_t>(Number("ship:GetPilot().id")));
    EXPECT_EQ(1, Run("return rock:GetPilot() == nil"));

    // The second AssignPilot: the pilot goes into the ship given, out of its former one.
    ASSERT_EQ(0, Run("hero = CreatePilot('Hero') other = CreateCarcass('fighter', {x = 0, y = 300, z = 0})"
                     "other:AssignPilot(hero) other:AssignPilot(ace) other.AssignPilot(hero, other)"
                     "other:AssignPilot(hero, 1)"));
    // The call written with a dot puts hero in the place of the carcass, and the last one has an
    // argument too many. Both run after ace has taken the seat, so finding ace there afterwards
    // shows that neither had an effect.
    EXPECT_TRUE(Logged("[ScriptSystem] Error! First arg in Carcass_AssignPilot() isn't a 'carcass' class"));
    EXPECT_TRUE(Logged("[ScriptSystem] Warning! Carcass_AssignPilot() gets a wrong number of arguments"));
    ShipCarcass* other = RTTI_cast<ShipCarcass>(Hull("other"));
    EXPECT_EQ(ace, other->GetPilot());
    EXPECT_EQ(nullptr, ship->GetPilot());

    // Delete takes the pilot out of its flight with the ship; Blow and ToHangar leave the pilot alone.
    ASSERT_EQ(0, Run("other:Delete() ship:ToHangar()"));
    // ace goes with other, the ship flown at the moment of the call, and not with the ship the
    // flight was built around. ship had already lost its pilot, so only its own survival is
    // checked after ToHangar.
    EXPECT_TRUE(ace->IsDeleted());
    EXPECT_TRUE(other->IsDeleted());
    EXPECT_EQ(nullptr, flight->FindMemberByPilot(ace));
    EXPECT_FALSE(ship->IsDeleted());
    // Only checked to run without a Lua error; what becomes of the rock is not looked at.
    ASSERT_EQ(0, Run("rock:Blow()"));
}

TEST_F(ScriptCarcassTest, OrdersReachTheShipsOwnPilot) {
    ShipCarcass* ship = Flown("ship");
    auto* ai = dynamic_cast<PilotAI*>(RTTI_cast<GamePilot>(ship->GetPilot())->GetAI());
    ASSERT_NE(nullptr, ai);
    ShipCarcass* leader = Flown("leader");
    ShipFlight* flight = ShipCarcass::GetFlight(*leader);
    // ship joins a flight that leader already heads, which makes it a wingman there. The role
    // checks further down depend on this difference between the two.
    flight->AddShip(ship);
    FlightMember* member = flight->FindMemberByShip(ship);
    ASSERT_NE(nullptr, member);
    // Read after the join, so that whatever strategy joining brings is the baseline a refused
    // order must leave in place.
    const int32_t joined = ai->GetCurrentStrategyID();

    // The player has no mothership yet, so Dock without an argument finds no target and the AI
    // keeps its strategy.
    ASSERT_EQ(0, Run("ship:Dock()"));
    EXPECT_TRUE(Logged("ScriptDispatcherServices::Carcass_Dock: no mothership to dock to."));
    EXPECT_EQ(joined, ai->GetCurrentStrategyID());
    // From here on the player has a carrier, and the same call without an argument picks it as the
    // target.
    GamePilot* boss = AddPlayerPilot("Mothership", "Hero", "carrier");
    ASSERT_EQ(0, Run("ship:Dock()"));
    ASSERT_EQ(ComeToHangar::kClassID, ai->GetCurrentStrategyID());
    EXPECT_EQ(boss->GetShip(), static_cast<ComeToHangar*>(ai->GetCurrentStrategy())->GetTarget());
    // An argument takes the place of the player's mothership, and leader is a fighter, not a ship
    // to dock to. The order is refused although a mothership exists.
    ASSERT_EQ(0, Run("ship:Dock(leader)"));
    EXPECT_TRUE(Logged("ScriptDispatcherServices::Carcass_Dock: no mothership to dock to."));

    // Role 4 keeps the role held before it and reaches no AI; a wingman's new role switches its AI's
    // strategy, the leader's role changes without one.
    member->role = kRoleAttack;
    // Sent twice on purpose. The first call saves the attack role and sets the role to
    // kRoleToBase; the second must not save kRoleToBase over it, or the role to return to would be
    // lost.
    ASSERT_EQ(0, Run("ship:SetRole(4) ship:SetRole(4)"));
    EXPECT_EQ(kRoleToBase, member->role);
    EXPECT_EQ(kRoleAttack, member->savedRole);
    EXPECT_EQ(ComeToHangar::kClassID, ai->GetCurrentStrategyID());
    // The script passes plain numbers for roles: 3 is kRoleDefence here, 2 is kRoleAttack and 4 is
    // kRoleToBase, so renumbering the roles would break scripts.
    ASSERT_EQ(0, Run("ship:SetRole(3)"));
    EXPECT_EQ(kRoleDefence, member->role);
    EXPECT_EQ(Defend::kClassID, ai->GetCurrentStrategyID());
    const PilotAIBase* leaderAI = RTTI_cast<GamePilot>(leader->GetPilot())->GetAI();
    ASSERT_NE(nullptr, leaderAI);
    // Kept for the comparison after SetRole(2): the leader's role must change while this strategy
    // stays.
    const int32_t leading = leaderAI->GetCurrentStrategyID();
    ASSERT_EQ(0, Run("leader:SetRole(2)"));
    EXPECT_EQ(kRoleAttack, flight->FindMemberByShip(leader)->role);
    EXPECT_EQ(leading, leaderAI->GetCurrentStrategyID());

    // A third argument after the position is one too many and refuses the order. The call with two
    // goes through, but only the absence of a Lua error is checked.
    ASSERT_EQ(0, Run("ship:Move({x = 1, y = 2, z = 3}, 2, 5)"));
    EXPECT_TRUE(Logged("ScriptDispatcherServices::Carcass_Move: no carcass found."));
    ASSERT_EQ(0, Run("ship:Move({x = 1, y = 2, z = 3}, 2)"));
}

TEST_F(ScriptCarcassTest, OrdersOnAnObjectReachTheShipsPilotOnlyWhenBothAreThere) {
    ShipCarcass* ship = Flown("ship");
    ShipCarcass* enemy = Flown("enemy");
    BaseCarcass* gate = modules->CreateCarcass("gate");
    BaseCarcass* depot = modules->CreateCarcass("depot");
    // The refusals below rest on the hulls being of different classes: a portal order is tried on
    // the station and a station order on the portal.
    ASSERT_NE(nullptr, RTTI_cast<Portal>(gate));
    ASSERT_NE(nullptr, RTTI_cast<TradeStation>(depot));
    SetObject("gate", kScriptClassPortal, gate);
    SetObject("depot", kScriptClassTradeStation, depot);
    // A value of the Carcass class with no object behind it. Lua can still call the methods on it,
    // so it is each binding that has to notice the missing hull.
    SetObject("gone", kScriptClassCarcass, nullptr);
    auto* ai = dynamic_cast<PilotAI*>(RTTI_cast<GamePilot>(ship->GetPilot())->GetAI());
    ASSERT_NE(nullptr, ai);
    // The message decides which half of the loop a row goes through: with one, strategy and target
    // are ignored; without one, both are compared.
    struct Case {
        const char* call;
        int32_t strategy;
        GameObject* target;
        const char* message;  // a refused order: the strategy stays as it was
    } cases[] = {
        {"ship:Attack(enemy)", Destruction::kClassID, enemy, nullptr},
        {"ship:ComeToPortal(gate)", ComeToPortal::kClassID, gate, nullptr},
        {"ship:ComeToTradeStation(depot)", ComeToTradeStation::kClassID, depot, nullptr},
        {"ship:Attack(gone)", 0, nullptr, "ScriptDispatcherServices::Carcass_Attack: target not found."},
        {"gone:Attack(enemy)", 0, nullptr, "ScriptDispatcherServices::Carcass_Attack: carcass not found."},
        {"ship:ComeToPortal(depot)", 0, nullptr,
         "ScriptDispatcherServices::Carcass_ComeToPortal: no portal found."},
        {"ship.ComeToPortal(gate, gate)", 0, nullptr,
         "ScriptDispatcherServices::Carcass_ComeToPortal: no carcass found."},
        {"ship:ComeToTradeStation(gate)", 0, nullptr,
         "ScriptDispatcherServices::Carcass_ComeToTradeStation: no station found."},
        {"gone:ComeToTradeStation(depot)", 0, nullptr,
         "ScriptDispatcherServices::Carcass_ComeToTradeStation: no carcass found."},
    };
    for (const Case& c : cases) {
        // Each row starts from the same strategy. Otherwise the Destruction left by the first row
        // could pass for the result of a later order, or hide that a refused one changed
        // something.
        ai->RevertToStand();
        const int32_t before = ai->GetCurrentStrategyID();
        ASSERT_EQ(0, Run(c.call)) << c.call;
        if (c.message) {
            EXPECT_TRUE(Logged(c.message)) << c.call;
            EXPECT_EQ(before, ai->GetCurrentStrategyID()) << c.call;
            continue;
        }
        ASSERT_EQ(c.strategy, ai->GetCurrentStrategyID()) << c.call;
        EXPECT_EQ(c.target, TargetOf(*ai)) << c.call;
    }

    // A ship of another side that nobody of the player's sees shows only while it is over-visible; without
    // a value nothing changes.
    enemy->SetEnabled(1, 0);
    ASSERT_EQ(0, Run("enemy:SetOverVisibleForPlayer(0)"));
    EXPECT_EQ(0, enemy->IsShown());
    // The second call comes without a value and must keep the 1 set by the first; were a missing
    // value read as 0, the ship would be hidden again.
    ASSERT_EQ(0, Run("enemy:SetOverVisibleForPlayer(1) enemy:SetOverVisibleForPlayer()"));
    EXPECT_EQ(1, enemy->m_alwaysVisible.Get());
    EXPECT_EQ(1, enemy->IsShown());
    ASSERT_EQ(0, Run("gone:SetOverVisibleForPlayer(1)"));
    EXPECT_TRUE(Logged("ScriptDispatcherServices::Carcass_SetOverVisibleForPlayer: no carcass found."));
}

TEST_F(ScriptCarcassTest, EquipmentEffectsHitPointsAndPhysics) {
    // One hull for each kind of answer: a fighter without module places or cargo, a rock that is
    // no ship, and a carrier with an inventory.
    ShipCarcass* ship = Flown("ship");
    BaseCarcass* rock = modules->CreateCarcass("rock");
    auto* carrier = RTTI_cast<BigShip>(modules->CreateCarcass("carrier"));
    SetObject("rock", kScriptClassCarcass, rock);
    SetObject("carrier", kScriptClassCarcass, carrier);

    // The flagship has room for two system modules, the fighter for none: a radar without a place is refused
    // and goes again; a name the database lacks is the module manager's to report.
    ASSERT_EQ(0, Run("flag = CreateCarcass('flagship', {x = 0, y = -900, z = 0}) ship:AddModule('gold') "
                     "rock:AddModule('radar') flag:AddModule('radar') flag:AddModule('radar')"));
    // Has to be checked before the next snippet, which causes this very message. So far both
    // radars fit the flagship, and the unknown 'gold' and the rock are turned down with other
    // messages.
    EXPECT_FALSE(Logged("ScriptDispatcherServices::Carcass_AddModule: cannot attach module!"));
    EXPECT_TRUE(
        Logged("ScriptDispatcherServices::Carcass_AddModule: ship is not a GameModules::ShipCarcass!!!"));
    // A third radar for two places, and one for a fighter that has none: both are refused, which
    // leaves the counts at 2 and 0.
    ASSERT_EQ(0, Run("flag:AddModule('radar') ship:AddModule('radar')"));
    EXPECT_TRUE(Logged("ScriptDispatcherServices::Carcass_AddModule: cannot attach module!"));
    EngineList fitted;
    ShipCarcass::GetModulesOfClass(*RTTI_cast<ShipCarcass>(Hull("flag")), fitted, BaseModule::kClassID);
    EXPECT_EQ(2, fitted.Count());
    // The list still holds the flagship's two modules when it is passed in again, so a count of 0
    // also shows that the call empties it before filling it.
    ShipCarcass::GetModulesOfClass(*ship, fitted, BaseModule::kClassID);
    EXPECT_EQ(0, fitted.Count());

    ASSERT_EQ(0, Run("carrier:AddModuleToInventory('radar', 2.7) carrier:AddShipToInventory('fighter', 1)"
                     "ship:AddModuleToInventory('radar', 1) rock:ClearInventory()"));
    EXPECT_TRUE(Logged("Carcass_AddModuleToInventory: no carcass found, or it does not have inventory."));
    EXPECT_TRUE(Logged("Carcass_ClearInventory: the carcass 'rock' does not maintain inventory."));
    GameModules::Inventory* cargo = carrier->GetCargo();
    ASSERT_GE(cargo->FindItemIndex("radar"), 0);
    // A count from Lua is cut to a whole number and not rounded: 2.7 radars become 2, not 3.
    EXPECT_EQ(2, cargo->GetItemAt(cargo->FindItemIndex("radar"))->GetCount());
    EXPECT_GE(cargo->FindItemIndex("fighter"), 0);
    ASSERT_EQ(0, Run("carrier:ClearInventory()"));
    EXPECT_EQ(0, cargo->GetTotalItemCount());

    // Spin in degrees becomes radians; off keeps nothing spinning.
    ASSERT_EQ(0, Run("rock:Rotate()"));
    // Without rates the mesh counts as spinning although all its rates are 0, so the flag and the
    // rates have to be checked apart.
    EXPECT_EQ(1, rock->GetMesh()->IsSpinning());
    EXPECT_FLOAT_EQ(0.0f, Vec3::Length(rock->GetMesh()->GetSpinRates()));
    ASSERT_EQ(0, Run("rock:Rotate({x = 90, y = 0, z = 0})"));
    // 90 degrees times pi / 180 is 1.5707963 radians.
    EXPECT_NEAR(1.5707963f, rock->GetMesh()->GetSpinRates().x, 1e-5f);
    ASSERT_EQ(0, Run("rock:RotateOff() rock:DrawBoundSphere() rock:PlayFX() rock:ResetFX()"));
    EXPECT_EQ(0, rock->GetMesh()->IsSpinning());

    ASSERT_EQ(0,
              Run("rock:SetHP(12) ship:SetShield(4) ship:SetShield() SetGodMode(rock) ship:SetGodMode(0)"));
    // A missing value means different things here. SetShield() changes nothing, so the 4 stays,
    // while SetGodMode without a value switches the protection on and only an explicit 0 switches
    // it off.
    EXPECT_FLOAT_EQ(12.0f, rock->GetCurrentHitPoints());
    EXPECT_FLOAT_EQ(12.0, Number("GetCurHP(rock)"));
    EXPECT_FLOAT_EQ(4.0f, ship->energy.Get());
    EXPECT_EQ(1, rock->IsInvulnerable());
    EXPECT_EQ(0, ship->IsInvulnerable());
    // The two hulls swap states, so both turning on and turning off are seen on a hull that was in
    // the opposite state before.
    ASSERT_EQ(0, Run("rock:SetGodMode(0) ship:SetGodMode()"));
    EXPECT_EQ(0, rock->IsInvulnerable());
    EXPECT_EQ(1, ship->IsInvulnerable());

    // The last call has no value: it is logged and the 33 set just before stays.
    ASSERT_EQ(0, Run("ship:SetMaxSpeed(33) ship:SetSteeringPower(5) ship:SetMaxSpeed()"));
    EXPECT_TRUE(Logged("ScriptDispatcherServices::Carcass_SetMaxSpeed: no Speed!"));
    EXPECT_FLOAT_EQ(33.0, Number("ship:GetMaxSpeed()"));
    EXPECT_FLOAT_EQ(5.0, Number("ship:GetSteeringPower()"));
    EXPECT_FLOAT_EQ(ship->GetManeuverability(), Number("ship:GetManeurability()"));
    // A hull without a speed of its own answers nil and not 0, so a script can tell it from a ship
    // that stands still.
    EXPECT_EQ(1, Run("return rock:GetMaxSpeed() == nil"));

    // An impulse along a direction of length 2 is twice that along a unit one; Push normalises it.
    struct Impulse {
        const char* call;
        double first;  // the x of the first tracked point's impulse
    } impulses[] = {
        {"ship:ApplyImpulse(1, {x = 1, y = 0, z = 0})", 0.28},
        {"ship:ApplyImpulse(1, {x = 2, y = 0, z = 0})", 0.56},
        {"ship:Push(1, {x = 2, y = 0, z = 0})", 0.28},
        {"ship:Push(1, 3, 0, 0)", 0.28},
        {"ship:Push(1)", 0.0},
        {"ship:Push()", 0.0},
    };
    KinematicCarcass& body = ship->GetBody();
    // Impulses add up in the body from row to row, so each row compares the difference from the
    // values read just before its call.
    for (const Impulse& i : impulses) {
        const double before = body.GetImpulse(0).x;
        const double other = body.GetImpulse(3).x;
        ASSERT_EQ(0, Run(i.call)) << i.call;
        // With strength 1 and a unit direction the first point gets 0.28 of the ship's mass.
        // Push(1, 3, 0, 0) gives the direction as three numbers and, being normalised, ends at the
        // same 0.28; without a direction nothing is added.
        EXPECT_NEAR(i.first * ship->GetMass(), body.GetImpulse(0).x - before, 1e-3) << i.call;
        // Dividing by 0.28 brings back the strength, and 0.12 is the share of the fourth point.
        // For the row with 0.56 that is 2 * 0.12 = 0.24 of the mass.
        EXPECT_NEAR(i.first / 0.28 * 0.12 * ship->GetMass(), body.GetImpulse(3).x - other, 1e-3) << i.call;
    }
    EXPECT_TRUE(Logged("ScriptDispatcherServices::Carcass_Push: "));
}

TEST_F(ScriptCarcassTest, ACarrierHeldByItsHangarTrafficTakesNoImpulse) {
    auto* carrier = RTTI_cast<BigShip>(modules->CreateCarcass("carrier"));
    ASSERT_NE(nullptr, carrier);
    SetObject("carrier", kScriptClassCarcass, carrier);
    HangarImplementation* traffic = carrier->GetHangar().GetImplementation();
    ASSERT_NE(nullptr, traffic);
    UniqID ticket;
    // No real ship is needed: an id in the docking queue is enough for the hangar to count as busy
    // and for the carrier to ignore impulses.
    traffic->EnqueueForDocking(ticket);
    KinematicCarcass& body = carrier->GetBody();
    ASSERT_EQ(0, Run("carrier:ApplyImpulse(1, {x = 1, y = 0, z = 0})"));
    EXPECT_EQ(0.0, body.GetImpulse(0).x) << "a ship waits at the gate";
    traffic->LeaveDockingQueue(ticket);
    ASSERT_EQ(0, Run("carrier:ApplyImpulse(1, {x = 1, y = 0, z = 0})"));
    // Exactly one impulse arrives. The one refused while the queue was occupied is dropped and not
    // kept for later, which would give 0.56 of the mass.
    EXPECT_NEAR(0.28 * carrier->GetMass(), body.GetImpulse(0).x, 1e-3);
}

// A missing hull, or a value no hull can take, is said and changes nothing.
TEST_F(ScriptCarcassTest, AMissingOrWrongHullChangesNothing) {
    ShipCarcass* ship = Flown("ship");
    SetObject("gone", kScriptClassCarcass, nullptr);
    // A value of the wrong class, for the rows that hand a pilot to a function that wants a hull.
    ASSERT_EQ(0, Run("pilot = ship:GetPilot()"));
    const Vec3 position = ship->GetPosition();
    struct Case {
        const char* call;
        const char* message;
    } cases[] = {
        {"gone:SetName('x')", "ScriptDispatcherServices::SetName: carcass is not found."},
        {"gone:GetName()", "ScriptDispatcherServices::Carcass_GetName: no carcass found."},
        {"gone:AddToGroup('x')", "ScriptDispatcherServices::Carcass_SetGroupName: no carcass found!"},
        {"ship:AddToGroup()", "ScriptDispatcherServices::Carcass_SetGroupName - no group name provided."},
        {"gone:GetGroupName()", "ScriptDispatcherServices::Carcass_GetGroupName: no carcass found."},
        {"gone:GetPilot()", "Carcass_GetPilot: no carcass found."},
        {"gone:ImBigShip()", "ScriptDispatcherServices::Carcass_ImBigShip: no carcass found."},
        {"gone:Delete()", "ScriptDispatcherServices::Carcass_Delete: there is no carcass to delete."},
        {"gone:Blow()", "ScriptDispatcherServices::Carcass_Blow: no carcass found."},
        {"gone:GetPosition()", "ScriptDispatcherServices::Carcass_GetPosition: no carcass found."},
        {"gone:SetOrientation(Quaternion())",
         "ScriptDispatcherServices::Carcass_SetOrientation: carcass is not found."},
        {"ship.SetHP(pilot, 1)", "ScriptDispatcherServices::Carcass_SetHP: no carcass found."},
        {"gone:AssignPilot(pilot)", "ScriptDispatcherServices::Carcass_AssignPilot: carcass is not found."},
        {"gone:SetRole(4)", "ScriptDispatcherServices::Carcass_SetRole: no carcass to set role."},
        {"gone:Dock()", "ScriptDispatcherServices::Carcass_Dock: docking carcass is not found."},
        {"GetCurHP(gone)", "ScriptDispatcherServices::Carcass_GetCurHP: no carcass found."},
        {"SetGodMode(gone)", "ScriptDispatcherServices::SetGodMode: no carcass found!"},
        {"gone:Rotate()", "ScriptDispatcherServices::Carcass_Rotate: no carcass found."},
        {"gone:ApplyImpulse(3)", "ScriptDispatcherServices::Carcass_ApplyImpulse: no carcass found."},
        {"gone:SetSteeringPower(3)", "ScriptDispatcherServices::Carcass_SteeringPower: no carcass found!"},
        {"gone:GetManeurability()", "ScriptDispatcherServices::Carcass_GetManeurability: no carcass found."},
        {"ship:SetHP(0/0)", "ScriptDispatcherServices::Carcass_SetHP: the value nan is not a finite number"},
        {"ship:SetHP(-1/0)",
         "ScriptDispatcherServices::Carcass_SetHP: the value -inf is not a finite number"},
    };
    // Together with the position above, the state that must come through all the refused calls
    // unchanged.
    const float hitPoints = ship->GetCurrentHitPoints();
    const float shield = ship->energy.Get();
    for (const Case& c : cases) {
        // Each of these calls is a mistake, yet none may raise a Lua error, so the rest of a
        // script goes on after it.
        ASSERT_EQ(0, Run(c.call)) << c.call;
        EXPECT_TRUE(Logged(c.message)) << c.call;
    }
    // The getters answer nil for a missing hull, never a 0 or an origin that a script could take
    // for a real value.
    EXPECT_EQ(1, Run("return gone:IsAlive() == nil and gone:GetPosition() == nil and GetCurHP(gone) == nil"));
    EXPECT_FALSE(ship->IsDeleted());
    EXPECT_NE(nullptr, ship->GetPilot());
    // Compared exactly, without a tolerance, because no refused call may write to the ship at all.
    EXPECT_EQ(0.0f, Vec3::Length(position - ship->GetPosition()));
    EXPECT_EQ(hitPoints, ship->GetCurrentHitPoints());
    EXPECT_EQ(shield, ship->energy.Get());

    // A finite number past the single-precision range takes its nearest end, as the value given would
    // have it: the ship's hit points fall as far as a float goes.
    ASSERT_EQ(0, Run("ship:SetHP(-1e308) ship:SetShield(1e39)"));
    // -1e308 is finite as a double but far beyond a float, so it is cut to the range and stored.
    // This differs from nan and -inf in the table above, which are refused and leave the old
    // value.
    EXPECT_TRUE(
        Logged("ScriptDispatcherServices::Carcass_SetHP: the value -1e+308 is past the largest "
               "single-precision number, 3.40282347e+38; -3.40282347e+38 is taken"));
    EXPECT_TRUE(
        Logged("ScriptDispatcherServices::Carcass_SetShield: the value 1e+39 is past the largest "
               "single-precision number, 3.40282347e+38; 3.40282347e+38 is taken"));
    // The stored values are the exact ends of the float range: a plain conversion would have given
    // an infinity.
    EXPECT_EQ(-std::numeric_limits<float>::max(), ship->GetCurrentHitPoints());
    EXPECT_EQ(std::numeric_limits<float>::max(), ship->energy.Get());
}

}  // namespace
