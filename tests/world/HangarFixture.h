/*
 * Fakes the two outer sides a hangar talks to, script functions and carrier hooks, and builds the
 * hulls that use them. The script backend is registered as soon as the fixture object is
 * constructed, while the hooks are installed and the two carrier meshes written in SetUp, so
 * carriers are made after that. A dispatcher call then goes through the script map, which records
 * it and returns canned answers, and hook calls end up in counters and lists the test reads. Both
 * fakes are fixture members, so they outlive TearDown, and the hooks are uninstalled there before
 * the base fixture cleans up.
 */
#pragma once
// A carrier for the hangar's and the fighters' tests: a hull whose mesh has the gate points HANGARIN and
// HANGAROUT (the latter naming the dispatcher), script functions answered by the test, and carrier hooks that
// record what the hangar and the fighters ask of the crew and the game.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ShipFixture.h"
#include "core/MemoryStream.h"
#include "core/XML.h"
#include "support/LogCapture.h"
#include "world/BigCarcass.h"
#include "world/CarrierHooks.h"
#include "world/Hangar.h"
#include "world/ScriptParam.h"

// Script functions: each a C++ function of the arguments giving its results.
class HangarScripts : public ScriptParam::Backend {
public:
    using Function = std::function<std::vector<ScriptParam::Value>(const std::vector<ScriptParam::Value>&)>;

    // The backend is one shared setting: a second instance would take over from the first, and
    // destroying either one clears it. Keep one alive at a time.
    HangarScripts() { ScriptParam::SetBackend(this); }
    ~HangarScripts() override { ScriptParam::SetBackend(nullptr); }

    static ScriptParam::Value Number(double number) {
        ScriptParam::Value value;
        value.kind = ScriptParam::Value::kNumber;
        value.number = number;
        return value;
    }
    static ScriptParam::Value Text(const char* text) {
        ScriptParam::Value value;
        value.kind = ScriptParam::Value::kText;
        value.text = text;
        return value;
    }
    static ScriptParam::Value Vector(const Vec3& vector) {
        ScriptParam::Value value;
        value.kind = ScriptParam::Value::kVector;
        value.vector = vector;
        return value;
    }

    int32_t HasFunction(const char* name) override { return functions.count(name) ? 1 : 0; }
    int32_t Call(const char* name, const ScriptParam::ValueList& list, ScriptParam::ValueList& results,
                 std::string&) override {
        // An unknown name returns before it is recorded, so calls lists answered calls alone and
        // an empty list shows that no known function was reached.
        if (!functions.count(name)) return kNoFunction;
        const std::vector<ScriptParam::Value> arguments(list.begin(), list.end());
        // Recorded before the function runs, with a copy of the arguments, so the entry stays
        // valid after the caller's list is gone.
        calls.push_back({name, arguments});
        const std::vector<ScriptParam::Value> answers = functions.at(name)(arguments);
        // Copies as many answers as both sides have room for. With three answers and two results
        // the third is dropped; with one answer and two results the second keeps what the caller
        // put there.
        for (int32_t i = 0; i < results.Size() && i < static_cast<int32_t>(answers.size()); ++i)
            results[i] = answers[static_cast<size_t>(i)];
        return 1;
    }

    struct Call_ {
        std::string name;
        std::vector<ScriptParam::Value> arguments;
    };
    std::map<std::string, Function> functions;
    std::vector<Call_> calls;
};

// Some fields are answers the test sets beforehand (markers, mothership, comingToHangar,
// playerSide, podSource); the others record what was asked. The two do not affect one another: a
// recall raises recalls but leaves comingToHangar as it was.
class RecordingCarrierHooks : public CarrierHooks {
public:
    int32_t ShowNullCarcassMarkers() override { return markers; }
    void RequestHangarDoorsOpen() override { ++doorRequests; }
    // Compared by address, so with the default null mothership no carrier counts as the player's.
    int32_t IsPlayerMothership(const BaseCarcass& carrier) override { return &carrier == mothership; }
    int32_t CountPlayerPilotsComingToHangar() override { return comingToHangar; }
    void RecallPlayerPilotsComingToHangar() override { ++recalls; }
    int32_t IsPlayerSide(GameObject& pilot) override { return playerSide; }
    // Keeps the latest state per pilot, so a test can preset 1 and check that the code under test
    // changed it to 0.
    void SetPilotInBase(GameObject& pilot, int32_t state) override { inBase[&pilot] = state; }
    void SendFlightMessage(ShipFlight&, int32_t kind, uint32_t value) override {
        flightMessages.push_back({kind, value});
    }
    void SetDockedRole(GameObject& pilot) override { events.push_back("docked role"); }
    void RestoreRole(GameObject& pilot) override { events.push_back("role restored"); }
    void PassFlightLead(GameObject&) override { events.push_back("lead passed"); }
    void ReturnPilotToPlayerPool(GameObject&) override { events.push_back("to pool"); }
    void MovePilotToNewFlight(GameObject&) override { events.push_back("new flight"); }
    BaseCarcass* CreateRescuePod() override { return podSource ? podSource() : nullptr; }
    void PutPilotIntoPod(BaseCarcass&, GameObject&) override { events.push_back("into pod"); }
    void OnFighterDocked(ShipCarcass&) override { events.push_back("fighter docked"); }

    int32_t markers = 0;
    int32_t doorRequests = 0;
    const BaseCarcass* mothership = nullptr;
    int32_t comingToHangar = 0;
    int32_t recalls = 0;
    int32_t playerSide = 0;
    std::map<GameObject*, int32_t> inBase;
    std::vector<std::pair<int32_t, uint32_t>> flightMessages;
    // One list shared by several hooks, in call order, so a test can check the sequence across
    // them as well as the calls themselves.
    std::vector<std::string> events;
    std::function<BaseCarcass*()> podSource;
};

class HangarFixture : public ShipFixture {
protected:
    void SetUp() override {
        ShipFixture::SetUp();
        // Started after the base setup, so the capture belongs to this fixture's own steps and the
        // test body.
        log.emplace();
        CarrierHooks::Install(&carrierHooks);
        imd::Mesh carrier = Ball(5.0f);
        imd::RefPoint in = Point("HANGARIN:GATE", {0.0f, 0.0f, -2.0f});
        // The z scale is the gate's full depth: 3 here gives an entry half depth of 1.5, and 2 on
        // the exit point gives 1.
        in.scale = {1.0f, 1.0f, 3.0f};
        imd::RefPoint out = Point("HANGAROUT:Dispatcher=TESTDISPATCHER", {0.0f, 0.0f, 4.0f});
        out.scale = {1.0f, 1.0f, 2.0f};
        carrier.refPoints.push_back(in);
        carrier.refPoints.push_back(out);
        WriteMesh("carrier", carrier);
        // Has both gate points but names no dispatcher, for the case where loading one must fail
        // without a script call.
        imd::Mesh plain = Ball(5.0f);
        plain.refPoints.push_back(Point("HANGARIN:GATE"));
        plain.refPoints.push_back(Point("HANGAROUT:GATE"));
        WriteMesh("nodispatcher", plain);
        // Names are upper-cased in the mesh: the dispatcher's name is found in that form.
        scripts.functions["TESTDISPATCHER"] = [](const std::vector<ScriptParam::Value>&) {
            // The position decides the role: first the holding-point function, then the one for
            // the dispatcher value, then the one for the launch target.
            return std::vector<ScriptParam::Value>{HangarScripts::Text("QueuePoint"),
                                                   HangarScripts::Text("DispatcherValue"),
                                                   HangarScripts::Text("LaunchTarget")};
        };
        scripts.functions["QueuePoint"] = [](const std::vector<ScriptParam::Value>& arguments) {
            const float index = static_cast<float>(arguments.at(0).number);
            // In the carrier's frame: index 2 gives (20, 0, 50), which is x = 120 in the world for
            // a carrier at x = 100.
            return std::vector<ScriptParam::Value>{HangarScripts::Vector({10.0f * index, 0.0f, 50.0f})};
        };
        scripts.functions["DispatcherValue"] = [](const std::vector<ScriptParam::Value>&) {
            // 7.5 is exact in both double and float, so tests may compare it with plain equality.
            return std::vector<ScriptParam::Value>{HangarScripts::Number(7.5)};
        };
        scripts.functions["LaunchTarget"] = [](const std::vector<ScriptParam::Value>&) {
            // Lies straight ahead of the exit point at z = 4, so a launched fighter flies along +z
            // with no sideways speed.
            return std::vector<ScriptParam::Value>{HangarScripts::Vector({0.0f, 0.0f, 200.0f})};
        };
    }

    void TearDown() override {
        // Uninstalled first, so the base cleanup no longer reaches the recorder; the log capture
        // goes last and still covers that cleanup.
        CarrierHooks::Install(nullptr);
        ShipFixture::TearDown();
        log.reset();
    }

    // What was logged since the last clear.
    std::string Logged() const { return log->Text(); }
    void ClearLog() {
        log.reset();
        log.emplace();
    }

    // A carrier at the position (its mesh's gate points in its frame).
    SpaceCarcass* MakeCarrier(const Vec3& position = {100.0f, 0.0f, 0.0f}, const char* mesh = "carrier") {
        SpaceCarcass* carrier = MakeHull("carrier", mesh, 1000.0f, 1000.0f);
        carrier->SetPosition(position, 1);
        return carrier;
    }

    // A carrier of the object database with its gate and the slots of its hangar.
    BigShip* MakeBigShip(int32_t slots = 2) {
        auto* carrier = new BigShip();
        carrier->SetName("carrier");
        carrier->SetMeshName("carrier");
        carrier->SetHitPoints(1000.0f);
        carrier->SetMass(1000.0f);
        // The current and the maximum count are both set to slots; the default 2 gives slots 0 and
        // 1.
        const std::string text = "<BigShip><BigShipHangar><hangar_count>" + std::to_string(slots) +
                                 "</hangar_count><max_hangar_count>" + std::to_string(slots) +
                                 "</max_hangar_count></BigShipHangar></BigShip>";
        XML::XMLDocument document;
        document.Parse(text.c_str());
        // The slots are loaded before InitInstance. A failed expectation marks the test as failed
        // but does not stop it, so the carrier is returned even then.
        EXPECT_EQ(1, carrier->GetHangar().LoadFromXML(document.NextChildElement(nullptr)));
        EXPECT_EQ(1, carrier->InitInstance());
        return carrier;
    }

    // A fighter set up as the databases would make it.
    Interceptor* MakeFighter(const char* name = "fighter") {
        auto* fighter = new Interceptor();
        fighter->SetName(name);
        fighter->SetMeshName("ship");
        fighter->SetHitPoints(100.0f);
        fighter->SetMass(10.0f);
        EXPECT_EQ(1, fighter->InitInstance());
        return fighter;
    }

    static std::vector<uint8_t> Bytes(MemoryStream& stream) {
        // Sized before the read because Read fills raw memory; an empty stream gives an empty
        // vector.
        std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetSize()));
        stream.Read(bytes.data(), static_cast<int>(bytes.size()));
        return bytes;
    }

    // Optional so that the capture can begin in SetUp, be replaced by ClearLog in mid-test and end
    // in TearDown. Logged needs it to be present.
    std::optional<testsupport::LogCapture> log;
    HangarScripts scripts;
    RecordingCarrierHooks carrierHooks;
};
