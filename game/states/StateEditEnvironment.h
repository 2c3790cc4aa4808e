#pragma once
// The developer editors of the environment (star field) and the clouds: they hand the input to the editor's
// interface state and stay until the program ends.
#include "game/states/GameState.h"

class StateEditEnvironment : public GameState {
public:
    int32_t GetId() const override { return STATE_EDITENVIRONMENT; }
    void OnEnter() override;
    void OnLeave() override;

protected:
    // The editor's interface state kind.
    virtual int32_t EditorInputState() const { return 22; }
};

// As the environment editor with the cloud editor's input; entering it also fades the splash picture out.
class StateEditClouds final : public StateEditEnvironment {
public:
    int32_t GetId() const override { return STATE_EDITCLOUDS; }
    void OnEnter() override;

protected:
    int32_t EditorInputState() const override { return 23; }
};
