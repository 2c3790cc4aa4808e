#pragma once
// The root node of the rendered world and the base of the world scene. It owns the active camera ("Camera 1"
// at first), a world node that parents nodes which lose their own parent, the scene's flare list, the device
// light slots and two lists of transparent sub-meshes drawn at the end of their layers. Its constructor
// registers the rendered layers with the render-state callbacks of the frame. In the layer passes it starts
// every game update for the whole tree, keeps the device lights assigned, loads the view from the camera in
// use and, before anything else is drawn, marks which meshes lie within the draw distance and how far they
// have faded.
//
// The newest scene root is the current one (SceneRoot::Current) until it is deleted. Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "core/Vec3.h"
#include "render/LightManager.h"
#include "render/SceneNode.h"

class Camera;
class FlareList;
class Layer;
class LayerObject;
class PlaneSymbol;
class SubMesh;
class TextureResource;
class TuvSet;

class SceneRoot : public SceneNode {
public:
    // Registers the layers, makes "Camera 1" and the flare list, and becomes the current scene root.
    SceneRoot();
    // Deletes the owned nodes, the objects of LAYER_OBJECTS, the flare list and the lights.
    ~SceneRoot() override;

    // The current scene root; null when none exists.
    static SceneRoot* Current() { return s_current; }
    // The render states of the effects, for the layers that draw effects (LAYER_PARTICLES, and
    // LAYER_MAPMANAGER, which the game registers).
    static void EffectsBegin();
    static void EffectsEnd();
    // Quads the effect nodes drew since the last effects begin.
    static int32_t s_drawnParticles;

    // Deletes every node under the world node and the active camera's owned children.
    virtual void ClearScene();
    // Engine3D released its device objects; 1.
    virtual int32_t OnDeviceLost();
    // Engine3D made its device objects again: the ambient colour and every slotted light go to the device
    // again; 1.
    virtual int32_t OnDeviceRestored();

    // Makes the camera the active one, moving the old camera's children over to it; null does nothing. The
    // camera is not attached to the tree by this call.
    void SetActiveCamera(Camera* camera);
    // Back to the active camera: clears the alternate-camera flag and the active camera's debug drawing; 0.
    int32_t ResetCameraSelection();
    Camera* GetActiveCamera() const { return m_activeCamera; }
    // The alternate camera while its flag is set, else the active camera.
    Camera* GetCameraInUse() const;
    void SetAlternateCamera(Camera* camera, int32_t enabled);

    // The world position of the active camera; 0 (and out untouched) without one.
    int32_t GetActiveCameraPosition(Vec3& out) const;
    // Moves the active camera there.
    void SetActiveCameraPosition(const Vec3& position);

    SceneNode* GetWorldNode() const { return m_worldNode; }
    LightManager& GetLightManager() { return m_lightManager; }
    FlareList* GetFlareList() const { return m_flareList; }
    // The flare list is going (deleted with its layer).
    void ForgetFlareList(const FlareList* list) {
        if (m_flareList == list) m_flareList = nullptr;
    }
    Layer* GetAllMeshesLayer() const { return m_allMeshesLayer; }
    Layer* GetObjectsLayer() const { return m_objectsLayer; }
    Layer* GetCameraLayer() const { return m_cameraLayer; }
    EngineListOf<SubMesh>& GetTransparentList() { return m_transparent; }
    EngineListOf<SubMesh>& GetFarTransparentList() { return m_farTransparent; }
    // The texture the reflection layers reflect; the root keeps a reference to it (null: none).
    TextureResource* GetEnvironmentTexture() const { return m_environmentTexture; }
    void SetEnvironmentTexture(TextureResource* texture);
    // 1 while the destructor runs.
    int32_t IsDestroying() const { return m_destroying; }
    // The layer object that stands for the root in LAYER_ROOTSCENE.
    LayerObject* GetLayerPart() const;

    // The once-per-frame visibility pass over LAYER_ALLMESHOBJECTS: each mesh's visible mark and its
    // sub-meshes' alpha by the distance from the active camera (ZTranspar, ZTransparLenght).
    void MarkVisibleMeshes();

    float m_fogStart = -1.0f;  // -1: no fog
    float m_fogEnd = 1.0f;
    uint32_t m_fogColor = 0xff808080;
    uint32_t m_cloudColor = 0xffffffff;
    uint32_t m_ambientColor = 0;
    uint32_t m_backgroundColor = 0;  // what Engine3D clears the frame to

protected:
    // The second update pass of the root's layer member; the world scene extends it.
    virtual void Update2(float timeStep);

private:
    class LayerPart;
    friend class LayerPart;

    // The layer passes of the root.
    void Update();
    void Update3();
    void OnDeviceReset();
    void Render(float frameFraction);
    void RegisterLayers();

    static SceneRoot* s_current;

    LayerPart* m_layerPart = nullptr;  // owned; deleted early when its layer goes
    Layer* m_allMeshesLayer = nullptr;
    Layer* m_objectsLayer = nullptr;
    Layer* m_cameraLayer = nullptr;
    EngineListOf<SubMesh> m_transparent;     // drawn at the end of LAYER_OBJECTS
    EngineListOf<SubMesh> m_farTransparent;  // drawn at the end of LAYER_FAROBJECTS
    LightManager m_lightManager;
    SceneNode* m_worldNode = nullptr;  // owned through the tree
    FlareList* m_flareList = nullptr;  // owned
    Camera* m_activeCamera = nullptr;
    int32_t m_alternateCameraEnabled = 0;
    Camera* m_alternateCamera = nullptr;
    TextureResource* m_environmentTexture = nullptr;
    int32_t m_destroying = 0;
};

// A screen text of the font texture (null: the "system" font) at (x, y), shown.
PlaneSymbol* CreateTextPlaneSymbol(TuvSet* font, const char* text, float x, float y);
