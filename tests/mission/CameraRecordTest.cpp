// The camera key recorder: one entry per release of the C key, by the kind of the camera's motion, between a
// start and a stop line, in a log made anew by each recorder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TriggerFixture.h"
#include "media/Input.h"
#include "mission/CameraRecord.h"
#include "platform/input/InputTypes.h"
#include "render/CameraMotion.h"

namespace {

class CameraRecordTest : public TriggerFixture {
protected:
    void SetUp() override {
        TriggerFixture::SetUp();
        root.Set(&Root::g_Input, &input);
    }
    void TearDown() override {
        recorder.reset();
        root->g_Input = nullptr;
        TriggerFixture::TearDown();
    }

    // One frame with the C key in the state.
    void Frame(int32_t keyState) {
        input.GetKeyStates()[platform::KEY_C] = keyState;
        recorder->Update2(0.033f);
    }
    std::string Log() const { return files.Read("CameraRecord.log"); }
    // The log without its start line.
    std::string Entries() const {
        const std::string log = Log();
        return log.substr(log.find("\r\n") + 2);
    }

    Input input;
    std::unique_ptr<CameraRecord> recorder;
};

TEST_F(CameraRecordTest, EachReleaseRecordsTheMotionsKeys) {
    recorder = std::make_unique<CameraRecord>();
    ASSERT_EQ(1, recorder->IsLogOpen());
    EXPECT_EQ(0u, Log().find("CameraRecord started: "));
    // No motion: nothing.
    Frame(KEY_RELEASED);
    EXPECT_EQ("", Entries());

    struct Case {
        const char* name;
        CameraMotion* motion;
        const char* entry;
    };
    const Case cases[] = {
        {"fixed", cameras->CreateFixedMotion(Vec3{1, 2, 3}, Quaternion::Identity),
         "Free Camera:\r\n AddPosKey(Vector3(1.0, 2.5, -3.0), )\r\n"
         " AddOrientKey(Quaternion(0.0000, 0.0000, 0.0000, 1.0000), )\r\n"},
        {"free", cameras->CreateFreeMotion(Vec3{1, 2, 3}, Quaternion::Identity),
         "Map Camera:\r\n AddPosKey(Vector3(1.0, 2.5, -3.0), )\r\n"
         " AddOrientKey(Quaternion(0.0000, 0.0000, 0.0000, 1.0000), )\r\n"},
        {"look-at", cameras->CreateLookAtMotion(nullptr, Vec3{1, 2, 3}),
         "Target Camera:\r\n AddPosKey(Vector3(1.0, 2.5, -3.0), )\r\n"},
        {"orbit", cameras->CreateOrbitMotion(nullptr, 1.5707964f, 0.7853982f, 40.0f),
         "Asimuth camera:\r\n AddKeys(90.0000, 45.0000, 40.00)\r\n"},
        {"follow", cameras->CreateFollowMotion(nullptr, 0.0f, 0.0f, 1.0f), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cameras->SetMotion(c.motion, 0.0f);
        const size_t before = Log().size();
        // The node's pose is what is written, whatever the motion holds.
        cameraNode.SetPosition(Vec3{1.0f, 2.5f, -3.0f});
        cameraNode.SetRotation(Quaternion::Identity);
        // Held keys record nothing; the release records once.
        Frame(KEY_PRESSED);
        Frame(KEY_HELD);
        EXPECT_EQ(before, Log().size());
        Frame(KEY_RELEASED);
        EXPECT_EQ(c.entry, Log().substr(before));
    }
    cameras->StopMotion(0.0f);
}

TEST_F(CameraRecordTest, EveryRecorderStartsTheLogAnewAndStopsItWhenItGoes) {
    recorder = std::make_unique<CameraRecord>();
    cameras->SetMotion(cameras->CreateOrbitMotion(nullptr, 0.0f, 1.0f, 10.0f), 0.0f);
    Frame(KEY_RELEASED);
    Frame(KEY_RELEASED);
    recorder.reset();
    std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("Asimuth camera:"));
    EXPECT_NE(std::string::npos, log.find("\nCameraRecord stopped: "));
    EXPECT_EQ("\r\n", log.substr(log.size() - 2));

    recorder = std::make_unique<CameraRecord>();
    recorder->OpenLog();
    log = Log();
    EXPECT_EQ(0u, log.find("CameraRecord started: "));
    EXPECT_EQ(std::string::npos, log.find("Asimuth camera:"));
    EXPECT_EQ(log.find("\r\n") + 2, log.size()) << "one start line";
    cameras->StopMotion(0.0f);
}

}  // namespace
