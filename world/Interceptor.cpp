// The fighter and the corvette: docking in and launching from a carrier, the launch guard, the pilotless
// sign, the fighter's saved forms, and what becomes of the pilot when either is destroyed.
#include <cstdio>

#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/ScatterDirection.h"
#include "core/Stream.h"
#include "core/XML.h"
#include "render/MarkerSprite.h"
#include "render/MeshObject.h"
#include "render/PlaneSymbol.h"
#include "render/TextureManager.h"
#include "world/AIParameters.h"
#include "world/CarrierHooks.h"
#include "world/CommandPort.h"
#include "world/PilotlessSign.h"
#include "world/ScriptParam.h"
#include "world/ShipCarcass.h"
#include "world/WorldHooks.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRescuePodHitPoints = 100.0f;
// The flight's message that one of its ships was lost.
constexpr int32_t kMessageShipLost = 9;
// The pilot's fates that "Case_Eject" answers.
constexpr int32_t kEjectRescuePod = 1;
constexpr int32_t kEjectDies = 2;
constexpr int32_t kEjectToBase = 3;
// The in-base answers set at docking, launching and ejection.
constexpr int32_t kInSpace = 0;
constexpr int32_t kAtBase = 1;
constexpr int32_t kInRescuePod = 2;

// "The script function returned an invalid result."
constexpr Cp1251Literal kInvalidEjectResult("Скриптовая функция вернула недопустимый результат\n");

// The pilot leaves the destroyed ship in a rescue pod: 1 when the pod was made.
int32_t EjectInRescuePod(ShipCarcass& ship, GameObject& pilot) {
    CarrierHooks& hooks = CarrierHooks::Get();
    BaseCarcass* pod = hooks.CreateRescuePod();
    if (!pod) return 0;
    if (hooks.IsPlayerSide(pilot))
        hooks.ReturnPilotToPlayerPool(pilot);
    else
        hooks.MovePilotToNewFlight(pilot);
    hooks.PutPilotIntoPod(*pod, pilot);
    ship.SetPilot(nullptr);
    hooks.SetPilotInBase(pilot, kInRescuePod);
    const Vec3 forward = Quaternion::GetDirection(ship.GetOrientation());
    pod->SetPosition(ship.GetPosition() - forward * (0.5f * ship.GetBoundingRadius()), 1);
    pod->AddImpulseToPoint(ScatterDirection(ship.GetBodyVelocity() * (0.3f * pod->GetMass()), kPi), 1);
    pod->SetCurrentHitPoints(kRescuePodHitPoints);
    pod->SetHitPoints(kRescuePodHitPoints);
    return 1;
}

// The pilot's fate when the ship is destroyed, as the mission script decides it ("Case_Eject"); the flight
// lead passes on first. 1 when the pilot ejected in a rescue pod.
int32_t DecidePilotFate(ShipCarcass& ship, bool fighter) {
    CarrierHooks& hooks = CarrierHooks::Get();
    GameObject* live = ship.GetPilot();
    if (!live) return 0;
    hooks.PassFlightLead(*live);
    // Held while it changes hands: leaving the ship must not let it go.
    GamePointer pilot(live);
    ScriptParam call(1, "Case_Eject", 1);
    call.PushObject(ScriptParam::kPilotClass, live->GetUniqID().Get());
    call.Execute();
    switch (call.GetInteger(1)) {
        case kEjectRescuePod:
            return EjectInRescuePod(ship, *live);
        case kEjectDies:
            ship.SetPilot(nullptr);
            pilot.DeleteObject();
            return 0;
        case kEjectToBase:
            // Whatever its side: the script asked for it.
            hooks.ReturnPilotToPlayerPool(*live);
            ship.SetPilot(nullptr);
            hooks.SetPilotInBase(*live, kAtBase);
            if (fighter) hooks.SetDockedRole(*live);
            return 0;
        default:
            LogError("%s", kInvalidEjectResult.Text());
            return 0;
    }
}

// The pilot's fate, the lost ship reported to its flight, then the module extraction.
int OnSmallShipDestroyed(ShipCarcass& ship, bool fighter) {
    ShipFlight* flight = ShipCarcass::GetFlight(ship);
    if (DecidePilotFate(ship, fighter) && flight)
        CarrierHooks::Get().SendFlightMessage(*flight, kMessageShipLost, 0);
    return ship.ShipCarcass::OnDestroyed();
}

}  // namespace

PilotlessSign::~PilotlessSign() {
    Delete();
}

void PilotlessSign::Adopt(MarkerSprite* node) {
    Delete();
    m_node = node;
}

void PilotlessSign::Delete() {
    delete m_node;
    m_node = nullptr;
}

Interceptor::Interceptor() : m_pilotlessSign(std::make_unique<PilotlessSign>()) {
    AddMember(level, "level");
}

Interceptor::~Interceptor() = default;

int32_t Interceptor::GetInterLevel(BaseCarcass* carcass) {
    if (!carcass) {
        LogWarning("Interceptor::GetInterLevel : carcass is not an Interceptor class\n");
        return 100;
    }
    XML::XMLElement* element = WorldHooks::Get().FindElementForObject(*carcass);
    XML::XMLElement* child = element ? element->NextNamedChildElement(nullptr, "level") : nullptr;
    if (!child) {
        LogError("Interceptor::GetInterLevel : carcass name not found\n");
        return 0;
    }
    XML::XMLNode* text = child->GetChild(0);
    int level = 0;
    if (text && text->GetType() == XML::XMLNode::TEXT) std::sscanf(text->GetValue().Text(), "%i", &level);
    return level;
}

void Interceptor::DockToCarrier(BaseCarcass* carrier, Interceptor* interceptor) {
    if (!interceptor) return;
    CarrierHooks& hooks = CarrierHooks::Get();
    interceptor->m_carrier.Set(carrier);
    GameObject* pilot = interceptor->GetPilot();
    if (pilot) hooks.SetDockedRole(*pilot);
    // The ship's own port leaves this kind to its pilot's AI; the used-up modules hear it here.
    const CommandPlaceToHangarNotification notification;
    interceptor->PostCommand(&notification);
    ShipCarcass::PostToModules(*interceptor, notification);
    if (pilot) hooks.SetPilotInBase(*pilot, kAtBase);
    ShipCarcass::ResetMeshEffects(*interceptor);
    interceptor->CurePoison();
    interceptor->SetEnabled(0, 1);
    interceptor->RestartHullRegeneration(1);
    hooks.OnFighterDocked(*interceptor);
}

void Interceptor::UndockFromCarrier(Interceptor* interceptor) {
    if (!interceptor) return;
    CarrierHooks& hooks = CarrierHooks::Get();
    interceptor->m_carrier.Release();
    GameObject* pilot = interceptor->GetPilot();
    if (pilot) hooks.SetPilotInBase(*pilot, kInSpace);
    // Also the auras and effects that the game's start switched off in the hangar.
    ShipCarcass::TurnOnMeshEffects(*interceptor);
    interceptor->SetEnabled(1, 1);
    interceptor->RestartHullRegeneration(0);
    if (pilot) hooks.RestoreRole(*pilot);
}

void Interceptor::StartLaunchGuard() {
    m_launchGuardTime = kLaunchGuardTime;
    m_launchGuardOn = 1;
    SetCollidable(0);
}

void Interceptor::ShowPilotlessSign(PilotlessSign& sign, MeshObject* mesh) {
    if (!mesh || sign.Exists()) return;
    const AIParameters& look = AIParameters::Current();
    auto* node = new MarkerSprite();
    PlaneSymbol* symbol = node->GetSymbol();
    if (TextureManager* textures = Root::GetTextureManager())
        symbol->SetSingleImage(textures->GetSymbollTexture(1, look.m_sign.Text(), -1, -1, -1));
    const uint32_t argb = ColorLerpARGB(look.m_signColor, look.m_signColor, 0.0f);
    for (int32_t corner = 0; corner < 4; ++corner) symbol->SetColor(corner, argb);
    symbol->SetBlendMode(3);
    node->offsetX = look.m_signOffsetX;
    node->offsetY = -look.m_signOffsetY;
    node->flags = MarkerSprite::kCentre | MarkerSprite::kScaleDistance;
    node->nearDistance = 30.0f;
    node->farDistance = 500.0f;
    node->smallestScale = 0.2f;
    node->SetOwnedByParent(0);
    node->AttachTo(mesh, 1);
    sign.Adopt(node);
}

void Interceptor::Update2(float dt) {
    ShipCarcass::Update2(dt);
    if (m_launchGuardOn && m_launchGuardTime > 0.0f) {
        m_launchGuardTime -= dt;
        SetCollidable(0);
    } else if (m_launchGuardOn) {
        m_launchGuardOn = 0;
        SetCollidable(1);
    }
    MeshObject* mesh = GetMesh();
    if (!mesh) {
        m_pilotlessSign->Delete();
        return;
    }
    // A sign that is there stays: the pilot's AI takes it away when it takes the ship over.
    if (!GetPilot() && !IsDeleted() && IsEnabled() && CarrierHooks::Get().ShowNullCarcassMarkers())
        ShowPilotlessSign(*m_pilotlessSign, mesh);
}

void Interceptor::RemovePilotlessSign() {
    m_pilotlessSign->Delete();
}

int Interceptor::OnDestroyed() {
    return OnSmallShipDestroyed(*this, true);
}

int Corvette::OnDestroyed() {
    return OnSmallShipDestroyed(*this, false);
}

// Full: the ship's part, the carrier's id, the guard's flag and time, the sign's flag.
int Interceptor::SaveState(OutputStream& stream) {
    int result = ShipCarcass::SaveState(stream);
    result &= m_carrier.Save(stream);
    result &= WriteInt32(stream, m_launchGuardOn);
    result &= WriteFloat(stream, m_launchGuardTime);
    result &= WriteInt32(stream, m_pilotlessSign->Exists());
    return result;
}

int Interceptor::LoadState(InputStream& stream) {
    int32_t signShown = 0;
    if (!ShipCarcass::LoadState(stream) || !GamePointer::LoadFromStream(stream, m_carrier) ||
        !ReadInt32(stream, m_launchGuardOn) || !ReadFloat(stream, m_launchGuardTime) ||
        !ReadInt32(stream, signShown))
        return 0;
    if (signShown && GetMesh()) ShowPilotlessSign(*m_pilotlessSign, GetMesh());
    return 1;
}

// Short: the ship's short part and the carrier's id.
int Interceptor::MinimalSaveState(OutputStream& stream) {
    if (!ShipCarcass::MinimalSaveState(stream)) return 0;
    return m_carrier.Save(stream);
}

int Interceptor::MinimalLoadState(InputStream& stream) {
    if (!ShipCarcass::MinimalLoadState(stream)) return 0;
    return GamePointer::LoadFromStream(stream, m_carrier);
}
