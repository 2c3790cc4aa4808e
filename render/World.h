#pragma once
// The world scene: the game's scene root extended with its environment, read from an environment file
// (".env" under "data/environment/"): the star sky, a sky box, one directional light and lens flare per sun,
// distant planet meshes, drifting space dust, fog, base ambient light and a cloud colour. Exactly one exists
// (g_World, also the current scene root); the game's start-up creates it and runs InitWorld. Every InitSky
// replaces the environment; nodes that belong to it carry the name "ENVIRONMENT_ITEM" (lights are found by
// their kind). Developer tools behind DebugMode: a statistics trace (Ctrl + numpad minus) and "report.txt"
// (Ctrl + numpad multiply). Main thread only.
#include <cstdint>
#include <vector>

#include "core/String.h"
#include "render/SceneRoot.h"

class InputStream;
class MeshObject;
struct PlanetDesc;
struct SunDesc;
class OutputStream;
class SkyBox;
class SkyStars;
class TextureResource;

// What the world asks of the libraries built on the renderer: the sounds, the GUI, the interface's actions
// and the window mode at start-up, the space dust of an environment, the GUI's frame, the debug keys and the
// sound counts of the report. The game installs one host (World::SetHost); without one the world starts and
// runs with none of them. Main thread only.
class WorldHost {
public:
    virtual ~WorldHost() = default;

    // Sets the sound limits, preloads the common sounds and voices and sets the sound apply mode.
    virtual void LoadSounds() = 0;
    // Starts the GUI application; 0 on failure.
    virtual int32_t InitGUI() = 0;
    virtual void BindGlobalActions() = 0;
    // The mouse control's window mode for the device just created.
    virtual void ApplyWindowMode() = 0;
    // The mesh the command line asks to show ("-loadmesh"); 0 when none is asked for.
    virtual int32_t GetStartMesh(String& name) = 0;
    // A new space dust node, started with the world's values; null when there is none.
    virtual SceneNode* CreateSpaceDust() = 0;
    // The GUI application's frame.
    virtual void UpdateGUI(float timeStep) = 0;
    // Whether a control key is held and the statistics (numpad minus) or the report key (numpad multiply) was
    // released this frame.
    virtual void ReadDebugKeys(int32_t& trace, int32_t& report) = 0;
    // The report's counts: the sounds made and playing; the music streams, or -1 without a music manager.
    virtual int32_t CountSounds() = 0;
    virtual int32_t CountMusicStreams() = 0;
};

class World : public SceneRoot {
public:
    // The name of every node the environment adds.
    static constexpr const char* kEnvironmentItem = "ENVIRONMENT_ITEM";
    // Where environment and stars files lie.
    static constexpr const char* kEnvironmentFolder = "data/environment/";
    // The sky of the start and of the main menu.
    static constexpr const char* kStartEnvironment = "sb23_black_l1.env";

    // An empty scene without environment; becomes the current scene root.
    World();
    // Installs the host of every world (not owned); null removes it.
    static void SetHost(WorldHost* host);
    // Releases the reflection map, deletes the star sky and the sky box, then the scene root goes.
    ~World() override;

    // The world start-up step: preloads the common sounds, starts the GUI, binds the interface's actions,
    // applies the window mode and builds the initial scene.
    void InitWorld();
    // The game camera and the start environment ("sb23_black_l1.env"); a mesh of the command line's
    // "-loadmesh", in the camera's view.
    void InitScene();
    // Replaces the environment by the file's (a plain file name under "data/environment/"; empty: none);
    // 1, or 0 when the name is refused or the file cannot be opened (the space dust then stays).
    int32_t InitSky(const char* name);
    // Removes every environment node, the sky box and the star sky; the colours stay.
    void ClearEnvironment();
    // The scene root's clear, with the environment.
    void ClearScene() override;
    // The GUI's update, the scene root's, then the developer keys.
    void Update2(float timeStep) override;
    // The statistics trace of textures and meshes, to the log.
    void TraceStatistics();
    // "report.txt" in the write folder: registered layers and loaded sounds.
    void WriteReport();

    // The body of the saved game's environment section: the environment's name in the String stream form.
    int32_t SaveEnvironmentToStream(OutputStream& stream) const;
    // Reads the name and builds that environment; the read's result (a refused name fails).
    int32_t LoadEnvironmentFromStream(InputStream& stream);

    const String& GetEnvironmentName() const { return m_environmentName; }
    SkyBox* GetSkyBox() const { return m_skyBox; }
    SkyStars* GetStars() const { return m_stars; }
    // The editors replace the star sky; the world owns the new one (the old one is deleted).
    void SetStars(SkyStars* stars);
    TextureResource* GetReflectionMap() const { return m_reflectionMap; }

    // For the game and the sound code: the camera the player sees through (the active camera), and the clear
    // of the game's clean-up.
    SceneNode* GetCamera() const;
    // 1 while there is a camera and it is active (not hidden): the listener follows only such a camera.
    int32_t IsCameraActive() const;
    void Clear() { ClearScene(); }

private:
    void ReleaseReflectionMap();
    // Points the game camera (through the camera manager) at the whole mesh.
    void ShowMesh(MeshObject& mesh);
    void CreateSun(int32_t index, const SunDesc& sun);
    void CreatePlanet(const PlanetDesc& planet);

    SkyBox* m_skyBox = nullptr;                  // owned
    SkyStars* m_stars = nullptr;                 // owned
    TextureResource* m_reflectionMap = nullptr;  // one reference held
    String m_environmentName;
};

// The process-wide world; null before the game's start-up creates it.
extern World* g_World;

// Appends, in pre-order, every node of the subtree (the node included) of the kind.
void CollectNodesByKind(SceneNode* node, int32_t kind, std::vector<SceneNode*>& out);
