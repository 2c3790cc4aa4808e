#pragma once
// The world fixture with an input over the null input system in Root, a recorded console window and the
// editor's data (the star texture and "edit.env"): the editor tests feed keys, run frames and read the
// console's lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ApplicationState.h"
#include "core/Cp1251Literal.h"
#include "media/Input.h"
#include "platform/input/NullInput.h"
#include "platform/window/NullWindow.h"
#include "render/Camera.h"
#include "render/WorldFixture.h"
#include "support/ConsoleRecorder.h"
#include "support/TestRoot.h"

class EditorFixture : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        g_ApplicationActive = 1;
        platform::WindowCreateParams params;
        params.width = 800;
        params.height = 600;
        ASSERT_TRUE(inputWindow.Create(params));
        inputWindow.Show(true);
        auto system = std::make_unique<platform::NullInputSystem>(true);
        feed = system.get();
        ASSERT_EQ(1, input.Init(&inputWindow, std::move(system)));
        ASSERT_EQ(1, input.CreateDevice(DEV_KEYBOARD));
        ASSERT_EQ(1, input.CreateDevice(DEV_MOUSE));
        root.Set(&Root::g_Input, &input);
        recorder = std::make_unique<testsupport::ConsoleRecorder>(*console);
        WriteSymbolTexture("stars", 4);
        WriteEnvironment("edit.env", "Sun1_Pos=0 90 1000\n");
        MakeWorld();
        world->GetActiveCamera()->SetRotation(Quaternion::Identity);
    }

    void TearDown() override {
        recorder.reset();
        root->g_Input = nullptr;
        g_ApplicationActive = 0;
        WorldFixture::TearDown();
    }

    // One input frame.
    void Frame() {
        input.Update(DEV_KEYBOARD, 1.0f / 30.0f);
        input.Update(DEV_MOUSE, 1.0f / 30.0f);
    }
    // A key pressed in one frame and released in the next; the frame of the release is left for the editor.
    void Tap(int32_t key) {
        feed->FeedKey(key, true);
        Frame();
        feed->FeedKey(key, false);
        Frame();
    }
    void Click(int32_t button) {
        feed->FeedMouseButton(button, true);
        Frame();
        feed->FeedMouseButton(button, false);
        Frame();
    }
    // Runs a console line and returns what it printed.
    std::vector<std::string> Run(const std::string& line) {
        recorder->Take();
        console->Execute(String(line.c_str()), 0, 0);
        return recorder->Take();
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    platform::NullWindow inputWindow;
    Input input;
    platform::NullInputSystem* feed = nullptr;
    std::unique_ptr<testsupport::ConsoleRecorder> recorder;
};
