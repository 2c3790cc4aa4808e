#pragma once
// The cloud editor: a developer tool for building dust clouds inside the running game. The interface state of
// kind 23; it owns one cloud. A click places a textured particle 3 to 4 units in front of the camera under
// the mouse (Shift and the button held paints them), Backspace removes the last one, A and D change the
// particle size, W and S the texture cell, the arrow keys move the camera, and "cl_" console commands set the
// cloud's parameters and save and load it as a cloud file. One editor exists at a time. Main thread only.
#include <cstdint>

#include "core/String.h"
#include "game/states/EditorState.h"

class DustFX;
class MeshObject;
class World;

class CloudEditorState : public EditorState {
public:
    static constexpr int32_t kKind = 23;
    // The file Space saves the cloud to and loads it back from.
    static constexpr const char* kQuickFile = "clouds1.cld";

    // Turns on the world's debug drawing, loads "edit.env", makes the cloud ("dust3.dds", slow rotation) and
    // the marker mesh in front of the camera.
    CloudEditorState();
    // Unregisters the commands and deletes the cloud.
    ~CloudEditorState() override;

    using EditorState::ProcessInput;
    // With the keyboard and mouse flag: a right-button drag hands over to the camera state; the arrow keys
    // drive the camera manager's direct mode; then the editing keys. Takes the camera and keyboard flags.
    void ProcessInput(float timeStep, int32_t& flags) override;
    // One frame of the editing keys.
    void HandleEditKeys();

    static CloudEditorState* Current() { return s_current; }
    DustFX* GetCloud() const { return m_cloud; }
    const String& GetTextureName() const { return m_textureName; }
    int32_t GetSideCount() const { return m_sideCount; }
    float GetParticleSize() const { return m_particleSize; }
    uint32_t GetColor() const { return m_color; }
    int32_t GetCellIndex() const { return m_cellIndex; }

private:
    // Unregisters the commands and stops being the current editor.
    void StopEditing() override;

    friend struct CloudEditorCommands;

    String m_textureName = "dust3.dds";
    int32_t m_sideCount = 2;
    float m_particleSize = 500.0f;
    uint32_t m_color = 0xffffffff;
    int32_t m_cellIndex = 0;
    DustFX* m_cloud = nullptr;  // owned; cleared when the world's clean-up deletes it first

    static CloudEditorState* s_current;
    static World* s_world;
};
