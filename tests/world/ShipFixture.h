#pragma once
// Ships for the world's tests: the hull fixture with a ship mesh whose reference points the slots need,
// module doubles of the module kinds (the module classes themselves come with the module library), hooks
// that make modules by name and answer the pilots' ships, and test values of the AI parameters.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "HullFixture.h"
#include "core/ClassRegistry.h"
#include "core/MemoryStream.h"
#include "world/AIParameters.h"
#include "world/BaseModule.h"
#include "world/ModuleArray.h"
#include "world/ShipCarcass.h"

// A module of the kind id with what it lends its ship and, for launchers, its rockets.
template <int32_t Id>
class TestModule : public BaseModule, public ModuleParameters, public RocketStock {
public:
    static constexpr int32_t kClassID = Id;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int HasOwnMesh() const override { return ownMesh; }
    const ModuleParameters* GetParameters() const override { return this; }
    RocketStock* GetRocketStock() override { return this; }
    float GetShieldEnergy() const override { return shieldEnergy; }
    float GetShieldRestore() const override { return shieldRestore; }
    float GetDamageReduceRatio() const override { return damageReduceRatio; }
    float ModifyValue(float x) const override { return cloakRatio * x; }
    int32_t GetRocketCount() const override { return rockets; }
    void SetRocketCount(int32_t count) override { rockets = count; }
    int32_t GetRocketCapacity() const override { return capacity; }
    int IsGuidedLauncherReady() const override { return guidedRange > 0.0f; }
    float GetGuidedLaunchRange() const override { return guidedRange; }
    void SetLoaded(int32_t on) override { loaded = on; }

    int ownMesh = 0;
    float shieldEnergy = 0.0f;
    float shieldRestore = 0.0f;
    float damageReduceRatio = 0.0f;
    float cloakRatio = 1.0f;
    int32_t rockets = 0;
    int32_t capacity = 0;
    float guidedRange = 0.0f;  // ready to launch a guided rocket when above 0
    int32_t loaded = -1;       // -1 until loaded or unloaded
};

using SmallGunDouble = TestModule<18>;
using BigGunDouble = TestModule<17>;
using LauncherDouble = TestModule<26>;
using SystemDouble = TestModule<31>;
using ShieldDouble = TestModule<35>;
using DissipatorDouble = TestModule<46>;
using CloakDouble = TestModule<33>;

class ShipHooks : public RecordingHooks {
public:
    BaseModule* CreateModule(const char* name) override {
        if (moduleSource) return moduleSource(name);
        const std::string text(name ? name : "");
        if (text.rfind("gun", 0) == 0) return Make(new SmallGunDouble(), text);
        if (text.rfind("launcher", 0) == 0) {
            auto* launcher = new LauncherDouble();
            launcher->capacity = 4;
            return Make(launcher, text);
        }
        if (text.rfind("shield", 0) == 0) return Make(new ShieldDouble(), text);
        return nullptr;
    }
    ShipCarcass* GetPilotShip(GameObject& pilot) override {
        auto found = ships.find(&pilot);
        return found == ships.end() ? nullptr : found->second;
    }
    void AssignPilotShip(GameObject& pilot, ShipCarcass* ship) override { ships[&pilot] = ship; }
    BaseCarcass* GetPlayerMothership() const override { return mothership; }
    XML::XMLElement* FindElementForObject(GameObject& object) override {
        return &object == mothership ? mothershipElement : nullptr;
    }

    static BaseModule* Make(BaseModule* module, const std::string& name) {
        module->SetName(name.c_str());
        module->SetMass(1.0f);
        module->InitInstance();
        return module;
    }

    std::function<BaseModule*(const char*)> moduleSource;  // in place of the doubles, when set
    std::map<GameObject*, ShipCarcass*> ships;
    BaseCarcass* mothership = nullptr;
    XML::XMLElement* mothershipElement = nullptr;
};

class ShipFixture : public HullFixture {
protected:
    void SetUp() override {
        HullFixture::SetUp();
        parameters = &root.Make(&Root::g_AIParameters, AIParameters::Defaults{});
        parameters->m_splashDamageMaxRadius = 1000.0f;
        parameters->m_takeOffTime = 2.0f;
        parameters->m_takeOffSpeed = 30.0f;
        WorldHooks::Install(&shipHooks);
        root.Set(&Root::g_CollisionManager, &collisions);
        imd::Mesh ship = Ball(2.0f);
        for (const char* point : {"SMALLGUN:S1", "SMALLGUN:S2", "BIGGUN:B1", "ROCKETS:R1"})
            ship.refPoints.push_back(Point(point, {0.0f, 0.0f, 1.0f}));
        WriteMesh("ship", ship);
        WriteMesh("barrel", Ball(0.2f));
    }

    // A corvette set up as the databases would make it, with the slot counts.
    Corvette* MakeShip(int32_t smallGuns = 2, int32_t systems = 2, int32_t rockets = 1, int32_t bigGuns = 1) {
        auto* ship = new Corvette();
        ship->SetName("corvette");
        ship->SetMeshName("ship");
        ship->SetHitPoints(100.0f);
        ship->SetMass(50.0f);
        ship->max_energy.Set(40.0f);
        ship->energy_restore.Set(5.0f);
        ship->m_holderProperties.small_guns.Set(smallGuns);
        ship->m_holderProperties.systems.Set(systems);
        ship->m_holderProperties.rockets.Set(rockets);
        ship->m_holderProperties.big_guns.Set(bigGuns);
        EXPECT_EQ(1, ship->InitInstance());
        return ship;
    }

    template <class T>
    T* MakeModule(const char* name = "module", float mass = 1.0f) {
        auto* module = new T();
        module->SetName(name);
        module->SetMass(mass);
        module->InitInstance();
        return module;
    }

    // The bytes the stream has not given out yet, and a stream of those bytes.
    static std::vector<uint8_t> Drain(MemoryStream& stream) {
        std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetSize()));
        if (!bytes.empty()) stream.Read(bytes.data(), static_cast<int>(bytes.size()));
        return bytes;
    }
    static void Fill(MemoryStream& stream, const std::vector<uint8_t>& bytes) {
        stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    }
    // Runs the load with a pending pointer table, then binds the pointers it read to the world's objects.
    template <class Load>
    static auto LoadBinding(Load load) {
        PendingPointerTable table(LAYER_GAMEOBJECT_SEARCH);
        g_PendingPointerTable = &table;
        auto result = load();
        GamePointer::ResolvePending();
        g_PendingPointerTable = nullptr;
        return result;
    }
    // An object read back from its registry form.
    static Serializable* LoadSaved(const std::vector<uint8_t>& bytes) {
        MemoryStream stream;
        Fill(stream, bytes);
        return LoadBinding([&] { return Serializable::LoadObject(stream); });
    }

    AIParameters* parameters = nullptr;
    ShipHooks shipHooks;
};
