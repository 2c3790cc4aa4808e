#pragma once
// The game interface's answers to the libraries below it. The world scene's start-up and frame: the sounds it
// preloads, the GUI, the interface's actions, the window mode, the space dust, the debug keys and the
// report's sound counts. A video's titles: its interface state and its window on the window stack. Camera
// movies: the overlay map and the interface states. The camera: whether it shows the overlay map. The pilots'
// orders: their pointer lines in the scene and on the map.
// InstallInterfaceAnswers puts them in place at start-up, after the missions' answers; the game derives its
// own answers from these classes and adds what only it knows (the command line, its language, level and
// movies, its time).
//
// Main thread only.
#include "mission/MissionAnswers.h"
#include "mission/MovieHost.h"
#include "render/World.h"

class InterfaceWorldAnswers : public WorldHost {
public:
    void LoadSounds() override;
    int32_t InitGUI() override;
    void BindGlobalActions() override;
    void ApplyWindowMode() override;
    // None: only the game's command line asks for a start mesh.
    int32_t GetStartMesh(String& name) override { return 0; }
    SceneNode* CreateSpaceDust() override;
    void UpdateGUI(float timeStep) override;
    void ReadDebugKeys(int32_t& trace, int32_t& report) override;
    int32_t CountSounds() override;
    int32_t CountMusicStreams() override;
};

class InterfaceMediaAnswers : public MissionMediaAnswers {
public:
    VideoTitleWindow* PushVideoState() override;
    void PopVideoState() override;
    int32_t IsTitleWindowOpen(VideoTitleWindow* window) override;
};

class InterfaceMovieAnswers : public MovieHost {
public:
    int32_t IsMapShown() const override;
    void ShowMap(int32_t show) override;
    int32_t GetTopInterfaceState() const override;
    void PushInterfaceState(int32_t kind) override;
    void PopInterfaceState() override;
};

void InstallInterfaceAnswers();
// Back to the missions' answers for the media, and to the defaults for the rest.
void RemoveInterfaceAnswers();
