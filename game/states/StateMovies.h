#pragma once
// The states that show a full-screen video and move on when it ends: the campaign's ending (14, then the
// menu with the credits), the game's end (15, then the menu) and the video before a location (16, then the
// location's loading). Main thread only.
#include <vector>

#include "core/String.h"
#include "game/states/GameState.h"

// The videos of the campaign's endings, by ending index.
class EndingVideoList {
public:
    EndingVideoList();
    virtual ~EndingVideoList() = default;

    // The description of the ending at the index; empty for an index outside the list.
    String Select(int32_t index);
    const String& GetCurrent() const { return m_current; }
    const std::vector<String>& GetVideos() const { return m_videos; }

private:
    String m_current;
    std::vector<String> m_videos;
};

class StateEndingMovie final : public GameState {
public:
    int32_t GetId() const override { return STATE_ENDINGMOVIE; }
    void OnEnter() override;
    void OnProcessState(float dt) override;
};

class StateEndGameMovie final : public GameState {
public:
    int32_t GetId() const override { return STATE_ENDGAMEMOVIE; }
    void OnEnter() override;
    void OnProcessState(float dt) override;
};

class StateLocationMovie final : public GameState {
public:
    int32_t GetId() const override { return STATE_LOCATIONMOVIE; }
    void OnEnter() override;
    void OnProcessState(float dt) override;
};
