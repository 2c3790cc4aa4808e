#include "automation/GameAutomation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ai/pilot/PilotAI.h"
#include "automation/AutomationFrames.h"
#include "automation/AutomationLocations.h"
#include "automation/AutomationMovies.h"
#include "automation/AutomationQuests.h"
#include "automation/AutomationScreen.h"
#include "automation/AutomationStates.h"
#include "automation/AutomationStation.h"
#include "core/Console.h"
#include "core/FileName.h"
#include "core/HiResTimer.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/TimeManager.h"
#include "core/VFS.h"
#include "core/VFSStream.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/PilotAITime.h"
#include "crew/PilotManager.h"
#include "crew/ShipFlight.h"
#include "crew/actions/Catalog.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "fx/AuraFX.h"
#include "fx/ParticleSystem.h"
#include "fx/ShaderFX.h"
#include "game/Game.h"
#include "game/GameFrameObserver.h"
#include "game/ShipSpawn.h"
#include "gameui/hud/CameraSwitch.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/InterfaceMap.h"
#include "gameui/hud/MapVisuals.h"
#include "gameui/hud/ScreenMarkers.h"
#include "gui/GUIApplication.h"
#include "gui/GUITime.h"
#include "media/BinkVideoCodec.h"
#include "media/BinkVideoTexture.h"
#include "media/Input.h"
#include "media/SoundInstance.h"
#include "media/SoundObject.h"
#include "media/VideoPlayer.h"
#include "modules/ModuleManager.h"
#include "modules/TradeSystem.h"
#include "platform/d3d/ImageCodec.h"
#include "platform/input/InputSystem.h"
#include "platform/video/VideoMovie.h"
#include "render/Camera.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/MeshObject.h"
#include "render/RenderKernel.h"
#include "render/World.h"
#include "world/BaseModule.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"
#include "world/KinematicCarcass.h"
#include "world/NullCarcass.h"
#include "world/ShipCarcass.h"
#include "world/SpaceCarcass.h"

namespace {

struct ScriptLine {
    long frame;
    std::string line;
};

struct Automation {
    bool loaded = false;
    bool active = false;
    bool firstFrameLogged = false;
    bool firstPictureLogged = false;
    long frame = 0;
    size_t next = 0;
    bool quitSent = false;
    std::vector<ScriptLine> lines;
    std::vector<uint32_t> hulls;  // the UniqIDs of the hulls the lines made
    std::vector<uint32_t> ships;  // and of the ships with pilots
    std::string typing;           // characters still to type, one a frame
    int32_t typedKey = 0;         // the key pressed last frame, released this one
    bool clickHeld = false;       // a button went down last frame
    int32_t clickButton = 0;      // which one: 0 left, 1 right
    float clickX = 0.0f, clickY = 0.0f;
    long inputFrame = 0;  // the last frame that pressed or released something
};

Automation g_automation;

void Load(Automation& automation) {
    automation.loaded = true;
    const char* path = std::getenv("ORVANE_AUTOMATION");
    if (!path || !*path) return;
    automation.active = true;
    std::ifstream file(path);
    if (!file) {
        LogError("Automation: cannot read '%s'\n", path);
        return;
    }
    std::string text;
    while (std::getline(file, text)) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const size_t start = text.find_first_not_of(" \t");
        if (start == std::string::npos || text[start] == '#') continue;
        char* end = nullptr;
        const long frame = std::strtol(text.c_str() + start, &end, 10);
        const size_t rest = text.find_first_not_of(" \t", static_cast<size_t>(end - text.c_str()));
        if (end == text.c_str() + start || rest == std::string::npos) {
            LogError("Automation: bad line '%s'\n", text.c_str());
            continue;
        }
        automation.lines.push_back(ScriptLine{frame, text.substr(rest)});
    }
    std::stable_sort(automation.lines.begin(), automation.lines.end(),
                     [](const ScriptLine& a, const ScriptLine& b) { return a.frame < b.frame; });
}

void PressKey(const std::string& name, bool down) {
    Engine3D* engine = Root::GetEngine3D();
    platform::Window* window = engine ? engine->GetWindow() : nullptr;
    if (!window || !platform::SimulateKey(*window, KeyNameToCode(name.c_str()), down))
        LogError("Automation: cannot press key '%s'\n", name.c_str());
}

namespace gfx = platform::gfx;

// The image kind a screenshot's extension asks for (ASCII case ignored); Unknown for any other name.
gfx::ImageFileFormat ScreenshotFormat(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return gfx::ImageFileFormat::Unknown;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (extension == "png") return gfx::ImageFileFormat::Png;
    if (extension == "bmp") return gfx::ImageFileFormat::Bmp;
    if (extension == "dds") return gfx::ImageFileFormat::Dds;
    return gfx::ImageFileFormat::Unknown;
}

void WriteScreenshot(RenderKernel& kernel, const std::string& name, gfx::ImageFileFormat format) {
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    if (!kernel.ReadBackBuffer(pixels, width, height)) {
        LogError("Automation: the device cannot read its frame back for '%s'\n", name.c_str());
        return;
    }
    gfx::Image image;
    image.format = gfx::Format::X8R8G8B8;
    gfx::ImageLevel& level = image.AddLevel(uint32_t(width), uint32_t(height));
    for (size_t i = 0; i < pixels.size() && 4 * i + 3 < level.bytes.size(); ++i)
        for (int b = 0; b < 4; ++b) level.bytes[4 * i + size_t(b)] = uint8_t(pixels[i] >> (8 * b));
    std::vector<uint8_t> bytes;
    std::unique_ptr<VFSStream> file;
    if (gfx::Succeeded(gfx::EncodeImage(image, format, bytes))) file.reset(VFS::OpenWrite(name.c_str()));
    if (!file || !file->Write(bytes.data(), int32_t(bytes.size()), nullptr) || !file->Close()) {
        LogError("Automation: cannot write screenshot '%s'\n", name.c_str());
        return;
    }
    LogInfo("Automation: screenshot '%s' %i x %i\n", name.c_str(), width, height);
}

// The name of the n-th of a run of screenshots: the number before the extension ("load.png", 2:
// "load-2.png").
std::string NumberedShot(const std::string& name, int n) {
    const size_t dot = name.rfind('.');
    return name.substr(0, dot) + "-" + std::to_string(n) + name.substr(dot);
}

// Writes the presented frame, then asks for the next one until the run is whole: a load draws several frames
// within one update, which the lines of the frames cannot reach one by one.
void ArmScreenshots(RenderKernel& kernel, const std::string& name, gfx::ImageFileFormat format, int taken,
                    int count) {
    kernel.SetBeforePresent([name, format, taken, count](RenderKernel& presenting) {
        WriteScreenshot(presenting, count > 1 ? NumberedShot(name, taken + 1) : name, format);
        if (taken + 1 < count) ArmScreenshots(presenting, name, format, taken + 1, count);
    });
}

// "<file> [<frames>]": the frame being drawn, written just before it is presented (afterwards the back buffer
// is undefined), or that many frames presented one after another.
void TakeScreenshot(const std::string& arguments) {
    const size_t blank = arguments.find(' ');
    const std::string name = arguments.substr(0, blank);
    int count = 1;
    if (blank != std::string::npos) {
        char* end = nullptr;
        const long frames = std::strtol(arguments.c_str() + blank + 1, &end, 10);
        if (*end != '\0' || frames < 1 || frames > 1000) {
            LogError("Automation: bad screenshot line '%s'\n", arguments.c_str());
            return;
        }
        count = static_cast<int>(frames);
    }
    const gfx::ImageFileFormat format = ScreenshotFormat(name);
    // A name starting with '.' would make a hidden file.
    if (!IsPlainFileName(name.c_str()) || name[0] == '.' || format == gfx::ImageFileFormat::Unknown) {
        LogError("Automation: refused screenshot name '%s'\n", name.c_str());
        return;
    }
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    if (!kernel) {
        LogError("Automation: no render kernel for screenshot '%s'\n", name.c_str());
        return;
    }
    ArmScreenshots(*kernel, name, format, 0, count);
}

// "<mesh> <x> <y> <z> <vx> <vy> <vz>": a space object with the mesh at the position, moving at the velocity.
void SpawnHull(Automation& automation, const std::string& arguments) {
    char mesh[64] = {};
    float values[6] = {};
    if (std::sscanf(arguments.c_str(), "%63s %f %f %f %f %f %f", mesh, &values[0], &values[1], &values[2],
                    &values[3], &values[4], &values[5]) != 7) {
        LogError("Automation: bad hull line '%s'\n", arguments.c_str());
        return;
    }
    auto* hull = new SpaceCarcass();
    hull->SetName(mesh);
    hull->SetMeshName(mesh);
    hull->SetHitPoints(100.0f);
    hull->SetMass(10.0f);
    hull->m_explosionScript.Set(String("demo_ship.esc"));
    hull->InitInstance();
    hull->SetPosition({values[0], values[1], values[2]}, 1);
    ShipSpawn::GiveVelocity(*hull, {values[3], values[4], values[5]});
    automation.hulls.push_back(hull->GetObjectUniqID());
    LogInfo("Automation: hull UID#%u '%s' at (%.2f, %.2f, %.2f)\n", hull->GetObjectUniqID(), mesh, values[0],
            values[1], values[2]);
}

// The group of the name in any team; null when there is none.
ShipGroup* FindGroup(const char* name) {
    TeamManager* teams = Root::GetTeamManager();
    if (!teams) return nullptr;
    for (auto walk = teams->TeamsBegin(); !walk.Equals(TeamManager::TeamsEnd()); walk.Next())
        if (GameTeam* team = walk.Get())
            if (ShipGroup* group = team->FindGroup(InternedString(name))) return group;
    return nullptr;
}

// "<group> <flight> <pilot> <mesh> <x> <y> <z> <signature>": a ship of the mesh at rest at the position,
// flown by a new pilot of the name who joins the flight of the name in the group.
void SpawnShip(Automation& automation, const std::string& arguments) {
    char group[64] = {}, flight[64] = {}, pilot[64] = {}, mesh[64] = {};
    float values[4] = {};
    if (std::sscanf(arguments.c_str(), "%63s %63s %63s %63s %f %f %f %f", group, flight, pilot, mesh,
                    &values[0], &values[1], &values[2], &values[3]) != 8) {
        LogError("Automation: bad ship line '%s'\n", arguments.c_str());
        return;
    }
    ShipGroup* owner = FindGroup(group);
    ShipFlight* joined = owner ? owner->CreateFlight(flight) : nullptr;
    if (!joined) {
        LogError("Automation: no group '%s'\n", group);
        return;
    }
    auto* ship = new Corvette();
    ship->SetName(mesh);
    ship->SetMeshName(mesh);
    ship->SetHitPoints(100.0f);
    ship->SetMass(10.0f);
    ship->SetEPR(values[3]);
    ship->InitInstance();
    ship->SetPosition({values[0], values[1], values[2]}, 1);
    auto* flyer = new GamePilot();
    flyer->GenerateUniqID();
    flyer->SetName(pilot);
    ship->SetPilot(flyer);
    joined->AddPilot(flyer);
    automation.ships.push_back(ship->GetObjectUniqID());
    LogInfo("Automation: ship UID#%u of '%s' in %s\n", ship->GetObjectUniqID(), pilot,
            joined->GetPath().Text());
}

// "<pilot> <group> <flight>": the live pilot of the name joins the flight of the name (made when missing) of
// the group of the name.
void JoinFlight(const std::string& arguments) {
    char pilot[64] = {}, group[64] = {}, flight[64] = {};
    ShipGroup* owner = nullptr;
    if (std::sscanf(arguments.c_str(), "%63s %63s %63s", pilot, group, flight) == 3) owner = FindGroup(group);
    auto* member = RTTI_cast<GamePilot>(FindGameObjectByName(InternedString(pilot)));
    ShipFlight* joined = owner && member ? owner->CreateFlight(flight) : nullptr;
    if (!joined || !joined->AddPilot(member)) {
        LogError("Automation: bad flight line '%s'\n", arguments.c_str());
        return;
    }
    LogInfo("Automation: pilot '%s' in %s\n", pilot, joined->GetPath().Text());
}

// A digest (FNV-1a) of the AI's saved form: two runs whose pilots show the same one hold the same saved
// state, every phase and timer of every strategy and tactic included.
uint32_t SavedFormDigest(PilotAI& ai) {
    MemoryStream stream;
    if (!ai.SaveState(stream)) return 0;
    uint32_t digest = 2166136261u;
    uint8_t byte = 0;
    while (stream.Read(&byte, 1) == 1) digest = (digest ^ byte) * 16777619u;
    return digest;
}

// What the pilot's AI does: its current strategy with the strategy's path and what its order gave, how many
// pilots fire at and chase its ship, and the digest of its saved form.
String DescribeAI(const GamePilot& pilot) {
    auto* ai = dynamic_cast<PilotAI*>(pilot.GetAI());
    if (!ai) return String("ai none");
    String path("none"), order;
    if (const Strategy* current = ai->GetCurrentStrategy()) {
        current->GetPath(path);
        current->GetOrderText(order);
    }
    String text;
    text.Format("ai '%s' order '%s' attackers %d chasers %d state %08x", path.Text(), order.Text(),
                static_cast<int>(ai->GetAttackers().size()), static_cast<int>(ai->GetChasers().size()),
                SavedFormDigest(*ai));
    return text;
}

// The player: its credits, mothership and message log (a line each), then each pilot of its team with the
// ship it flies, its points, kills and AI strategy, then each ship in the mothership's hangar with its
// pilot's flight.
void LogPlayer() {
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    if (!player) {
        LogInfo("Automation: no player\n");
        return;
    }
    BigShip* mothership = player->GetMothership();
    MessageLog& messages = player->GetMessageLog();
    LogInfo("Automation: player credits %d mothership '%s' messages %d\n", player->credits.Get(),
            mothership ? mothership->GetNameText() : "", messages.GetLineCount());
    for (int32_t i = 0; i < messages.GetLineCount(); ++i)
        LogInfo("Automation: message '%s'\n", messages.GetLine(i).Text());
    EngineList pilots;
    player->CollectPilots(pilots);
    for (int32_t i = 0; i < pilots.Count(); ++i) {
        auto* pilot = static_cast<GamePilot*>(pilots.GetAt(i));
        ShipCarcass* ship = pilot->GetShip();
        const PilotAIBase* ai = pilot->GetAI();
        LogInfo("Automation: player's pilot '%s' ship '%s' points %.1f kills %d strategy %d\n",
                pilot->GetNameText(), ship ? ship->GetNameText() : "", pilot->points.Get(),
                pilot->kills.Get(), ai ? ai->GetCurrentStrategyID() : 0);
        LogInfo("Automation: AI of pilot '%s' %s\n", pilot->GetNameText(), DescribeAI(*pilot).Text());
    }
    BigShipHangar* hangar = player->GetMothershipHangar();
    for (int32_t i = 0; hangar && i < hangar->GetSlotCount(); ++i) {
        ShipCarcass* docked = hangar->GetShip(i);
        auto* pilot = docked ? RTTI_cast<GamePilot>(docked->GetPilot()) : nullptr;
        ShipFlight* flight = pilot ? ShipFlight::OfPilot(pilot) : nullptr;
        if (docked)
            LogInfo("Automation: player's hangar slot %d ship '%s' pilot '%s' in %s\n", i,
                    docked->GetNameText(), pilot ? pilot->GetNameText() : "",
                    flight ? flight->GetPath().Text() : "");
    }
}

// One line per ship the lines made: its flight, the flight's ship count and whether the player sees it.
void LogFlights(const Automation& automation) {
    std::vector<uint32_t> ships = automation.ships;
    for (uint32_t id : automation.hulls)
        if (std::find(ships.begin(), ships.end(), id) == ships.end() &&
            RTTI_cast<ShipCarcass>(FindGameObjectWithUID(id)))
            ships.push_back(id);
    for (uint32_t id : ships) {
        auto* ship = RTTI_cast<ShipCarcass>(FindGameObjectWithUID(id));
        ShipFlight* flight = ship ? ShipCarcass::GetFlight(*ship) : nullptr;
        if (!flight) {
            LogInfo("Automation: ship UID#%u has no flight\n", id);
            continue;
        }
        LogInfo("Automation: ship UID#%u in %s of %d ships, seen by the player: %d\n", id,
                flight->GetPath().Text(), flight->GetShipCount(), flight->IsVisibleToPlayer() ? 1 : 0);
    }
}

// "<ship> <x> <y> <z> [<pilot>]": a ship of the ship descriptions there, flown by a pilot of the database
// when one is named, counted among the hulls the lines made.
void SpawnArmedShip(Automation& automation, const std::string& arguments) {
    char name[64] = {}, pilot[64] = {};
    float x = 0.0f, y = 0.0f, z = 0.0f;
    const int read = std::sscanf(arguments.c_str(), "%63s %f %f %f %63s", name, &x, &y, &z, pilot);
    BaseCarcass* ship =
        read >= 4 ? ShipSpawn::Spawn(name, {x, y, z}, Vec3::Zero, read == 5 ? pilot : nullptr) : nullptr;
    if (!ship) {
        LogError("Automation: bad armed ship line '%s'\n", arguments.c_str());
        return;
    }
    automation.hulls.push_back(ship->GetObjectUniqID());
}

// The two newest hulls the lines made when both are ships, the newer second; false (logged) otherwise.
bool NewestTwoShips(const Automation& automation, ShipCarcass*& first, ShipCarcass*& second) {
    const size_t count = automation.hulls.size();
    first = count >= 2 ? RTTI_cast<ShipCarcass>(FindGameObjectByUID(automation.hulls[count - 2])) : nullptr;
    second = count >= 2 ? RTTI_cast<ShipCarcass>(FindGameObjectByUID(automation.hulls[count - 1])) : nullptr;
    if (first && second) return true;
    LogError("Automation: no two ships to fight\n");
    return false;
}

// Each of the two newest ships sets its guns on the other.
void StartFight(const Automation& automation) {
    ShipCarcass *first, *second;
    if (!NewestTwoShips(automation, first, second)) return;
    ShipSpawn::Attack(*first, *second);
    ShipSpawn::Attack(*second, *first);
}

// The older of the two newest ships launches its rockets at the newer.
void LaunchRockets(const Automation& automation) {
    ShipCarcass *first, *second;
    if (NewestTwoShips(automation, first, second)) ShipSpawn::Launch(*first, *second);
}

// One line per hull the lines made: where a live one is and how it moves, a deleted one's references, or
// that the purge destroyed it.
void LogHulls(const Automation& automation) {
    for (uint32_t id : automation.hulls) {
        BaseCarcass* hull = RTTI_cast<BaseCarcass>(FindGameObjectWithUID(id));
        if (!hull) {
            LogInfo("Automation: hull UID#%u purged\n", id);
        } else if (hull->IsDeleted()) {
            LogInfo("Automation: hull UID#%u deleted, %i references\n", id, hull->GetRefCount());
        } else {
            const Vec3 p = hull->GetPosition();
            const Vec3 v = hull->GetBodyVelocity();
            LogInfo(
                "Automation: hull UID#%u at (%.2f, %.2f, %.2f) moving (%.2f, %.2f, %.2f) hit points %.1f\n",
                id, p.x, p.y, p.z, v.x, v.y, v.z, hull->GetCurrentHitPoints());
        }
    }
}

// Each live hull of the world's hulls layer that is a T.
template <class T, class Visit>
void ForEachLiveHull(Visit visit) {
    LayerManager* layers = Root::GetLayerManager();
    Layer* hulls = layers ? layers->GetLayer(LAYER_GAMECARCAS) : nullptr;
    if (!hulls) return;
    LayerIterator walk(hulls);
    while (LayerObject* member = walk.Next())
        if (T* hull = RTTI_cast<T>(static_cast<BaseCarcass*>(member)); hull && !hull->IsDeleted())
            visit(*hull);
}

// One line per live ship of the world: where it is, how it moves, its hit points and energy.
void LogShips() {
    ForEachLiveHull<ShipCarcass>([](ShipCarcass& ship) {
        const Vec3 p = ship.GetPosition();
        const Vec3 v = ship.GetBodyVelocity();
        SoundObject* engine = ship.GetEngineSound();
        SoundInstance* sound = engine ? engine->GetInstance() : nullptr;
        auto* marker = dynamic_cast<ScreenMarker*>(ship.GetHudMarker());
        LogInfo(
            "Automation: ship UID#%u '%s' at (%.2f, %.2f, %.2f) moving (%.2f, %.2f, %.2f) hit points %.1f of "
            "%.1f energy %.1f engine sound %.2f playing %d marker %d\n",
            ship.GetObjectUniqID(), ship.GetNameText(), p.x, p.y, p.z, v.x, v.y, v.z,
            ship.GetCurrentHitPoints(), ship.GetHitPoints(), ship.GetEnergy(), ship.GetEngineSoundLevel(),
            sound ? sound->IsPlaying() : 0, marker && marker->IsShownMarker() ? 1 : 0);
    });
}

// One line per live ship with its hull overlay shown: the overlay's opacity and its size on the screen.
void LogOverlays() {
    int32_t count = 0;
    ForEachLiveHull<ShipCarcass>([&count](ShipCarcass& ship) {
        auto* overlay = dynamic_cast<ScreenOverlayMarker*>(ship.GetHudOverlay());
        if (!overlay || !overlay->IsShownMarker()) return;
        ++count;
        LogInfo("Automation: overlay of '%s' alpha %.2f size %.0f\n", ship.GetNameText(), overlay->alpha,
                overlay->drawnSize);
    });
    LogInfo("Automation: %d hull overlays shown\n", count);
}

// One line per live ship: its own shader effect with the repair and cloak counts, its auras and its particle
// systems by name.
void LogEffects() {
    ForEachLiveHull<ShipCarcass>([](ShipCarcass& ship) {
        auto* shader = static_cast<ShaderFX*>(ship.GetShownShaderEffect());
        std::vector<AuraFX*> auras;
        std::vector<ParticleSystem*> particles;
        ship.CollectEffects(auras, particles);
        std::string names;
        for (AuraFX* aura : auras) names += std::string(" ") + aura->GetName().Text();
        for (ParticleSystem* system : particles) names += std::string(" ") + system->GetName().Text();
        LogInfo("Automation: effects of UID#%u: shader '%s' repairs %d cloaks %d cloaked %d nodes%s\n",
                ship.GetObjectUniqID(), shader ? shader->GetProperties().name.Text() : "",
                ship.GetRepairCount(), ship.GetCloakEffectCount(), ship.IsCloaked(), names.c_str());
    });
}

// One line per live pilot of the world: its call sign, its ship with the ship's mass, its four skills, its
// points and its perks, and on a line of its own what its AI does.
void LogPilots() {
    LayerManager* layers = Root::GetLayerManager();
    Layer* objects = layers ? layers->GetLayer(LAYER_GAMEOBJECT_SEARCH) : nullptr;
    if (!objects) return;
    LayerIterator walk(objects);
    while (LayerObject* member = walk.Next()) {
        auto* pilot = RTTI_cast<GamePilot>(static_cast<GameObject*>(member));
        if (!pilot || pilot->IsDeleted()) continue;
        String perks;
        for (int32_t i = 0; i < pilot->GetPerks().GetCount(); ++i)
            perks.AppendFormat("%s%s", i ? "," : "", pilot->GetPerks().GetAt(i).GetName().Text());
        ShipCarcass* ship = pilot->GetShip();
        LogInfo(
            "Automation: pilot '%s' UID#%u callsign '%s' ship '%s' mass %.2f piloting %.2f gunnery %.2f "
            "rockets "
            "%.2f electronic warfare %.2f points %.1f perks %s kills %d\n",
            pilot->GetNameText(), pilot->GetObjectUniqID(), pilot->callsign.Get().Text(),
            ship ? ship->GetNameText() : "", ship ? ship->GetMass() : 0.0f, pilot->GetPiloting(),
            pilot->GetGunnery(), pilot->GetRockets(), pilot->GetElectronicWarfare(), pilot->points.Get(),
            perks.Text(), pilot->kills.Get());
        // A line of its own: the one above is near the log's line length.
        LogInfo("Automation: AI of pilot '%s' %s\n", pilot->GetNameText(), DescribeAI(*pilot).Text());
    }
}

// "<shop>": one line per market of the shop with its id and default factors, then one per goods entry with
// its kind, base price and current state.
void LogShop(const std::string& name) {
    TradeSystem* trade = Root::GetTradeSystem();
    for (int32_t kind : {kWhiteMarket, kBlackMarket}) {
        const Market* market = trade ? trade->GetMarket(name.c_str(), kind) : nullptr;
        const char* which = kind == kWhiteMarket ? "white" : "black";
        if (!market) {
            LogInfo("Automation: shop '%s' has no %s market\n", name.c_str(), which);
            continue;
        }
        LogInfo("Automation: shop '%s' %s market id %d factors %.3f %.3f goods %d\n", name.c_str(), which,
                market->GetId(), market->GetDefaultPriceFactor1(), market->GetDefaultPriceFactor2(),
                static_cast<int>(market->GetGoods().size()));
        for (const auto& [goods, entry] : market->GetGoods())
            LogInfo("Automation: shop '%s' %s '%s' kind %d base %d price %d factors %.3f %.3f\n",
                    name.c_str(), which, goods.c_str(), entry.base.kind, entry.base.price,
                    entry.current.price, entry.current.factor1, entry.current.factor2);
    }
}

// "<pilot> <amount>": the live pilot of the name gains experience.
void GainExperience(const std::string& arguments) {
    char name[64] = {};
    float amount = 0.0f;
    GamePilot* pilot =
        std::sscanf(arguments.c_str(), "%63s %f", name, &amount) == 2 ? FindPilotByName(name) : nullptr;
    if (!pilot) {
        LogError("Automation: no pilot for '%s'\n", arguments.c_str());
        return;
    }
    pilot->AddExperience(amount);
}

// "<pilot> <property>": the live pilot of the name buys the property with its points.
void BuyProperty(const std::string& arguments) {
    char name[64] = {}, property[64] = {};
    GamePilot* pilot =
        std::sscanf(arguments.c_str(), "%63s %63s", name, property) == 2 ? FindPilotByName(name) : nullptr;
    if (!pilot) {
        LogError("Automation: no pilot for '%s'\n", arguments.c_str());
        return;
    }
    LogInfo("Automation: '%s' bought '%s': %d\n", name, property, pilot->BuyProperty(property));
}

// "<pilot> <action> [<target pilot>]": the live pilot uses its special action of the type of the specials
// database's action of that name, on the target pilot's ship when the action needs a target.
void UseSpecial(const std::string& arguments) {
    char name[64] = {}, action[64] = {}, target[64] = {};
    const int count = std::sscanf(arguments.c_str(), "%63s %63s %63s", name, action, target);
    GamePilot* pilot = count >= 2 ? FindPilotByName(name) : nullptr;
    const SpecialsManager* specials = Root::GetSpecialsManager();
    const BaseSpecialAction* templ = specials ? specials->FindSpecialAction(action) : nullptr;
    BaseSpecialAction* held = pilot && templ ? pilot->GetAbilities().Find(templ->GetType()) : nullptr;
    if (!held) {
        LogError("Automation: no special action for '%s'\n", arguments.c_str());
        return;
    }
    int32_t used = 0;
    if (auto* simple = dynamic_cast<SimpleSpecialAction*>(held)) {
        used = simple->Use();
    } else if (auto* complex = dynamic_cast<ComplexSpecialAction*>(held)) {
        GamePilot* aimed = count == 3 ? FindPilotByName(target) : nullptr;
        used = complex->Use(aimed ? aimed->GetShip() : nullptr);
    }
    LogInfo("Automation: '%s' used '%s': %d, charges %d, recharge %.1f, effects on the pilot %d\n", name,
            action, used, held->GetCharges(), held->GetRechargeTimer(), pilot->GetEffects().GetCount());
}

// The newest hull the lines made while it lives; else null, with the error logged.
BaseCarcass* NewestHull(const Automation& automation, const char* purpose) {
    BaseCarcass* hull = automation.hulls.empty()
                            ? nullptr
                            : RTTI_cast<BaseCarcass>(FindGameObjectWithUID(automation.hulls.back()));
    if (hull && !hull->IsDeleted()) return hull;
    LogError("Automation: no hull to %s\n", purpose);
    return nullptr;
}

// "<amount> [<pilot>]": damage to the newest hull the lines made, or to the pilot's ship.
void DamageHull(const Automation& automation, const std::string& arguments) {
    float amount = 0.0f;
    char name[64] = {};
    const int count = std::sscanf(arguments.c_str(), "%f %63s", &amount, name);
    BaseCarcass* hull = nullptr;
    if (count == 2) {
        GamePilot* pilot = FindPilotByName(name);
        hull = pilot ? pilot->GetShip() : nullptr;
        if (!hull) LogError("Automation: no ship of pilot '%s' to damage\n", name);
    } else if (count == 1) {
        hull = NewestHull(automation, "damage");
    } else {
        LogError("Automation: bad damage line '%s'\n", arguments.c_str());
    }
    if (hull) hull->ApplyDamage(amount, 1, Vec3::AxisZ, nullptr, nullptr);
}

// "<module> <count>": modules of the module database into the newest hull's cargo (a big hull's).
void LoadCargo(const Automation& automation, const std::string& arguments) {
    char name[64] = {};
    int count = 0;
    auto* hull = RTTI_cast<BigCarcass>(NewestHull(automation, "cargo"));
    if (!hull || std::sscanf(arguments.c_str(), "%63s %d", name, &count) != 2) {
        LogError("Automation: bad cargo line '%s'\n", arguments.c_str());
        return;
    }
    GameModules::Inventory* cargo = hull->GetCargo();
    if (cargo) cargo->AddModuleWithName(name, count);
    LogInfo("Automation: cargo of UID#%u holds %d stacks\n", hull->GetObjectUniqID(),
            cargo ? cargo->GetTotalItemCount() : 0);
}

// The floating containers the module manager lists, then each live one of the world with what it carries.
void LogContainers() {
    ModuleManager* modules = Root::GetModuleManager();
    LogInfo("Automation: %d floating containers\n", modules ? modules->GetNullCarcassCount() : 0);
    ForEachLiveHull<NullCarcass>([](NullCarcass& container) {
        AbstractModule* object = container.GetObject();
        LogInfo("Automation: container UID#%u carries '%s' mesh '%s'\n", container.GetObjectUniqID(),
                object ? object->GetNameText() : "", container.GetMeshName().Text());
    });
}

// "<power>": the engine power (0 to 1) of the newest hull's mesh, as a pilot's thrust would set it.
void SetHullEngines(const Automation& automation, const std::string& power) {
    BaseCarcass* hull = NewestHull(automation, "power");
    const float value = std::strtof(power.c_str(), nullptr);
    if (auto* ship = RTTI_cast<ShipCarcass>(hull)) {
        ship->SetEnginePower(value);
    } else if (hull && hull->GetMesh()) {
        hull->GetMesh()->SetEnginePower(value);
    }
}

// "<module>": the newest hull's fitted module of the name thrown out into space.
void DropModule(const Automation& automation, const std::string& name) {
    auto* ship = RTTI_cast<ShipCarcass>(NewestHull(automation, "drop a module from"));
    EngineList modules;
    if (ship) ShipCarcass::GetModulesOfClass(*ship, modules, BaseModule::kClassID);
    for (int32_t i = 0; i < modules.Count(); ++i) {
        auto* module = static_cast<BaseModule*>(modules.GetAt(i));
        if (name != module->GetNameText()) continue;
        if (NullCarcass* container = ShipCarcass::ExcludeModuleToSpace(module, *ship))
            LogInfo("Automation: '%s' thrown out in container UID#%u\n", name.c_str(),
                    container->GetObjectUniqID());
        return;
    }
    LogError("Automation: no module '%s' to drop\n", name.c_str());
}

// The flight of the newest hull selected, as a click on it would: its ships show their selection marks.
void SelectFlight(const Automation& automation) {
    auto* ship = RTTI_cast<ShipCarcass>(NewestHull(automation, "select"));
    ShipFlight* flight = ship ? ShipCarcass::GetFlight(*ship) : nullptr;
    if (!flight) {
        LogError("Automation: the newest hull has no flight to select\n");
        return;
    }
    flight->GetSelection().Select();
    LogInfo("Automation: %s selected\n", flight->GetPath().Text());
}

// The time manager's stepped real time as a movie's clock, carried over the resets of a new game so that it
// never goes back.
class SteppedVideoClock final : public platform::VideoClock {
public:
    double Seconds() const override {
        const TimeManager* time = Root::GetTimeManager();
        const double total = time ? time->GetRealTotal() : m_last;
        if (total < m_last) m_carried += m_last;
        m_last = total;
        return m_carried + total;
    }

private:
    mutable double m_last = 0.0, m_carried = 0.0;
};

// "<seconds>": from the next pass on each pass is one update of exactly that game time, whatever the real
// time (0: the clock again), so that what a frame shows does not depend on how fast the machine draws; movies
// opened from then on follow the same steps.
void SetFixedStep(const std::string& seconds) {
    char* end = nullptr;
    const float step = std::strtof(seconds.c_str(), &end);
    TimeManager* time = Root::GetTimeManager();
    if (!time || end == seconds.c_str() || !(step >= 0.0f && step <= 0.1f)) {
        LogError("Automation: bad fixed step '%s'\n", seconds.c_str());
        return;
    }
    time->SetFixedStep(step);
    static const SteppedVideoClock stepped;
    if (BinkVideoCodec* codec = Root::GetBinkVideoCodec()) codec->SetClock(step > 0.0f ? &stepped : nullptr);
}

// The processor time the main thread (the one that updates the game) has used so far, so that a benchmark can
// tell the time of the frames between two lines.
void LogMainThreadTime() {
    LogInfo("Automation: main thread time %.6f s\n", PilotAITime::ThreadSeconds());
}

void LogPilotAITime() {
    LogInfo("Automation: pilots' AI time %.6f s\n", PilotAITime::Seconds());
}

void LogInterfaceTime() {
    LogInfo("Automation: interface time %.6f s\n", GUITime::Seconds());
}

// "<number>": seeds the game's and the effects' random generators, so that with a fixed step a run repeats
// itself; the clock seeds that come later (a location entered rolls its prices on a seed of the clock) no
// longer apply.
void SeedRandom(const std::string& number) {
    char* end = nullptr;
    const unsigned long seed = std::strtoul(number.c_str(), &end, 10);
    if (end == number.c_str() || seed > 0xFFFFFFFFul) {
        LogError("Automation: bad seed '%s'\n", number.c_str());
        return;
    }
    Random::Seed(static_cast<uint32_t>(seed));
    Random::SeedEffects(static_cast<uint32_t>(seed));
    Random::SetRepeatable(true);
}

// "<name> <lifetime>": an aura of the name around the newest hull.
void ApplyAura(const Automation& automation, const std::string& arguments) {
    char name[64] = {};
    float lifetime = 0.0f;
    auto* ship = RTTI_cast<ShipCarcass>(NewestHull(automation, "show an aura"));
    if (ship && std::sscanf(arguments.c_str(), "%63s %f", name, &lifetime) == 2)
        LogInfo("Automation: aura '%s': %d\n", name, ShipCarcass::ApplyAuraFX(*ship, name, lifetime));
}

// "<name>": fire of "<name>.pst" at the newest hull's engines.
void ApplyFires(const Automation& automation, const std::string& name) {
    if (auto* ship = RTTI_cast<ShipCarcass>(NewestHull(automation, "set on fire")))
        LogInfo("Automation: fire '%s': %d\n", name.c_str(),
                ShipCarcass::ApplyFireParticles(name.c_str(), *ship, 0.0f));
}

// "<damage per second> <seconds>": the newest hull is poisoned.
void Poison(const Automation& automation, const std::string& arguments) {
    float poison[3] = {};
    auto* ship = RTTI_cast<ShipCarcass>(NewestHull(automation, "poison"));
    if (ship && std::sscanf(arguments.c_str(), "%f %f", &poison[1], &poison[2]) == 2)
        ShipCarcass::ApplyPoison(*ship, poison);
}

platform::Window* ProgramWindow() {
    Engine3D* engine = Root::GetEngine3D();
    return engine ? engine->GetWindow() : nullptr;
}

// The pointer goes to the point before the input is read this frame.
void PlacePointer(float x, float y) {
    Input* input = Root::GetInput();
    if (!input) return;
    MouseState& mouse = input->GetMouseState();
    mouse.x = x;
    mouse.y = y;
    mouse.flags |= MOUSEFLAG_POSITION_SET;
}

// A line that puts the pointer where the finder places it; the finder logs what it found or that nothing was.
template <bool (*Find)(const std::string&, float&, float&)>
void PointWith(const std::string& arguments) {
    float x = 0.0f, y = 0.0f;
    if (Find(arguments, x, y)) PlacePointer(x, y);
}

// The button goes down at "<x> <y>" (`here`: where the pointer is) and the pointer is placed there; false
// (logged with what) when the place cannot be read or the window takes no button.
bool PressButtonAt(const std::string& where, int32_t button, const char* what, float& x, float& y) {
    x = 0.0f;
    y = 0.0f;
    platform::Window* window = ProgramWindow();
    Input* input = Root::GetInput();
    if (where == "here" && input) {
        x = input->GetMouseState().x;
        y = input->GetMouseState().y;
    } else if (std::sscanf(where.c_str(), "%f %f", &x, &y) != 2) {
        window = nullptr;
    }
    if (!window || !platform::SimulateMouseButton(*window, button, true)) {
        LogError("Automation: cannot %s at '%s'\n", what, where.c_str());
        return false;
    }
    PlacePointer(x, y);
    return true;
}

// A click as a player's hand gives it: the pointer travels from where it is to "<x> <y>" as a quick mouse
// reports it and the button goes down there in the same frame (`here`: where the pointer is, no travel); it
// comes up there the next frame. Where the system's pointer cannot be moved, the pointer is placed there.
void Click(Automation& automation, const std::string& where, int32_t button) {
    platform::Window* window = ProgramWindow();
    Input* input = Root::GetInput();
    float x = 0.0f, y = 0.0f;
    const bool here = where == "here";
    if (here && input) {
        x = input->GetMouseState().x;
        y = input->GetMouseState().y;
    } else if (here || std::sscanf(where.c_str(), "%f %f", &x, &y) != 2) {
        window = nullptr;
    }
    const auto px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
    bool travelled = here;
    if (window && !here && input) {
        const MouseState& mouse = input->GetMouseState();
        travelled = platform::SimulatePointerTravel(*window, static_cast<int32_t>(mouse.x),
                                                    static_cast<int32_t>(mouse.y), px, py);
    }
    if (!window || !platform::SimulateMouseButtonAt(*window, button, true, px, py)) {
        LogError("Automation: cannot click at '%s'\n", where.c_str());
        return;
    }
    if (!travelled) PlacePointer(x, y);
    automation.clickHeld = true;
    automation.clickButton = button;
    automation.clickX = x;
    automation.clickY = y;
}

// The left button goes down there (`here`: where the pointer is) and stays down until Release.
void Press(Automation& automation, const std::string& where) {
    float x = 0.0f, y = 0.0f;
    if (!PressButtonAt(where, 0, "press", x, y)) return;
    automation.inputFrame = automation.frame;
}

void Release(Automation& automation) {
    platform::Window* window = ProgramWindow();
    if (!window || !platform::SimulateMouseButton(*window, 0, false)) {
        LogError("Automation: cannot release the button\n");
        return;
    }
    automation.inputFrame = automation.frame;
}

// "<a> <b>": two whole numbers handed to the platform's simulation of the mouse; logged with what when they
// cannot be read or the window takes no mouse.
void SimulateMouse(Automation& automation, const std::string& text, const char* what,
                   bool (*simulate)(platform::Window&, int32_t, int32_t)) {
    int a = 0, b = 0;
    platform::Window* window = ProgramWindow();
    if (std::sscanf(text.c_str(), "%d %d", &a, &b) != 2 || !window || !simulate(*window, a, b)) {
        LogError("Automation: cannot %s '%s'\n", what, text.c_str());
        return;
    }
    automation.inputFrame = automation.frame;
}

// The pointer goes over the pilot's ship as the game camera shows it, where a player would put it.
void PointAt(const std::string& name) {
    GamePilot* pilot = FindPilotByName(name.c_str());
    ShipCarcass* ship = pilot ? pilot->GetShip() : nullptr;
    World* world = g_World;
    auto* camera = world ? dynamic_cast<Camera*>(world->GetCamera()) : nullptr;
    Vec3 screen;
    if (!ship || !camera || !Camera::WorldToScreen(ship->GetPosition(), *camera, screen)) {
        LogError("Automation: cannot point at '%s'\n", name.c_str());
        return;
    }
    ScaleToScreenPixels(screen);
    PlacePointer(screen.x, screen.y);
    LogInfo("Automation: pointer over '%s' at %.0f %.0f\n", name.c_str(), screen.x, screen.y);
}

// A point of the marker's symbol (min to max on the screen) where the map picks the marker, as a player's
// hand finds one beside a ship passing over a nav point: the middle when the marker is picked there, else the
// first such point of a grid over the symbol, else the middle.
void FreePointOfMarker(InterfaceMap& map, MapObject* marker, const float min[2], const float max[2], float& x,
                       float& y) {
    const auto picks = [&](float px, float py) {
        MapObject* picked = map.PickAtPixel(px, py);
        return picked && (picked == marker || picked->FindAncestorOfKind(MapObject::kMarker) == marker);
    };
    x = (min[0] + max[0]) * 0.5f;
    y = (min[1] + max[1]) * 0.5f;
    if (picks(x, y)) return;
    constexpr int kSteps = 6;
    for (int row = 1; row < kSteps; ++row)
        for (int column = 1; column < kSteps; ++column) {
            const float px = min[0] + (max[0] - min[0]) * static_cast<float>(column) / kSteps;
            const float py = min[1] + (max[1] - min[1]) * static_cast<float>(row) / kSteps;
            if (!picks(px, py)) continue;
            x = px;
            y = py;
            return;
        }
}

// The pointer onto the symbol of the pilot's flight, or of the marker of that name (a nav point's), on the
// open overlay map: its middle, or beside the symbols of other markers over it.
void PointAtMapMarker(const std::string& name) {
    GamePilot* pilot = FindPilotByName(name.c_str());
    ShipFlight* flight = pilot ? pilot->GetFlight() : nullptr;
    InterfaceMap* map = GetGameInterfaceMap();
    MapObject* marker = map && flight && map->IsOpen() ? map->FindObject(flight) : nullptr;
    // Without such a pilot the name may be a nav point's.
    MapRootObject* root = map && !flight && map->IsOpen() ? map->GetRoot() : nullptr;
    if (root) {
        std::vector<MapObject*> markers;
        root->CollectByKind(MapObject::kMarker, markers);
        for (MapObject* object : markers)
            if (!dynamic_cast<MapFlightMarker*>(object) && name == object->name.Text()) marker = object;
    }
    float min[2] = {}, max[2] = {};
    if (!marker || !marker->GetScreenRect(min, max)) {
        LogError("Automation: cannot point at the map marker of '%s'\n", name.c_str());
        return;
    }
    float x = 0.0f, y = 0.0f;
    FreePointOfMarker(*map, marker, min, max, x, y);
    PlacePointer(x, y);
    LogInfo("Automation: pointer over the map marker of '%s' at %.0f %.0f\n", name.c_str(), x, y);
}

// The overlay map: open or not, its display mode, the hovered object and each marker of its tree.
void LogMap() {
    InterfaceMap* map = GetGameInterfaceMap();
    MapRootObject* root = map ? map->GetRoot() : nullptr;
    if (!root) {
        LogInfo("Automation: no overlay map\n");
        return;
    }
    MapObject* hovered = GetHoveredMapObject();
    LogInfo("Automation: map open %d, display mode %d, hovered class %d\n", map->IsOpen(),
            map->GetDisplayMode(), hovered ? hovered->GetClassType() : 0);
    std::vector<MapObject*> markers;
    root->CollectByKind(MapObject::kMarker, markers);
    for (MapObject* object : markers) {
        const Vec3 at = object->GetWorldPosition();
        auto* flightMarker = dynamic_cast<MapFlightMarker*>(object);
        ShipFlight* flight = flightMarker ? flightMarker->GetFlight() : nullptr;
        float min[2] = {}, max[2] = {};
        const int32_t onScreen = object->GetScreenRect(min, max);
        const MapVisual* symbol = static_cast<MapMarker*>(object)->GetSymbol();
        auto* label = static_cast<MapLabel*>(object->FindChildByClassType(MapObject::kLabel));
        float labelMin[2] = {}, labelMax[2] = {};
        if (label && !label->textKey.IsEmpty()) label->GetScreenRect(labelMin, labelMax);
        LogInfo(
            "Automation: map marker class %d '%s' at %.2f %.2f %.2f, %d ships shown, on screen %d, "
            "flashing %.2f, pixels %.0f %.0f, label '%s', symbol box %.0f %.0f %.0f %.0f, label box %.0f "
            "%.0f %.0f %.0f\n",
            object->GetClassType(), flight ? flight->GetNameText() : object->name.Text(), at.x, at.y, at.z,
            flightMarker ? flightMarker->shownCount : 0, onScreen, symbol ? symbol->flashPeriod : 0.0f,
            (min[0] + max[0]) * 0.5f, (min[1] + max[1]) * 0.5f, label ? label->textKey.Text() : "", min[0],
            min[1], max[0], max[1], labelMin[0], labelMin[1], labelMax[0], labelMax[1]);
    }
    // Each line from the marker its anchor hangs under to the one it hangs under (a flight's by its name; an
    // unnamed point by the marker it sits on, as an order's target point does).
    auto nameOf = [](const MapObject* object) -> const char* {
        while (object && object->name.IsEmpty() && object->GetParent() &&
               object->GetParent()->GetKind() == MapObject::kMarker)
            object = object->GetParent();
        auto* flightMarker = dynamic_cast<const MapFlightMarker*>(object);
        if (ShipFlight* flight = flightMarker ? flightMarker->GetFlight() : nullptr)
            return flight->GetNameText();
        return object ? object->name.Text() : "";
    };
    std::vector<MapObject*> lines;
    root->CollectByClassType(MapObject::kLine, lines);
    for (MapObject* object : lines) {
        auto* line = static_cast<MapLine*>(object);
        const MapObject* from = line->GetAnchor() ? line->GetAnchor()->GetParent() : nullptr;
        const Vec3 end = line->GetWorldPosition();
        LogInfo("Automation: map line '%s' kind %d from '%s' to '%s' at %.2f %.2f %.2f, colour %08X\n",
                line->name.Text(), line->lineKind, nameOf(from), nameOf(line->GetParent()), end.x, end.y,
                end.z, line->GetColour());
    }
}

// The selected flights in order, the camera's mode and the top interface state.
void LogSelection() {
    GameInterface* gameInterface = Root::GetGameInterface();
    if (!gameInterface) return;
    for (ShipFlight* flight : gameInterface->GetSelection().GetFlights())
        LogInfo("Automation: selected flight '%s'\n", flight->GetNameText());
    GameObject* hovered = gameInterface->GetHover().hovered.Read();
    LogInfo("Automation: %d selected, camera mode %d, top state %d, top window %d, hovered '%s'\n",
            static_cast<int>(gameInterface->GetSelection().GetFlights().size()),
            gameInterface->GetCameraMode(), gameInterface->GetStateStack().GetTopKind(),
            gameInterface->GetWindowStack().TopKind(), hovered ? hovered->GetNameText() : "");
    CameraSwitch& camera = gameInterface->GetCameraSwitch();
    GameObject* target = camera.FirstLiveTarget();
    LogInfo("Automation: camera targets %d, the first '%s' UID#%u\n", camera.GetTargetCount(),
            target ? target->GetNameText() : "", target ? target->GetObjectUniqID() : 0u);
    if (PilotInfoTarget* info = PilotInfoTarget::Of(gameInterface->GetWindowStack().Top())) {
        GamePilot* pilot = info->GetPilot();
        ShipCarcass* ship = info->GetShip();
        LogInfo("Automation: pilot window shows '%s' with ship '%s'\n", pilot ? pilot->GetNameText() : "",
                ship ? ship->GetNameText() : "");
    }
}

// A window of that kind on the game's window stack, as the screens open them.
void OpenWindow(const std::string& kind) {
    GameInterface* gameInterface = Root::GetGameInterface();
    if (!gameInterface || !gameInterface->GetWindowStack().Open(std::atoi(kind.c_str()), 0))
        LogError("Automation: cannot open the window of kind '%s'\n", kind.c_str());
}

// The GUI action of the name, as a layout's button or a hot key runs it.
void RunAction(const std::string& name) {
    GUIApplication* gui = Root::GetGUIApplication();
    GUIAction* action = gui ? gui->FindAction(name.c_str()) : nullptr;
    if (!action || !action->callback) {
        LogError("Automation: no action '%s'\n", name.c_str());
        return;
    }
    action->callback(nullptr, nullptr);
}

// "<buttons> <title>|<message>"
void OpenMessageBox(const std::string& text) {
    char* end = nullptr;
    const long buttons = std::strtol(text.c_str(), &end, 10);
    const std::string rest = end ? std::string(end + (*end == ' ' ? 1 : 0)) : std::string();
    const size_t bar = rest.find('|');
    GUIApplication* gui = Root::GetGUIApplication();
    if (!gui || bar == std::string::npos ||
        !gui->MessageBox(
            rest.substr(0, bar).c_str(), rest.substr(bar + 1).c_str(), static_cast<int>(buttons),
            [](void*, int32_t result) { LogInfo("Automation: message box closed with %d\n", result); },
            nullptr))
        LogError("Automation: cannot open a message box '%s'\n", text.c_str());
}

// Releases what was pressed last frame, then types the next character.
void StepInput(Automation& automation) {
    platform::Window* window = ProgramWindow();
    if (automation.clickHeld || automation.typedKey || !automation.typing.empty())
        automation.inputFrame = automation.frame;
    if (automation.clickHeld) {
        automation.clickHeld = false;
        if (window)
            platform::SimulateMouseButtonAt(*window, automation.clickButton, false,
                                            static_cast<int32_t>(automation.clickX),
                                            static_cast<int32_t>(automation.clickY));
    }
    if (automation.typedKey) {
        if (window) platform::SimulateKey(*window, automation.typedKey, false);
        automation.typedKey = 0;
    }
    if (automation.typing.empty()) return;
    const char character = automation.typing.front();
    automation.typing.erase(0, 1);
    automation.typedKey = window ? platform::SimulateTyping(*window, character) : 0;
    if (!automation.typedKey) LogError("Automation: cannot type '%c'\n", character);
}

// The commands, in the order the README lists them. A name with a blank takes the rest of the line (after the
// command and one blank) as its arguments; a name without one is the whole line.
const GameAutomation::Command kCommands[] = {
    {"!keydown <key>", [](const std::string& key) { PressKey(key, true); },
     "presses the key (named as in `ui_bind`) as the keyboard would"},
    {"!keyup <key>", [](const std::string& key) { PressKey(key, false); }, "releases the key"},
    {"!type <text>", [](const std::string& text) { g_automation.typing += text; },
     "types the text, a character a frame"},
    {"!click <x> <y>", [](const std::string& where) { Click(g_automation, where, 0); },
     "clicks the left mouse button there as a hand does: the pointer travels there in the many small reports "
     "of "
     "a quick mouse and the button goes down where it arrives (`here`: where the pointer is)"},
    {"!rightclick <x> <y>", [](const std::string& where) { Click(g_automation, where, 1); },
     "clicks the right mouse button there the same way (`here`: where the pointer is)"},
    {"!press <x> <y>", [](const std::string& where) { Press(g_automation, where); },
     "presses the left mouse button there (`here`: where the pointer is) and holds it"},
    {"!movemouse <dx> <dy>",
     [](const std::string& by) {
         SimulateMouse(g_automation, by, "move the mouse by", platform::SimulateMouseMotion);
     },
     "moves the mouse by the pixels as the device would (dragging while a button is held)"},
    {"!pointerto <x> <y>",
     [](const std::string& where) {
         SimulateMouse(g_automation, where, "put the pointer at", platform::SimulatePointerAt);
     },
     "puts the system's pointer on that point of the window as an absolute pointer (a tablet) does, on the "
     "GL "
     "back end only"},
    {"!release", [](const std::string&) { Release(g_automation); }, "lets the held left mouse button go"},
    {"!pointat <pilot>", PointAt, "moves the pointer over the pilot's ship as the game camera shows it"},
    {"!pointmap <pilot>|<nav point>", PointAtMapMarker,
     "moves the pointer onto the symbol of the pilot's flight, or of the nav point of that name, on the open "
     "overlay map: its middle, or where the map picks it beside what else lies over it"},
    {"!overlays", [](const std::string&) { LogOverlays(); },
     "logs each ship whose hull overlay shows, with the overlay's opacity and size, and their count"},
    {"!map", [](const std::string&) { LogMap(); },
     "logs whether the overlay map is open, its display mode, the hovered map object, each marker with its "
     "place on the miniature, its symbol's flashing, the middle of its symbol on the screen, its label and "
     "the boxes of its symbol and label on the screen, and each line with the markers it joins"},
    {"!pointcontrol <name> [<n>]", PointWith<GameAutomation::PointAtControl>,
     "moves the pointer onto the middle of the n-th (from 1, the first when not given) shown control of the "
     "interface of that name"},
    {"!pointcargo <module>", PointWith<GameAutomation::PointAtCargo>,
     "moves the pointer onto the icon of the first shown plate of the station's or base's cargo list that "
     "shows the module of that name"},
    {"!cuttexts <name>", GameAutomation::LogCutTexts,
     "logs each text shown in the first shown control of that name whose lines run out of the text's own "
     "box (a rich text's area beside its scroll bar), and their count"},
    {"!boxes <name> [<n>]", GameAutomation::LogBoxes,
     "logs where the n-th (from 1, the first when not given) shown control of that name and each shown "
     "control below it are drawn, with the size of the picture drawn in each, and where each line of their "
     "texts is drawn"},
    {"!fpsline", [](const std::string&) { GameAutomation::LogUnderFpsLine(); },
     "logs where the frame-rate line in the top right corner was drawn and each shown button, text or "
     "caption of the interface that it lies over, and their count"},
    {"!screen", [](const std::string&) { GameAutomation::LogScreen(); },
     "logs what the in-flight screen shows: its flight and pilot panels with their bars, roles and special "
     "buttons, the flight cards, the game log and message, the newest line of the message history and the "
     "information lines, and the open video window's message with its pilot, portrait, text and voice"},
    {"!selection", [](const std::string&) { LogSelection(); },
     "logs the selected flights, the camera's mode and targets, the top interface state, the top window (and "
     "the pilot and ship the pilot window on top shows) and the object under the pointer"},
    {"!messagebox <buttons> <title>|<message>", OpenMessageBox,
     "opens a message box and logs the button that closes it"},
    {"!window <kind>", OpenWindow,
     "opens the game window of that kind (1 the in-game menu, 14 saving, 15 loading)"},
    {"!action <name>", RunAction,
     "runs that interface action (`A_GOTOHANGAR_ALL` sends the player's flights to the mothership)"},
    {"!screenshot <file> [<frames>]", TakeScreenshot,
     "writes that frame as a `.png`, `.bmp` or `.dds` image, a plain file name in the program's folder that "
     "does not start with `.`, on the GL back end only; with a number of frames, that many frames presented "
     "one after another, each named with its number before the extension (`load.png 3`: `load-1.png` to "
     "`load-3.png`)"},
    {"!fixedstep <seconds>", SetFixedStep,
     "makes every later frame advance the game by exactly that time, however fast the machine draws (0: the "
     "clock again)"},
    {"!seed <number>", SeedRandom, "seeds the game's random generator, so that a run repeats itself"},
    {"!spawnhull <mesh> <x> <y> <z> <vx> <vy> <vz>",
     [](const std::string& arguments) { SpawnHull(g_automation, arguments); },
     "places a hull of that mesh moving at that velocity"},
    {"!hulls", [](const std::string&) { LogHulls(g_automation); },
     "logs where each hull of these lines is, or that it was deleted or purged"},
    {"!ships", [](const std::string&) { LogShips(); },
     "logs every ship with its hit points, energy, engine sound (its level and whether it plays) and whether "
     "its marker shows"},
    {"!damage <amount> [<pilot>]", [](const std::string& arguments) { DamageHull(g_automation, arguments); },
     "damages the newest hull of these lines, or the pilot's ship"},
    {"!engines <power>", [](const std::string& power) { SetHullEngines(g_automation, power); },
     "sets the newest hull's engines' power from 0 to 1 (a ship's engine sound follows it)"},
    {"!spawnship <group> <flight> <pilot> <mesh> <x> <y> <z> <signature>",
     [](const std::string& arguments) { SpawnShip(g_automation, arguments); },
     "places a ship of that mesh flown by a new pilot who joins that flight of the group"},
    {"!flights", [](const std::string&) { LogFlights(g_automation); },
     "logs each ship of `!spawnship` and `!spawnarmed`: its flight, the flight's ship count and whether the "
     "player sees it"},
    {"!dropmodule <module>", [](const std::string& name) { DropModule(g_automation, name); },
     "throws the newest hull's fitted module of the name out into space"},
    {"!select", [](const std::string&) { SelectFlight(g_automation); },
     "selects the newest hull's flight, whose ships then show their selection marks"},
    {"!pilots", [](const std::string&) { LogPilots(); },
     "logs every pilot with its ship, the ship's mass, its skills, points and perks, and what its AI does: "
     "its strategy, the order it carries out, how many pilots fire at and chase its ship and a digest of the "
     "AI's saved form (equal digests: the same saved state, phases and timers included)"},
    {"!experience <pilot> <amount>", GainExperience, "gives a pilot experience"},
    {"!buyproperty <pilot> <perk>", BuyProperty, "has the pilot buy a perk with its points"},
    {"!usespecial <pilot> <action> [<target pilot>]", UseSpecial,
     "has the pilot use its special action of that name (on the target pilot's ship when the action needs a "
     "target) and logs the answer, the charges and recharge left and the effects on the pilot"},
    {"!shop <name>", LogShop,
     "logs the goods of a shop's white and black market with their base and current prices"},
    {"!station", [](const std::string&) { GameAutomation::LogStation(); },
     "logs the open station screen: its tab, the credits, the trader's goods and the mothership's cargo with "
     "their counts and prices, the hangar's ships with their modules, the frame and colour of each shown "
     "goods "
     "and cargo plate and each slot of the shown ship with its caption, and the deal of an open trade "
     "window"},
    {"!spawnarmed <ship> <x> <y> <z> [<pilot>]",
     [](const std::string& arguments) { SpawnArmedShip(g_automation, arguments); },
     "places a ship of the ship descriptions (flown by that pilot of the database) among the hulls of "
     "`!hulls`"},
    {"!joinflight <pilot> <group> <flight>", JoinFlight,
     "puts a pilot into that flight of the group (`PlayerGroup` is the player's)"},
    {"!player", [](const std::string&) { LogPlayer(); },
     "logs the player's credits, mothership, message log, pilots with their points, kills and what their AI "
     "does, and the ships in the mothership's hangar"},
    {"!fight", [](const std::string&) { StartFight(g_automation); },
     "orders the newest two hulls of these lines to fire at each other"},
    {"!launch", [](const std::string&) { LaunchRockets(g_automation); },
     "orders the older of the newest two to launch its rockets at the newer"},
    {"!aura <file> <seconds>", [](const std::string& arguments) { ApplyAura(g_automation, arguments); },
     "puts an aura of `data/pfx/AuraFX` on the newest hull"},
    {"!fire <name>", [](const std::string& name) { ApplyFires(g_automation, name); },
     "puts fire of `<name>.pst` at the newest hull's engines"},
    {"!poison <per second> <seconds>", [](const std::string& arguments) { Poison(g_automation, arguments); },
     "poisons the newest hull"},
    {"!effects", [](const std::string&) { LogEffects(); },
     "logs each ship's shader effect, its repair and cloak counts and its aura and particle effects"},
    {"!cargo <module> <count>", [](const std::string& arguments) { LoadCargo(g_automation, arguments); },
     "puts modules of `modules.xml` into the newest hull's hold when it is a big hull"},
    {"!containers", [](const std::string&) { LogContainers(); },
     "logs the floating containers, what each carries and its mesh (a module without a shape of its own "
     "floats as the crate `demo_container`)"},
    {"!location", [](const std::string&) { GameAutomation::LogLocation(); },
     "logs the current and the last location and the current one's objects"},
    {"!enterportal <location>", GameAutomation::EnterPortal,
     "takes the player through the current location's enabled portal to that location"},
    {"!music", [](const std::string&) { GameAutomation::LogMusic(); },
     "logs the current play list, its tracks and whether a track plays"},
    {"!scene", [](const std::string&) { GameAutomation::LogScene(); },
     "logs how many nodes the scene holds and each dust cloud with where it hangs"},
    {"!movie", [](const std::string&) { GameAutomation::LogMovie(); },
     "logs whether a camera movie plays, its clock, the camera manager's mode, the time mode, the top "
     "interface state, the camera's target (its kind, place and distance), whether the camera is the open "
     "overlay map's own and where it stands, and the letterbox bars"},
    {"!quests", [](const std::string&) { GameAutomation::LogQuests(); },
     "logs the running quests, the quest log's entries, the news journal's entries, the mission list and the "
     "running dialog"},
    {"!state", [](const std::string&) { GameAutomation::LogState(); },
     "logs the game state, the time mode, the top game window and interface state, whether the world "
     "manager exists, the level to load and the world camera's height"},
    {"!cputime", [](const std::string&) { LogMainThreadTime(); },
     "logs the processor time the main thread has used so far"},
    {"!aitime", [](const std::string&) { LogPilotAITime(); },
     "logs the processor time the pilots' AI updates have taken on the main thread so far"},
    {"!guitime", [](const std::string&) { LogInterfaceTime(); },
     "logs the processor time the interface's updates and drawing have taken on the main thread so far"},
    {"!frametimes", [](const std::string&) { GameAutomation::LogFrameTimes(); },
     "logs the frames presented since the last such line and the median time from one to the next (over the "
     "latest 16,384 at most)"},
    {"!memory", [](const std::string&) { GameAutomation::LogMemory(); },
     "logs the program's resident memory and, on GL, how many textures and buffers the device holds in GL"},
    {"!capture <file>", GameAutomation::CaptureFrame,
     "has the GL device write the triangles of the next whole frame and their textures to the file"},
};

void Run(const std::string& line) {
    LogInfo("Automation: frame %ld: %s\n", g_automation.frame, line.c_str());
    for (const GameAutomation::Command& command : kCommands) {
        const std::string name = command.name;
        const size_t blank = name.find(' ');
        if (blank == std::string::npos) {
            if (line == name) return command.handler(std::string());
        } else if (line.compare(0, blank + 1, name, 0, blank + 1) == 0) {
            return command.handler(line.substr(blank + 1));
        }
    }
    if (Console* console = Root::GetConsole()) console->Execute(String(line.c_str()), 1, 0);
}

// Whether the video player's movie has a decoded picture on its plane.
bool MoviePictureShown() {
    Game* game = Root::GetGame();
    VideoPlayer* player = game ? game->GetVideoPlayer() : nullptr;
    BinkVideoTexture* texture = player ? player->GetVideoTexture() : nullptr;
    BinkMovie* movie = texture ? texture->GetMovie() : nullptr;
    return movie && movie->HasPicture();
}

class AutomationFrames final : public GameFrameObserver {
public:
    void OnUpdate() override {
        Automation& automation = g_automation;
        if (!automation.loaded) Load(automation);
        if (!automation.active) return;
        ++automation.frame;
        StepInput(automation);
        while (automation.next < automation.lines.size() &&
               automation.lines[automation.next].frame <= automation.frame)
            Run(automation.lines[automation.next++].line);
        // One frame after the last line (and what it typed or clicked), so what it started gets a frame.
        const long last = automation.lines.empty() ? 0 : automation.lines.back().frame;
        const bool busy = !automation.typing.empty() || automation.typedKey || automation.clickHeld ||
                          automation.inputFrame >= automation.frame;
        if (automation.next == automation.lines.size() && automation.frame > last && !busy &&
            !automation.quitSent) {
            automation.quitSent = true;
            Run("quit");
        }
    }

    void AfterFrame() override {
        Automation& automation = g_automation;
        if (!automation.loaded) Load(automation);
        if (!automation.active) return;
        GameAutomation::CountFrame();
        if (!automation.firstFrameLogged) {
            automation.firstFrameLogged = true;
            LogInfo("Automation: first frame presented %.3f s after the start\n", HiResTimer::Elapsed());
        }
        if (!automation.firstPictureLogged && MoviePictureShown()) {
            automation.firstPictureLogged = true;
            LogInfo("Automation: first movie picture presented %.3f s after the start\n",
                    HiResTimer::Elapsed());
        }
    }
};

AutomationFrames g_frames;

}  // namespace

namespace GameAutomation {

std::span<const Command> GetCommands() {
    return kCommands;
}

void Install() {
    GameFrameObserver::Install(&g_frames);
}

void Remove() {
    GameFrameObserver::Install(nullptr);
}

}  // namespace GameAutomation
