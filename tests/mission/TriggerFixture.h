#pragma once
// Triggers among piloted ball-shaped ships: the crew's scene with the trigger layer, diplomacy, a camera
// manager moving a camera node, the trigger classes, and hooks that record every event the triggers send
// (answering as the test says) and say which objects are in the camera's focus. Tick runs the game's
// trigger tick.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "crew/CrewSceneFixture.h"
#include "crew/teams/DiplomacyManager.h"
#include "mission/Trigger.h"
#include "render/CameraManager.h"
#include "render/SceneNode.h"

class RecordingTriggerHooks final : public TriggerHooks {
public:
    int32_t OnTriggerEvent(TriggerEvent* event) override {
        events.emplace_back(event->GetKind(), event->GetTriggerID().Get());
        delete event;
        return answer;
    }
    int32_t IsInCameraFocus(const GameObject& object) override { return focus.count(&object) ? 1 : 0; }

    std::vector<std::pair<int32_t, uint32_t>> events;  // kind, trigger id
    int32_t answer = 0;
    std::set<const GameObject*> focus;
};

class TriggerFixture : public CrewSceneFixture {
protected:
    void SetUp() override {
        CrewSceneFixture::SetUp();
        WriteBall("ball", 1.0f);
        layers.CreateLayer(LAYER_TRIGGERS, nullptr, nullptr, 0, 0, 0);
        diplomacy = &root.Make(&Root::g_DiplomacyManager);
        cameras = &root.Make(&Root::g_CameraManager);
        cameras->SetCameraNode(&cameraNode);
        ClassTable::RegisterMissionClasses();
        TriggerHooks::Install(&hooks);
    }

    void TearDown() override {
        TriggerHooks::Install(nullptr);
        // Triggers hold ships and flights: they go first.
        if (Layer* triggers = layers.GetLayer(LAYER_TRIGGERS)) triggers->DeleteAllObjects();
        CrewSceneFixture::TearDown();
    }

    // A new trigger of the kind with an id; active unless told otherwise.
    template <class T>
    T* Make(bool active = true) {
        auto* trigger = new T();
        trigger->GenerateUniqID();
        if (active) trigger->SetInactive(0);
        return trigger;
    }

    // n trigger ticks; the number of events sent during them.
    size_t Tick(int n = 1) {
        const size_t before = hooks.events.size();
        for (int i = 0; i < n; ++i) Trigger::UpdateAll(0.5f);
        return hooks.events.size() - before;
    }

    ShipCarcass* Ship(ShipGroup* group, const Vec3& at, const char* flight = "f") {
        return MakePilotedShip(group, flight, at, 1.0f);
    }
    ShipGroup* Group(const char* team, const char* name) {
        return teams->CreateTeam(team)->CreateGroup(name);
    }

    RecordingTriggerHooks hooks;
    DiplomacyManager* diplomacy = nullptr;
    CameraManager* cameras = nullptr;
    SceneNode cameraNode;
};
