#pragma once
// Helper pointers: where one of the player's flights has been sent. DrawPointer draws an animated arrow line
// in the scene from the flight's leader ship to the ordered object or point; DrawPointerOnMap draws the same
// order as a line of the interface map. Each flight control owns one of each, sets their targets with an
// order, updates them every frame and saves them with itself. Lines show while "ai_showpointers" is on, else
// they fade out after the AI parameters' TimeHide. Styles: HelperStyles.h. Main thread only.
#include <cstdint>

#include "ai/strategies/OrderPointers.h"
#include "core/Quaternion.h"
#include "core/Serializable.h"
#include "core/Vec3.h"
#include "render/LineObject.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"

// The program-wide switch of the pointers (ai_showpointers; a movie clears it and puts it back).
extern int32_t g_AIShowPointers;

class MapLine;
class MapObject;
class SceneNode;
class ShipFlight;

// The line of a helper pointer: its ends follow two scene nodes of its own (under the scene's world node),
// which the pointer attaches to the leader ship and the target.
class HelperLine : public AnimatedLineObject {
public:
    HelperLine();
    // Deletes both end nodes.
    ~HelperLine() override;

    // Also move the end's node.
    void SetStart(const Vec3& start) override;
    void SetEnd(const Vec3& end) override;
    // Copies each moving node's world position into its end.
    void Update3(float timeStep) override;
    // The end nodes' interpolated world positions.
    Vec3 GetStart(float frameFraction) override;
    Vec3 GetEnd(float frameFraction) override;

    SceneNode* GetStartNode() const { return m_startNode; }
    SceneNode* GetEndNode() const { return m_endNode; }

private:
    SceneNode* m_startNode;
    SceneNode* m_endNode;
};

class DrawPointer : public OrderPointer {
public:
    DrawPointer() = default;
    ~DrawPointer() override;

    // Loads the style table while it is empty; unless the number is -1 selects style number - 1 (0 when out
    // of range). 1 when styles exist.
    int32_t Init(int32_t styleNumber) override;
    // Points from the flight's leader to the object; 0 (and no line) unless a player's flight with a leader
    // and both scene nodes.
    int32_t SetTargets(ShipFlight* flight, GameObject* object) override;
    // Points from the flight's leader to a point in space.
    int32_t SetTargetPoint(ShipFlight* flight, const Vec3& point) override;
    // Each frame: drops dead targets, follows ai_showpointers, rebuilds a missing line.
    void Update() override;
    // Deletes the line and drops both targets.
    void ReleaseLine();
    void Release() override { ReleaseLine(); }

    int SaveState(OutputStream& stream) override;
    // Rebinds the targets by their ids; the line is rebuilt by the next update.
    int LoadState(InputStream& stream) override;

    HelperLine* GetLine() const { return m_line; }
    int32_t GetStyleIndex() const { return m_styleIndex; }
    int32_t IsShown() const { return m_shown; }
    int32_t IsToObject() const { return m_toObject; }
    const Vec3& GetTargetPoint() const { return m_targetPoint; }
    ShipFlight* GetSourceFlight() const;
    GameObject* GetTargetObject() const;

private:
    // A new line from the style; null when there is no style table.
    HelperLine* BuildLine();
    // Visibility of a new line by ai_showpointers.
    void ApplyVisibility();
    void DeleteLine();

    HelperLine* m_line = nullptr;  // owned
    int32_t m_styleIndex = -1;
    int32_t m_shown = 1;
    int32_t m_toObject = 0;
    GamePointer m_sourceFlight;
    GamePointer m_targetObject;
    Vec3 m_targetPoint;
};

class DrawPointerOnMap : public OrderPointer {
public:
    DrawPointerOnMap() = default;
    ~DrawPointerOnMap() override;

    int32_t Init(int32_t styleNumber) override;
    int32_t SetTargets(ShipFlight* flight, GameObject* object) override;
    int32_t SetTargetPoint(ShipFlight* flight, const Vec3& point) override;
    // Each frame: follows the interface's map-pointer switch and rebuilds a missing line.
    void Update() override;
    // Deletes the map line and the target point (when still the map's) and drops both targets.
    void ReleaseLines();
    void Release() override { ReleaseLines(); }

    int SaveState(OutputStream& stream) override;
    // Rebinds the targets; the saved target point is found and tagged for deletion; rebuilt by the next
    // update.
    int LoadState(InputStream& stream) override;

    MapObject* GetSourceMapObject() const { return m_sourceMapObject; }
    MapObject* GetTargetMapObject() const { return m_targetMapObject; }
    MapLine* GetMapLine() const { return m_mapLine; }
    int32_t GetStyleIndex() const { return m_styleIndex; }
    int32_t IsRebuildTarget() const { return m_rebuildTarget; }

private:
    // The target map point: at the stored point, or attached to the target's map object; null when none.
    MapObject* MakeTargetPoint();
    int32_t MakeLine();

    MapObject* m_sourceMapObject = nullptr;
    MapObject* m_targetMapObject = nullptr;
    MapLine* m_mapLine = nullptr;
    GamePointer m_sourceFlight;
    GamePointer m_targetObject;
    Vec3 m_targetPoint;
    int32_t m_styleIndex = -1;
    int32_t m_rebuildTarget = 0;
};

// The pointer of the kind that the strategies' orders draw: a DrawPointer in the scene, a DrawPointerOnMap on
// the map.
std::unique_ptr<OrderPointer> MakeOrderPointer(OrderPointerKind kind);
