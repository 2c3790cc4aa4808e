/*
 * Gives large hulls a cargo hold, carriers a hangar for docked ships, and trade stations world
 * positions for docking. The hull owns the hold: fitted cargo expanders raise its capacity,
 * destruction throws part of its contents into space, and deletion removes what is left. A ship
 * that docks is put in a hangar slot and rearmed from the carrier's hold; a launch empties the
 * slot and hands the ship to the traffic queue, which the carrier's update drives. State is saved
 * in a full and a short form, and a load must read in the order its save wrote, hull before
 * hangar.
 */
#include "world/BigCarcass.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/XML.h"
#include "fx/CarcassExplosionParams.h"
#include "fx/ExplosionFX.h"
#include "media/SoundControlActive.h"
#include "media/SoundManager.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "world/AIParameters.h"
#include "world/BaseModule.h"
#include "world/CarrierHooks.h"
#include "world/CollisionInfo.h"
#include "world/Hangar.h"
#include "world/Inventory.h"
#include "world/ModuleArray.h"
#include "world/NullCarcass.h"
#include "world/ShipSystems.h"
#include "world/WorldHooks.h"

namespace {

constexpr int32_t kBaseCarcassClassID = 2;
// Must equal BaseModule::kClassID. With another number, thrown-out modules would miss the
// container branch in OnDestroyed and docking would not find the launchers to rearm.
constexpr int32_t kBaseModuleClassID = 14;
constexpr int32_t kCargoExpanderClassID = 47;
constexpr const char* kDockedVoice = "s_ship_docked.wav";
constexpr int32_t kShipLostMessage = 9;

// Puts a thrown-out object at the ship's side: the ship's position plus its size in a random direction
// turned by its orientation, with the ship's orientation; it takes 0.75 of the ship's velocity (when that
// impulse counts at all). True when the impulse was given.
bool PlaceBesideShip(BaseCarcass& object, BaseCarcass& ship, const Vec3& velocity) {
    const Quaternion orientation = ship.GetOrientation();
    Vec3 direction = ShipCarcass::DrawThrowDirection();
    Quaternion::RotateVector(orientation, direction);
    object.SetPosition(ship.GetPosition() + direction * ship.GetSize(), 1);
    object.SetOrientation(orientation, 1);
    const Vec3 impulse = velocity * (0.75f * object.GetMass());
    // The test is on the squared impulse, which includes the mass. At mass 10, a speed of 0.04
    // gives 0.3, squared 0.09, and no push; 0.05 gives 0.375, squared about 0.14, and a push. The
    // object has been placed by then in either case.
    if (Vec3::LengthSquared(impulse) <= 0.1f) return false;
    object.AddImpulseToPoint(impulse, 1);
    return true;
}

}  // namespace

// The hold exists from construction, so parsing or loading can fill it before InitInstance has set
// its limit.
BigCarcass::BigCarcass() : m_cargo(std::make_unique<GameModules::Inventory>()) {
    AddMember(destroyed_mesh_name, "destroyed_mesh_name");
    AddMember(cargoCapacity, "cargoCapacity");
}

BigCarcass::~BigCarcass() = default;

int BigCarcass::InitInstance() {
    if (!ShipCarcass::InitInstance()) return 0;
    // A hull that names no wreck mesh gets one from its own mesh: "frigate" gives
    // "frigate_destroyed".
    if (destroyed_mesh_name.Get().IsEmpty()) {
        String name;
        name.Format("%s_destroyed", GetMeshName().Text());
        destroyed_mesh_name.Set(name);
    }
    // Setting cargoCapacity does not by itself reach the hold; the limit is passed on here, in
    // ReplaceCargo and after a load.
    if (m_cargo) m_cargo->SetCapacityLimit(cargoCapacity.Get());
    return 1;
}

// Takes ownership of the new hold and deletes the old one with its contents, so objects worth
// keeping must be moved out first. Null leaves the ship without a hold, which the other methods
// here allow for.
void BigCarcass::ReplaceCargo(std::unique_ptr<GameModules::Inventory> cargo) {
    DeleteCargo();
    m_cargo = std::move(cargo);
    if (m_cargo) m_cargo->SetCapacityLimit(cargoCapacity.Get());
    UpdateCargoCapacity();
}

// The hold reads its contents from the same element as the hull. A ship without a hold still
// parses successfully.
int BigCarcass::OnParsed(XML::XMLElement* element) {
    if (!ShipCarcass::OnParsed(element)) return 0;
    return m_cargo ? m_cargo->LoadFromXML(element) : 1;
}

// Percentages are added, not compounded: expanders of 10 and 20 give 30.
float BigCarcass::GetCargoBonus() {
    float bonus = 0.0f;
    ForEachSystemModule(*this, kCargoExpanderClassID,
                        [&](const ModuleParameters& m) { bonus += m.GetCapacityBonus(); });
    return bonus;
}

void BigCarcass::UpdateCargoCapacity() {
    if (!m_cargo) return;
    const float limit = m_cargo->GetCapacityLimit();
    // The bonus is taken from the limit and not from the present capacity, so repeated calls do
    // not pile up: a limit of 500 with a bonus of 30 gives 650 each time.
    m_cargo->SetCapacity(limit + limit * GetCargoBonus() / 100.0f);
}

// Modules other than cargo expanders may be removed without a check, as may an expander on a ship
// with no hold.
int BigCarcass::CanRemoveModule(BaseModule* module) {
    if (!module || !module->Is_A(kCargoExpanderClassID) || !m_cargo) return 1;
    m_cargo->SetCargoInUse(0.0f);
    const ModuleParameters* parameters = module->GetParameters();
    const float own = parameters ? parameters->GetCapacityBonus() : 0.0f;
    const float limit = m_cargo->GetCapacityLimit();
    // The module is still fitted, so its share must be taken out of the sum. With a limit of 500
    // and a bonus of 30, of which 20 is its own, 550 remains and the module's mass must be below
    // that; an equal mass is refused.
    return module->GetMass() < limit + limit * (GetCargoBonus() - own) / 100.0f ? 1 : 0;
}

int BigCarcass::SpawnHeavyDamageFX(int32_t, const Vec3&, const CollisionInfo* hit) {
    const CarcassExplosionParams* params = LoadExplosionParams();
    Vec3 local;
    // The flame needs a stage defined for it and a hit that can be expressed in the node's own
    // space. The effect is then attached to the node that was hit, so it moves with the hull.
    if (!params || !params->HasFireStage() || !hit || !hit->GetLocalHitPoint(local)) return 0;
    return CreateExplosion(params->fire_flame_efl_name.Text(), local, hit->hitNode, Transform::InheritFull,
                           0.0f, 1);
}

int BigCarcass::Explode() {
    if (GameObject* live = pilot.Get()) {
        // The pilot leaves the flight before being deleted, so the flight does not keep a member
        // that is going away.
        WorldHooks::Get().RemovePilotFromFlight(*live);
        live->DeleteThis();
    }
    return ShipCarcass::Explode();
}

int BigCarcass::OnDestroyed() {
    if (!m_cargo) return 0;
    const Vec3 velocity = GetBodyVelocity();
    // Compared with r as a fraction. At 0.3, a draw of 16384 gives r of about 0.5 and the object
    // is thrown out, while a draw of 6000 gives about 0.18 and it is deleted.
    const float lost = AIParameters::Current().m_percentToExcludeInventory;
    while (m_cargo->GetTotalItemCount() > 0) {
        AbstractModule* object = m_cargo->TakeStack(m_cargo->GetItemAt(0));
        if (!object) continue;
        const float r = static_cast<float>(Random::Next()) / 32767.0f;
        // A module has no hull to fly in space with, so it is wrapped in a container. A carried
        // hull is put out as it is, and other kinds of object are deleted whatever the draw.
        if (r > lost && object->Is_A(kBaseModuleClassID)) {
            auto* container = new NullCarcass();
            container->SetObject(object);
            container->InitInstance();
            if (PlaceBesideShip(*container, *this, velocity)) {
                container->SetHitPoints(100.0f);
                container->SetCurrentHitPoints(100.0f);
            }
        } else if (r > lost && object->Is_A(kBaseCarcassClassID)) {
            auto* hull = static_cast<BaseCarcass*>(object);
            // Objects in the hold are disabled, so the hull must be switched on again before it is
            // placed and pushed.
            hull->SetEnabled(1, 1);
            PlaceBesideShip(*hull, *this, velocity);
        } else {
            object->DeleteThis();
        }
    }
    return 0;
}

void BigCarcass::DeleteCargo() {
    if (!m_cargo) return;
    // What the hold still carries would otherwise stay in the world, disabled, for good.
    while (m_cargo->GetTotalItemCount() > 0)
        if (AbstractModule* object = m_cargo->TakeStack(m_cargo->GetItemAt(0))) object->DeleteThis();
    m_cargo.reset();
}

void BigCarcass::OnDelete() {
    // The hold is emptied while the ship is still intact; the base class deletion comes after.
    DeleteCargo();
    ShipCarcass::OnDelete();
}

// Full: the ship's full form, the cargo's full form (objects by id), cargoCapacity, an int32 0 (read back and
// ignored). Short: the ship's short form, the cargo's short form, cargoCapacity.
int BigCarcass::SaveState(OutputStream& stream) {
    int result = ShipCarcass::SaveState(stream);
    // A ship without a hold writes an empty inventory, so the layout stays the same and a load can
    // read one unconditionally.
    GameModules::Inventory empty;
    result &= (m_cargo ? *m_cargo : empty).Save(stream, 0);
    result &= WriteFloat(stream, cargoCapacity.Get());
    return result & WriteInt32(stream, 0);
}

// Reads in the order of SaveState. The capacity is applied after the last read has succeeded, so a
// failed load leaves cargoCapacity as it was after the base class load, though the hull and the
// hold may already have changed.
int BigCarcass::LoadState(InputStream& stream) {
    if (!ShipCarcass::LoadState(stream)) return 0;
    if (!m_cargo) m_cargo = std::make_unique<GameModules::Inventory>();
    float capacity = 0.0f;
    int32_t ignored = 0;
    if (!m_cargo->Load(stream, 0) || !ReadFloat(stream, capacity) || !ReadInt32(stream, ignored)) return 0;
    cargoCapacity.Set(capacity);
    m_cargo->SetCapacityLimit(capacity);
    return 1;
}

int BigCarcass::MinimalSaveState(OutputStream& stream) {
    int result = ShipCarcass::MinimalSaveState(stream);
    GameModules::Inventory empty;
    result &= (m_cargo ? *m_cargo : empty).MinimalSaveState(stream);
    return result & WriteFloat(stream, cargoCapacity.Get());
}

// Unlike the full form, this one has no trailing int32, so the two forms cannot be read in place
// of each other.
int BigCarcass::MinimalLoadState(InputStream& stream) {
    if (!ShipCarcass::MinimalLoadState(stream)) return 0;
    if (!m_cargo) m_cargo = std::make_unique<GameModules::Inventory>();
    float capacity = 0.0f;
    if (!m_cargo->MinimalLoadState(stream) || !ReadFloat(stream, capacity)) return 0;
    cargoCapacity.Set(capacity);
    m_cargo->SetCapacityLimit(capacity);
    return 1;
}

// BigShip passes itself while it is still being constructed, so the owner pointer may be stored
// here but not used. No slots exist until parsing or loading makes them.
BigShipHangar::BigShipHangar(BigShip* owner)
    : m_owner(owner), m_implementation(std::make_unique<HangarImplementation>(owner)) {
    StoredVariable::SetName(String("BigShipHangar"));
    AddMember(hangar_count, "hangar_count");
}

BigShipHangar::~BigShipHangar() = default;

void BigShipHangar::ResizeSlots(int32_t n) {
    if (n <= 0) return;
    // Rounds up past n to a multiple of 16: 5 gives 16, and both 16 and 17 give 32. Slots are
    // added and not removed, and since each is allocated on its own, growth does not move the
    // existing ones.
    const size_t wanted = static_cast<size_t>(n + 16 - n % 16);
    if (m_slots.size() >= static_cast<size_t>(n)) return;
    while (m_slots.size() < wanted) m_slots.push_back(std::make_unique<GamePointer>());
}

int BigShipHangar::OnParsed(XML::XMLElement* element) {
    if (!element) return 0;
    StoredInt maxCount;
    maxCount.SetName(String("max_hangar_count"));
    if (!maxCount.LoadFromXML(element)) return 0;
    // Every slot is made at once: a count beyond any hangar would take the memory of millions, so the
    // hull gets the most slots a hangar has.
    constexpr int32_t kMaxSlots = 1000;
    if (maxCount.Get() > kMaxSlots) {
        LogError("BigShipHangar: <max_hangar_count> %d is above %d; %d slots are made\n", maxCount.Get(),
                 kMaxSlots, kMaxSlots);
        maxCount.Set(kMaxSlots);
    }
    if (maxCount.Get() >= 0) ResizeSlots(maxCount.Get());
    // Slots in use are never more than there are.
    hangar_count.Set(std::clamp(hangar_count.Get(), 0, GetSlotCapacity()));
    return 1;
}

// Null for an index out of use, an empty slot, or an object that is not a ShipCarcass.
ShipCarcass* BigShipHangar::GetShip(int32_t index) {
    if (!InUse(index)) return nullptr;
    return RTTI_cast<ShipCarcass>(m_slots[static_cast<size_t>(index)]->Get());
}

int32_t BigShipHangar::FindFreeSlot() {
    for (int32_t i = 0; InUse(i); ++i)
        if (!m_slots[static_cast<size_t>(i)]->Get()) return i;
    return -1;
}

int BigShipHangar::HasFreeSlot() {
    return FindFreeSlot() >= 0 ? 1 : 0;
}

ShipCarcass* BigShipHangar::TakeShip(int32_t index) {
    if (!InUse(index)) return nullptr;
    // The ship is fetched before the slot is released, because the slot no longer knows it
    // afterwards. The ship is not deleted; the caller has to find it a new place.
    ShipCarcass* ship = GetShip(index);
    m_slots[static_cast<size_t>(index)]->Release();
    return ship;
}

int32_t BigShipHangar::FindShip(ShipCarcass* ship) {
    if (!ship) return -1;
    for (int32_t i = 0; InUse(i); ++i)
        if (m_slots[static_cast<size_t>(i)]->Get() == ship) return i;
    return -1;
}

int BigShipHangar::PlaceShip(int32_t index, ShipCarcass* ship, int32_t quiet) {
    // Keeps two rules: a slot holds one ship, and a ship stands in one slot. A refusal changes
    // nothing.
    if (!ship || !InUse(index) || GetShip(index) || FindShip(ship) >= 0) return 0;
    // A ship still waiting to leave would otherwise be launched from under its slot: docked and in space.
    if (m_implementation) m_implementation->CancelLaunch(ship);
    m_slots[static_cast<size_t>(index)]->Set(ship);
    // The slot is filled before the owner is told. The owner may take empty launchers off the ship
    // during this call, so its modules can differ afterwards.
    if (m_owner) m_owner->OnShipDocked(ship, quiet);
    Interceptor::DockToCarrier(m_owner, RTTI_cast<Interceptor>(ship));
    return 1;
}

int32_t BigShipHangar::FindPilotlessShip() {
    for (int32_t i = 0; InUse(i); ++i)
        if (ShipCarcass* docked = GetShip(i); docked && !docked->GetPilot()) return i;
    return -1;
}

int BigShipHangar::ReplacePilotlessShip(ShipCarcass* ship, int32_t quiet) {
    // A free slot is preferred, so a docked ship is displaced only when the hangar is full.
    const int32_t free = FindFreeSlot();
    if (free >= 0) return PlaceShip(free, ship, quiet);
    const int32_t pilotless = FindPilotlessShip();
    if (pilotless < 0) return 0;
    // The displaced ship goes into the mothership's hold; without one there is nowhere to put it.
    GameModules::Inventory* hold = WorldHooks::Get().GetMothershipInventory();
    // The hold is looked up before the pilotless ship is taken out, so without a hold that ship
    // stays in its slot.
    if (!hold) return 0;
    hold->AddObject(TakeShip(pilotless), 1);
    return PlaceShip(pilotless, ship, quiet);
}

int BigShipHangar::LaunchShip(int32_t index) {
    ShipCarcass* ship = GetShip(index);
    // A ship without a pilot stays docked, as does one whose hangar has lost its traffic object.
    if (!ship || !ship->GetPilot() || !m_implementation) return 0;
    // The slot is free from this moment, while the ship may still be waiting in the queue.
    // PlaceShip therefore cancels a pending launch when the same ship docks again.
    m_slots[static_cast<size_t>(index)]->Release();
    m_implementation->AddToLaunchQueue(ship);
    return 1;
}

int BigShipHangar::HasShipNamed(const InternedString& name) {
    // An unnamed query matches nothing, even if an unnamed ship is docked.
    if (name.IsNull() || !*name.Text()) return 0;
    for (int32_t i = 0; InUse(i); ++i)
        if (ShipCarcass* ship = GetShip(i); ship && ship->GetName() == name) return 1;
    return 0;
}

void BigShipHangar::DeleteAllShips() {
    // Walks the whole slot array and not just the slots in use.
    for (auto& slot : m_slots) slot->DeleteObject();
}

void BigShipHangar::DeleteImplementation() {
    m_implementation.reset();
}

int BigShipHangar::Save(OutputStream& stream) {
    int result = VarStruct::Save(stream);
    for (int32_t i = 0; InUse(i); ++i) result &= m_slots[static_cast<size_t>(i)]->Save(stream);
    // An idle traffic object stands in when the hangar has none, since Load reads that part
    // unconditionally.
    HangarImplementation idle(m_owner);
    return result & (m_implementation ? *m_implementation : idle).SaveState(stream);
}

int BigShipHangar::Load(InputStream& stream) {
    if (!VarStruct::Load(stream) || hangar_count.Get() < 0) return 0;
    // Slots are made as the stream supplies them: a damaged count ends where the stream does.
    for (int32_t i = 0; i < hangar_count.Get(); ++i) {
        // Grows in blocks: the first pass makes 16 slots, and the next growth comes at i = 16,
        // when 17 are wanted.
        ResizeSlots(i + 1);
        if (!GamePointer::LoadFromStream(stream, *m_slots[static_cast<size_t>(i)])) return 0;
    }
    if (!m_implementation) m_implementation = std::make_unique<HangarImplementation>(m_owner);
    return m_implementation->LoadState(stream);
}

int BigShipHangar::MinimalSaveState(OutputStream& stream) {
    int result = VarStruct::Save(stream);
    for (int32_t i = 0; InUse(i); ++i) {
        ShipCarcass* ship = GetShip(i);
        // A pilotless ship is written whole, with its name so that the load can create the hull.
        // Piloted ships and empty slots go as pointers. The int32 in front tells the load which of
        // the two follows.
        if (ship && !ship->GetPilot()) {
            result &= WriteInt32(stream, 1);
            result &= String(ship->GetNameText()).WriteToStream(stream);
            result &= ship->MinimalSaveState(stream);
        } else {
            result &= WriteInt32(stream, 0);
            result &= m_slots[static_cast<size_t>(i)]->Save(stream);
        }
    }
    return result;
}

int BigShipHangar::MinimalLoadState(InputStream& stream) {
    if (!VarStruct::Load(stream) || hangar_count.Get() < 0) return 0;
    for (int32_t i = 0; i < hangar_count.Get(); ++i) {
        ResizeSlots(i + 1);
        int32_t whole = 0;
        if (!ReadInt32(stream, whole)) return 0;
        if (whole == 0) {
            if (!GamePointer::LoadFromStream(stream, *m_slots[static_cast<size_t>(i)])) return 0;
            continue;
        }
        String name;
        if (!name.ReadFromStream(stream)) return 0;
        BaseCarcass* hull = WorldHooks::Get().CreateCarcass(name.Text());
        // A name that yields a hull of another class fails the load, and that hull is deleted so
        // it does not remain in the world.
        auto* ship = RTTI_cast<ShipCarcass>(hull);
        if (!ship) {
            if (hull) hull->DeleteThis();
            return 0;
        }
        // PlaceShip refuses an occupied slot, so whatever the slot pointed to before the load must
        // be let go first.
        m_slots[static_cast<size_t>(i)]->Release();
        // The ship's state is read before it docks, because docking tops up its launchers and
        // needs their restored rocket counts.
        if (!ship->MinimalLoadState(stream) || !PlaceShip(i, ship, 0)) return 0;
    }
    return 1;
}

BigShip::BigShip() : m_hangar(this) {}

BigShip::~BigShip() = default;

// The hull and the hangar read the same element, and a hull that fails to parse leaves the hangar
// untouched.
int BigShip::OnParsed(XML::XMLElement* element) {
    if (!BigCarcass::OnParsed(element)) return 0;
    return m_hangar.LoadFromXML(element);
}

int BigShip::SaveState(OutputStream& stream) {
    int result = BigCarcass::SaveState(stream);
    // The hangar is written even if the hull failed; the failure still shows in the result.
    result &= m_hangar.Save(stream);
    return result;
}

int BigShip::LoadState(InputStream& stream) {
    return BigCarcass::LoadState(stream) && m_hangar.Load(stream);
}

int BigShip::MinimalSaveState(OutputStream& stream) {
    int result = BigCarcass::MinimalSaveState(stream);
    result &= m_hangar.MinimalSaveState(stream);
    return result;
}

int BigShip::MinimalLoadState(InputStream& stream) {
    // The hull must be loaded first: it restores the hold from which docking ships are rearmed
    // while the hangar loads.
    return BigCarcass::MinimalLoadState(stream) && m_hangar.MinimalLoadState(stream);
}

int BigShip::OnDestroyed() {
    CarrierHooks& hooks = CarrierHooks::Get();
    // The lead is passed on and the flight told of the loss before the base classes handle the
    // destruction.
    if (GameObject* captain = GetPilot()) hooks.PassFlightLead(*captain);
    if (ShipFlight* flight = ShipCarcass::GetFlight(*this))
        hooks.SendFlightMessage(*flight, kShipLostMessage, 0);
    // The hold is spilled by this call, which does not go on to ShipCarcass::OnDestroyed; that one
    // is called separately and supplies the result.
    BigCarcass::OnDestroyed();
    return ShipCarcass::OnDestroyed();
}

void BigShip::OnDelete() {
    // Docked ships are deleted with their carrier. The traffic object goes next, and the code that
    // uses it checks for null from then on.
    m_hangar.DeleteAllShips();
    m_hangar.DeleteImplementation();
    BigCarcass::OnDelete();
}

void BigShip::ApplyThrust(const Vec3& vector) {
    HangarImplementation* traffic = m_hangar.GetImplementation();
    // The ship may thrust when the queue check passes and the gate is not busy, or when there is
    // no traffic object. Otherwise its engine power is set to 0, so it does not accelerate while
    // ships use the gate.
    if (!traffic || (traffic->CheckQueue() && !traffic->IsGateBusy())) {
        ShipCarcass::ApplyThrust(vector);
    } else {
        SetEnginePower(0.0f);
    }
}

void BigShip::Update2(float dt) {
    ShipCarcass::Update2(dt);
    // Checked after the base update, so a ship deleted during that update no longer drives its
    // hangar traffic.
    if (HangarImplementation* traffic = m_hangar.GetImplementation(); traffic && !IsDeleted())
        traffic->Update(dt);
}

void BigShip::OnShipDocked(ShipCarcass* ship, int32_t quiet) {
    if (!ship) return;
    GameObject* captain = GetPilot();
    const SoundControlActive* sounds = Root::GetSoundControlActive();
    if (captain && CarrierHooks::Get().IsPlayerSide(*captain) && !quiet && !(sounds && sounds->fields[0]))
        PlayVoice(kDockedVoice, 1.0f);
    GameModules::Inventory* cargo = GetCargo();
    bool leftEmpty = false;
    // Launchers are collected first and handled later, because taking modules off while walking
    // the arrays would disturb the iteration.
    std::vector<BaseModule*> launchers;
    for (int32_t a = 0; a < ship->GetModuleArrayCount(); ++a) {
        ModuleArray* array = ship->GetModuleArrayAt(a);
        for (ModuleClassIterator walk = array->GetClassIterator(kBaseModuleClassID); !walk.AtEnd(); ++walk)
            if (BaseModule* module = walk.GetModule(); module && module->GetRocketStock())
                launchers.push_back(module);
    }
    for (BaseModule* module : launchers) {
        RocketStock& stock = *module->GetRocketStock();
        // With a capacity of 20 and 5 rockets, 15 are missing; if the hold gives up 6, the
        // launcher ends with 11. A full launcher is skipped, as is one with a negative capacity
        // and no rockets.
        const int32_t missing = stock.GetRocketCapacity() - stock.GetRocketCount();
        if (missing <= 0) continue;
        const int32_t got = cargo ? cargo->RemoveObject(module, missing) : 0;
        stock.SetRocketCount(
            RocketStock::ClampRocketCount(stock.GetRocketCount() + got, stock.GetRocketCapacity()));
        // Marks a launcher that had no rockets and received none. Without such a launcher the
        // removal pass below is skipped.
        if (got == 0 && stock.GetRocketCount() == 0) leftEmpty = true;
    }
    if (!leftEmpty) return;
    for (BaseModule* module : launchers)
        if (module->GetRocketStock()->GetRocketCount() == 0 && ShipCarcass::DetachModule(ship, module))
            // An empty launcher taken off is worth nothing; left alone it would stay in the world for good.
            module->DeleteThis();
}

int TradeStation::LoadDockPoints() {
    // Cleared before the search, so a mesh that lacks the points is not searched again on each
    // update. Both points must be found, otherwise both offsets keep their earlier values.
    m_pointsStale = 0;
    RefPoint* dock = FindRefpoint("DOCKPOS");
    RefPoint* preDock = FindRefpoint("PREDOCKPOS");
    if (!dock || !preDock) return 0;
    m_dockOffset = dock->GetPosition();
    m_preDockOffset = preDock->GetPosition();
    return 1;
}

Vec3& TradeStation::ToWorld(const Vec3& offset, Vec3& out) {
    out = offset;
    // The offsets are in the mesh's own space and are transformed on each call, so the result
    // follows a moving station. Without a mesh the offset is returned unchanged.
    if (MeshObject* mesh = GetMesh()) Transform::Apply(out, mesh->UpdateWorldTransform());
    return out;
}

Vec3& TradeStation::GetDockPosPoint(Vec3& out) {
    // The points are loaded on first need, so a caller may ask before the station's first update.
    if (m_pointsStale) LoadDockPoints();
    return ToWorld(m_dockOffset, out);
}

Vec3& TradeStation::GetPreDockPosPoint(Vec3& out) {
    if (m_pointsStale) LoadDockPoints();
    return ToWorld(m_preDockOffset, out);
}

void TradeStation::Update2(float dt) {
    if (m_pointsStale) LoadDockPoints();
    ShipCarcass::Update2(dt);
}

int TradeStation::SaveState(OutputStream& stream) {
    if (!Station::SaveState(stream)) return 0;
    // The flag is saved with the offsets, so a restored station uses the saved points without
    // searching its mesh, unless they were stale when saved.
    int result = WriteInt32(stream, m_pointsStale);
    result &= WriteVec3(stream, m_dockOffset);
    result &= WriteVec3(stream, m_preDockOffset);
    return result;
}

int TradeStation::LoadState(InputStream& stream) {
    if (!Station::LoadState(stream)) return 0;
    return ReadInt32(stream, m_pointsStale) && ReadVec3(stream, m_dockOffset) &&
           ReadVec3(stream, m_preDockOffset);
}
