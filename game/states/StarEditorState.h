#pragma once
// The environment editor: a developer tool for building star skies inside the running game, and a test bench
// for the visual effect files. The interface state of kind 22; while it is on the stack a click on the sky
// places a star at the clicked direction (Shift and the button held paints them), Backspace takes the last
// one back, "env_" console commands choose the star, load and save stars files and environments, and the
// function keys spawn test effects, each read again from its file ("test" with its kind's extension) at every
// press. One editor exists at a time. Main thread only.
#include <cstdint>
#include <vector>

#include "core/String.h"
#include "game/states/EditorState.h"

class EngineFX;
class MeshObject;
class PlaneSymbol;
class ProjectileManager;
class World;

class StarEditorState : public EditorState {
public:
    static constexpr int32_t kKind = 22;

    // Turns on the world's debug drawing, makes the colour swatch, loads "edit.env", the test shots' manager
    // and the "mothership" test mesh.
    StarEditorState();
    // Unregisters the commands, deletes the test engine effect and the swatch.
    ~StarEditorState() override;

    using EditorState::ProcessInput;
    // With the keyboard and mouse flag: a right-button drag hands over to the camera state; then the editing
    // keys. Takes the flag.
    void ProcessInput(float timeStep, int32_t& flags) override;

    // 0: clicks place point stars; n >= 1: sprite stars of symbol n - 1 at the size. 1 or 0 (printed).
    int32_t SetCurrentStar(int32_t index, float size);
    // The world's stars to "data/environment/<name>"; 0 without stars.
    int32_t SaveStars(const char* name);
    // New stars from "data/environment/<name>"; the undo stack empties.
    int32_t LoadStars(const char* name);
    // New empty stars of the texture (radius 100, 8 segments); the undo stack empties. 1.
    int32_t InitStars(const char* textureName);
    // One frame of the editing keys.
    void HandleEditKeys();

    static StarEditorState* Current() { return s_current; }
    int32_t GetStarIndex() const { return m_starIndex; }
    float GetStarSize() const { return m_starSize; }
    uint32_t GetColor() const { return m_color; }
    PlaneSymbol* GetPreview() const { return m_preview; }
    static const std::vector<int32_t>& GetUndoStack() { return s_undo; }
    static ProjectileManager* GetProjectileManager() { return s_projectiles; }
    static EngineFX* GetTestEngine() { return s_testEngine; }

private:
    // Unregisters the commands and stops being the current editor.
    void StopEditing() override;

    void HandleTestKeys();
    void SetColor(uint32_t color);

    PlaneSymbol* m_preview = nullptr;  // owned; cleared when its layer deletes it first
    int32_t m_starIndex = 0;
    float m_starSize = 1.0f;
    uint32_t m_color = 0xffffffff;

    friend struct StarEditorCommands;
    static StarEditorState* s_current;
    static World* s_world;
    static ProjectileManager* s_projectiles;
    static MeshObject* s_mothership;
    static EngineFX* s_testEngine;  // cleared when the world's clean-up deletes it first
    static std::vector<int32_t> s_undo;
};
