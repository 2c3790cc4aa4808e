#pragma once
// The overlay map: a miniature of the location (a tree of map objects whose root is scaled by 1/scale and
// placed far above the location) seen through the game camera. Opening the map takes the camera manager's
// motion away and gives it the map's own motion, which hangs above the miniature, tilts within limits and
// pans within a box; closing gives the saved motion back. The tree is updated every frame (markers follow
// their flights and objects while the map is hidden) and drawn only while the map is open.
//
// The game owns the one map (created when a game starts), opens and closes it; the map's object selector
// asks it for the hovered object and the framed ships; the saved game keeps it in "STREAMID_Map". Main
// thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Vec3.h"
#include "gameui/hud/MapObject.h"
#include "gameui/hud/MapVisuals.h"
#include "render/LayerObject.h"

class CameraManager;
class CameraMotion;
class EngineList;
class GameObject;
class InputStream;
class OutputStream;
class SceneNode;
class SelectionFrame;
class ShipFlight;

class InterfaceMap;

// The game's overlay map, which the game owns and installs the source of; null without a source.
using InterfaceMapSource = InterfaceMap* (*)();
void SetInterfaceMapSource(InterfaceMapSource source);
InterfaceMap* GetGameInterfaceMap();

class InterfaceMap : public LayerObject {
public:
    // The 36-byte parameter block of Init and of the saved section.
    struct Parameters {
        Vec3 centre{0.0f, 50000.0f, 0.0f};
        float scale = 25.0f;
        float width = 3000.0f;
        float depth = 2000.0f;
        float gridCell = 100.0f;
        float lowestCameraHeight = 50.0f;
        float cameraHeight = 100.0f;
    };

    // In LAYER_MAPMANAGER, closed, default parameters, no tree.
    InterfaceMap();
    // As Reset.
    ~InterfaceMap() override;

    // Reset, then the map's camera motion from the camera manager (pitch between the "main.ini" map camera
    // angles, a yaw that never turns). 1.
    int32_t AttachCamera(CameraManager* cameras);
    // A new tree (root, grid) for the parameters; the map closed, its camera set up. 1.
    int32_t Init(const Parameters& parameters);
    // 1, or 0 when already open (or closed for Close).
    int32_t Open();
    int32_t Close();
    int32_t IsOpen() const { return m_open; }
    // Deletes both motions and the tree; forgets the camera manager and the frame.
    void Reset();
    // Close, then every child of the root goes.
    virtual void Clear();

    // Every frame, open or not (the game calls it; its layer is drawn, not updated): the V key's display
    // mode, the tree's update, hover or frame highlight, and every 0.3 seconds the flights' markers.
    void Update2(float dt) override;
    // Draws the tree while open.
    void Render(float frameFraction) override;

    MapObjectMarker* FindObjectMarker(const GameObject* object);
    MapFlightMarker* FindObject(const ShipFlight* flight);
    MapMarker* FindMarkerById(int32_t id);
    MapPoint* AddPoint(const Vec3& position);
    // A new line under `to` with its anchor under `from`; null when either is null.
    MapLine* AddLine(MapObject* from, MapObject* to, float width, uint32_t argb, int32_t flags, int32_t style,
                     float speed);
    // A marker following the object, or a nav point at the position, with symbol, height line and label.
    MapMarker* CreateNavPoint(GameObject* object, const Vec3& position, const char* name, const char* icon,
                              uint32_t argb);
    MapFlightMarker* CreateFlightMarker(ShipFlight* flight);
    // What the script's CreateCloud asks for: a dust cloud of particles of the texture in a box of the
    // extent at the position, turned towards the direction, in the world, and its small copy on the map.
    struct CloudParameters {
        Vec3 position;
        Vec3 direction{0.0f, 0.0f, 1.0f};
        Vec3 extent;
        std::string texture;
        int32_t textureMode = 1;  // the texture's cells per side
        int32_t particleCount = 0;
        int32_t kind = 0;  // every kind-th particle turns; 0: none
        float rotationDegrees = 2.0f;
        float size = 1.0f;
        float sizeSpread = 0.5f;
        float nearFactor = 2.0f;
        float farFactor = 6.0f;
    };
    // The map's point with the copy as its symbol; null without a tree.
    MapPoint* CreateCloud(const CloudParameters& cloud);
    // 1 when the pointer is a map object of the map's layer and of that kind.
    static int32_t IsMapObject(const LayerObject* object, int32_t kind);

    // What the selector asks: the game object behind the hovered map object, the hovered nav point's
    // position (in miniature coordinates), the ships of the framed flight markers.
    GameObject* GetHoveredGameObject();
    int32_t GetHoveredNavPointPosition(Vec3& out);
    void CollectFramedShips(EngineList& list);
    void ClearFrameSelection();
    void SetSelectionFrame(SelectionFrame* frame) { m_frame = frame; }

    // The saved section; 0 without a tree.
    int Save(OutputStream& stream);
    int Load(InputStream& stream);
    // After every object of the save is loaded: the tree's links and post-load step.
    int ResolveLinks();

    void ForceRefresh() { refreshTimer = 1000.0f; }
    MapRootObject* GetRoot() const { return m_root; }
    // The map's camera motion, whoever holds it (the camera manager while open); null before AttachCamera.
    CameraMotion* GetMapMotion() const { return m_mapMotion; }
    // The motion that closing the map sets again (taken; the one held before is deleted).
    void ReplaceSavedMotion(CameraMotion* motion);
    CameraMotion* GetSavedMotion() const { return m_savedMotion; }
    const Parameters& GetParameters() const { return m_parameters; }
    int32_t GetDisplayMode() const;
    // The markers are placed and picked through the game camera.
    void SetCamera(SceneNode* camera);

    // Steps of Update, public for their callers and tests.
    void SyncFlights();
    void PickHovered();
    // The visual the pointer would pick at that point of the screen, in pixels; null for none.
    MapObject* PickAtPixel(float x, float y);
    void HighlightInFrame();
    void RefreshMarkers();

    float refreshTimer = 0.0f;

private:
    // The visual nearest the camera of those under the point of the screen (-1 to 1 across and up).
    MapObject* Pick(float x, float y);
    void CreateMapMotion();
    // The map's motion back from the camera manager (forgotten when the manager no longer holds it).
    void TakeBackMapMotion();
    void SetupCamera();
    void CentreOn(const Vec3& world);
    void DeleteTree();

    MapRootObject* m_root = nullptr;  // owned
    SelectionFrame* m_frame = nullptr;
    CameraMotion* m_savedMotion = nullptr;  // owned
    CameraMotion* m_mapMotion = nullptr;    // owned while closed
    CameraManager* m_cameras = nullptr;
    SceneNode* m_camera = nullptr;
    int32_t m_open = 0;
    Parameters m_parameters;
};
