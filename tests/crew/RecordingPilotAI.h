#pragma once
// A pilot's AI for the crew's tests, made through the class registry as the real one is: it records every
// command that reaches it (kind, role, target, engage flag or mode, point) and takes the flight's orders as
// the AI does (stand, come to a hangar, escort make their strategy current); the rest is for the test to set.
#include <cstdint>
#include <vector>

#include "core/ClassRegistry.h"
#include "core/Stream.h"
#include "crew/GamePilot.h"
#include "crew/PilotAIBase.h"
#include "world/Command.h"
#include "world/GamePointer.h"

class RecordingPilotAI : public PilotAIBase {
public:
    struct Heard {
        uint32_t kind = 0;
        int32_t role = 0;
        uint32_t target = 0;
        int32_t engage = 0;  // a stop's engage flag, a move's mode
        Vec3 point;          // a move's point
    };

    static void Register() {
        ClassRegistry::RegisterCreator(kClassID, []() -> Serializable* { return new RecordingPilotAI(); });
    }
    static RecordingPilotAI* Of(const GamePilot* pilot) {
        return pilot ? dynamic_cast<RecordingPilotAI*>(pilot->GetAI()) : nullptr;
    }

    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    void OnAttach(GamePilot* newPilot) override { pilot.Set(newPilot); }
    void OnDetach() override {}
    void Update(float dt) override { ++updates; }
    int IsUnderAttack() const override { return 0; }
    void RevertToStand() override { strategy = kStandClassID; }
    int IsLeaderOrActingLikeMe() override { return leaderOrActing; }
    int32_t GetCurrentStrategyID() const override { return strategy; }
    int PostCommand(const Command* command) override {
        if (!command) return 1;
        // The kinds the AI does not take go on to the ship's own handling.
        if (!(command->GetKind() & kTakenKinds)) return 0;
        Heard entry;
        entry.kind = command->GetKind();
        if (auto* role = dynamic_cast<const CommandFlightShipTaskSwitch*>(command))
            entry.role = role->GetRole();
        if (auto* stop = dynamic_cast<const CommandStop*>(command)) {
            entry.engage = stop->GetEngageFlag();
            strategy = kStandClassID;
        }
        if (auto* dock = dynamic_cast<const CommandComeToHangar*>(command)) {
            entry.target = Id(dock->GetTarget());
            if (entry.target) strategy = kComeToHangarClassID;
        }
        if (auto* escort = dynamic_cast<const CommandEscort*>(command)) {
            entry.target = Id(escort->GetTarget());
            if (entry.target) strategy = kEscortClassID;
        }
        if (auto* attack = dynamic_cast<const CommandAttack*>(command))
            entry.target = Id(attack->GetTarget());
        if (auto* rockets = dynamic_cast<const CommandAttackMissle*>(command))
            entry.target = Id(rockets->GetTarget());
        if (auto* portal = dynamic_cast<const CommandComeToPortal*>(command))
            entry.target = Id(portal->GetTarget());
        if (auto* station = dynamic_cast<const CommandComeToTradeStation*>(command))
            entry.target = Id(station->GetTarget());
        if (auto* move = dynamic_cast<const CommandManeuver*>(command)) {
            entry.point = move->GetPoint();
            entry.engage = move->GetMode();
        }
        heard.push_back(entry);
        return 1;
    }
    int SaveState(OutputStream& stream) override { return WriteInt32(stream, strategy); }
    int LoadState(InputStream& stream) override { return ReadInt32(stream, strategy); }

    // The task switches heard: the last role and their count.
    std::pair<int32_t, int32_t> Roles() const {
        std::pair<int32_t, int32_t> roles{0, 0};
        for (const Heard& entry : heard)
            if (entry.kind == CommandFlightShipTaskSwitch::kKind) roles = {entry.role, roles.second + 1};
        return roles;
    }
    // The commands heard that are no task switches.
    size_t Orders() const { return heard.size() - static_cast<size_t>(Roles().second); }
    // The last order heard that is no task switch; an empty one before any.
    Heard LastOrder() const {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->kind != CommandFlightShipTaskSwitch::kKind) return *it;
        return Heard();
    }

    std::vector<Heard> heard;
    int32_t strategy = kStandClassID;
    int32_t leaderOrActing = 0;
    int32_t updates = 0;
    GamePointer pilot;

private:
    // Every kind but those of nothing (0x2, 0x4, 0x20, 0x400), the hangar's notice and the frontal duel's.
    static constexpr uint32_t kTakenKinds = 0xF7FF9BD9;

    static uint32_t Id(const GameObject* object) { return object ? object->GetObjectUniqID() : 0; }
};
