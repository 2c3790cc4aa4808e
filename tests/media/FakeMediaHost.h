#pragma once
// The game's side of sound, music and video as a test sets it: a language folder, the music context and the
// video's interface states, installed while the object lives.
#include <vector>

#include "core/String.h"
#include "core/UniqID.h"
#include "media/MediaHost.h"

namespace testsupport {

class FakeMediaHost : public MediaHost {
public:
    FakeMediaHost() { SetMediaHost(this); }
    ~FakeMediaHost() override { SetMediaHost(nullptr); }

    String MakeLocalizedPath() override { return localizedPath; }
    int32_t GetMusicContext(String& name) override {
        name = inLocation ? quest : level;
        return inLocation;
    }
    VideoTitleWindow* PushVideoState() override {
        ++videoStates;
        return nullptr;
    }
    void PopVideoState() override { --videoStates; }
    int32_t IsTitleWindowOpen(VideoTitleWindow*) override { return 0; }
    void LoadTitlePilots() override {}
    int32_t CreateTitlePilot(const char*, UniqID&) override { return 0; }

    String localizedPath = "DATA\\LocData\\";
    int32_t inLocation = 0;
    String quest;
    String level;
    int32_t videoStates = 0;
};

}  // namespace testsupport
