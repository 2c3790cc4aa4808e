/*
 * Draws loose cargo to the player's mothership while it rests, and hands it to the inventory. Each
 * Update searches the surroundings afresh, lets ChooseCargo pick one hull, prepares the sound and
 * the beam, pushes the cargo toward the ship and calls TakeOnBoard once it is within reach. The
 * chosen cargo is not remembered between updates; the sound, the beam and the playing flag are.
 * StopPulling ends a pull when nothing is in range, while Release is the holder's way to end it.
 */
#include "ai/tactics/CargoCollector.h"

#include "ai/pilot/AIOwner.h"
#include "core/EngineList.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/CrewHooks.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "fx/RayFX.h"
#include "media/SoundInstance.h"
#include "media/SoundManager.h"
#include "world/AIParameters.h"
#include "world/CollisionManager.h"
#include "world/Inventory.h"
#include "world/NullCarcass.h"
#include "world/ShipCarcass.h"

namespace {

constexpr uint32_t kBeamColour = 0xFF1111FF;
// Seconds the game log shows what came on board.
constexpr float kOnBoardLogSeconds = 3.0f;

// An interceptor that still points at a deleted pilot counts as pilotless; a hull that is neither
// container nor interceptor is refused.
bool IsCargo(GameObject* object) {
    if (RTTI_cast<NullCarcass>(object)) return true;
    auto* fighter = RTTI_cast<Interceptor>(object);
    if (!fighter) return false;
    GameObject* pilot = fighter->GetPilot();
    return !pilot || pilot->IsDeleted();
}

}  // namespace

CargoCollector::~CargoCollector() {
    // Release still calls into the sound, so it has to run before the delete.
    Release();
    delete m_sound;
}

void CargoCollector::CreateSound() {
    if (m_soundTried) return;
    // Set before anything can fail, so a missing sound manager or sound is not asked for again on
    // every frame of a pull.
    m_soundTried = 1;
    SoundManager* sounds = Root::GetSoundManager();
    if (!sounds) return;
    m_sound = sounds->CreateSound3D("Tractor beam.wav", Vec3(), 1.0f, 8);
    if (!m_sound) return;
    SoundInstance::SetMinDistance(m_sound, 10.0f);
    SoundInstance::SetMaxDistance(m_sound, 100.0f);
}

void CargoCollector::Release() {
    if (m_sound) {
        m_sound->Stop();
        m_sound->Seek(0.0f);
    }
    m_playing = 0;
    delete m_beam;
    m_beam = nullptr;
}

// Leaves the sound alone unless it is playing and does not rewind it, so it can run on every
// update that finds no cargo.
void CargoCollector::StopPulling() {
    if (m_playing && m_sound) m_sound->Stop();
    m_playing = 0;
    delete m_beam;
    m_beam = nullptr;
}

BaseCarcass* CargoCollector::ChooseCargo(EngineList& objects, const Vec3& shipPosition) {
    BaseCarcass* chosen = nullptr;
    float nearest = 0.0f;
    for (int32_t i = 0; i < objects.Count(); ++i) {
        auto* cargo = static_cast<BaseCarcass*>(objects.GetAt(i));
        if (!IsCargo(cargo)) continue;
        const float distance = Vec3::Length(cargo->GetPosition() - shipPosition);
        // The test on chosen lets the first candidate in, which the starting 0 of nearest would
        // otherwise shut out.
        if (!chosen || distance < nearest) {
            chosen = cargo;
            nearest = distance;
        }
    }
    return chosen;
}

void CargoCollector::Update(float dt) {
    if (!m_owner || dt == 0.0f) return;
    if (Vec3::LengthSquared(m_owner->GetVelocity()) > 1.0f) return;
    if (!m_owner->IsPlayerMothership()) return;
    const AIParameters& parameters = AIParameters::Current();
    const Vec3 shipPosition = m_owner->GetPosition();
    EngineList nearby;
    if (CollisionManager* collisions = Root::GetCollisionManager())
        collisions->GetObjectsInSphere(nearby, shipPosition, parameters.m_moduleAdsorbtionRadius);
    BaseCarcass* cargo = ChooseCargo(nearby, shipPosition);
    if (!cargo) {
        StopPulling();
        return;
    }
    // Made at the first pull: only the player's mothership ever pulls, so no other ship holds a sound.
    CreateSound();
    if (!m_playing && m_sound) {
        m_playing = 1;
        m_sound->Start(Root::GetSoundManager());
    }
    if (m_sound) m_sound->SetPositionIfChanged(shipPosition);
    const Vec3 cargoPosition = cargo->GetPosition();
    if (!m_beam) {
        m_beam = CreateTractorBeam();
        m_beam->SetColor(kBeamColour);
        m_beam->SetWidth(0.5f);
        m_beam->m_blendMode = 3;
    }
    const Vec3 gate = m_owner->GetTractorBeamPointToward(cargoPosition);
    m_beam->SetStart(gate);
    const Vec3 velocity = cargo->GetBodyVelocity();
    // Where the cargo will be after this step at its present velocity; the beam's end and the
    // reach test both use it.
    const Vec3 ahead = cargoPosition + velocity * dt;
    m_beam->SetEnd(ahead);
    const Vec3 toShip = Vec3::Normalized(shipPosition - cargoPosition);
    const float speed = parameters.m_moduleAdsorbtionSpeed;
    // Pushes only while the closing speed is below the limit, so the cargo does not go on gaining
    // speed. The impulse grows with the mass: speed 20, mass 50 and dt 0.1 give 100, which over
    // the mass is 2 for a hull of any weight.
    if (Vec3::Dot(toShip, velocity) < speed)
        cargo->AddImpulseToPoint(toShip * (speed * cargo->GetMass() * dt), 1);
    // Measured between the two positions: a cargo of size 10 and a ship of size 100 give 5 + 60 =
    // 65.
    const float reach = cargo->GetSize() * 0.5f + m_owner->GetSize() * 0.6f;
    if (Vec3::Length(ahead - shipPosition) > reach) return;
    // The beam starts at the gate as well, so this shrinks it to nothing as the cargo goes in.
    m_beam->SetEnd(gate);
    TakeOnBoard(*cargo);
}

void CargoCollector::TakeOnBoard(BaseCarcass& cargo) {
    CrewHooks& hooks = CrewHooks::Get();
    // A hull without a display name of its own is told by what it is: a container by its content.
    String name = cargo.GetDisplayName();
    auto* crate = RTTI_cast<NullCarcass>(&cargo);
    AbstractModule* content = crate ? crate->GetObject() : nullptr;
    if (name.IsEmpty()) {
        // The player reads the thing's own short name; its object name is the data's, shown only without one.
        const AbstractModule& told = content ? *content : static_cast<const AbstractModule&>(cargo);
        name = told.GetShortName().IsEmpty() ? String(told.GetNameText()) : told.GetShortName();
    }
    String text;
    text.Format("%s %s", hooks.Localize("#UI_CargoOnBoard").Text(), hooks.Localize(name.Text()).Text());
    hooks.AddGameLogMessageFor(text.Text(), kOnBoardLogSeconds);
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    GameModules::Inventory* inventory = player ? player->GetMothershipInventory() : nullptr;
    if (!inventory) {
        LogError("CargoCollector: the player has no inventory for %s\n", cargo.GetNameText());
        return;
    }
    // A container goes in through PickUpNullCarcass, anything else as an object itself. Either
    // loses its sign in space before the hand-over, and the hull is not touched again after it.
    if (auto* container = RTTI_cast<NullCarcass>(&cargo)) {
        container->RemoveMarker();
        inventory->PickUpNullCarcass(container);
        return;
    }
    if (auto* fighter = RTTI_cast<Interceptor>(&cargo)) fighter->RemovePilotlessSign();
    inventory->AddObject(&cargo, 1);
}
