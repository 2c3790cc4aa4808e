#pragma once
// Rays: textured line strips whose colour and width pulse over a period, whose texture can scroll along them
// and which can end after a life time. AnimatedLine adds the animation to the engine's line object; the
// tractor beam is one. RayFX carries its two ends on scene nodes. LoadRayFx shows the rays of the file
// "data\pfx\RayFX\test.rfx" (sections "RAYFX" and "RAYFX_<n>", at most ten rays). Main thread only.
#include <cstdint>
#include <vector>

#include "core/ColorValue.h"
#include "core/String.h"
#include "core/Vec3.h"
#include "render/LineObject.h"

class SceneNode;

class AnimatedLine : public LineObject {
public:
    // Stops the colour cycle.
    void SetColor(uint32_t color) override;
    // Stops the width cycle.
    void SetWidth(float width) override;
    // The three colours of the cycle; the colour follows it.
    void SetColorAnimation(const ColorValue& start, const ColorValue& middle, const ColorValue& end);
    // Ages the line (a positive life time ends it), runs the colour and width cycle and scrolls the texture.
    void Update2(float timeStep) override;

    float m_elapsed = 0.0f;
    float m_lifeTime = 1.0f;  // > 0: the line ends when elapsed passes it; else it lives until deleted
    float m_animationPeriod = 1.0f;
    float m_segmentSpeed = 0.0f;
    float m_widthStart = 1.0f, m_widthMiddle = 1.0f, m_widthEnd = 1.0f;
    ColorValue m_colourStart = {1.0f, 1.0f, 1.0f, 1.0f};
    ColorValue m_colourMiddle = {1.0f, 1.0f, 1.0f, 1.0f};
    ColorValue m_colourEnd = {1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_animateWidth = 0;
    int32_t m_animateColour = 0;
};

class RayFX : public AnimatedLine {
public:
    // The two end nodes, kept when their parent goes, under the scene's world node.
    RayFX();
    // Deletes the end nodes the scene has not deleted.
    ~RayFX() override;

    // Also the local position of the start or end node.
    void SetStart(const Vec3& start) override;
    void SetEnd(const Vec3& end) override;
    // The nodes' world positions at the frame fraction.
    Vec3 GetStart(float frameFraction) override;
    Vec3 GetEnd(float frameFraction) override;
    // Follows the nodes that move.
    void Update3(float timeStep) override;

    SceneNode* GetStartNode() const { return m_startNode; }
    SceneNode* GetEndNode() const { return m_endNode; }

private:
    SceneNode* m_startNode = nullptr;
    SceneNode* m_endNode = nullptr;
};

// One ray of a ray file.
struct RayRecord {
    String textureName;
    int32_t segmentsInTexture = 1;
    int32_t skipSegments = 0;
    int32_t useSegments = 1;
    float segmentLength = 1.0f;
    int32_t additive = 0;
    float lifeTime = 0.0f;
    float animationPeriod = 0.0f;
    Vec3 widthAnimation{1.0f, 1.0f, 1.0f};
    uint32_t startColour = 0xFFFFFFFF, middleColour = 0xFFFFFFFF, endColour = 0xFFFFFFFF;
    float segmentSpeed = 0.0f;
};

// The rays of "test.rfx", each from the origin of the scene's world node to the position, the end node hung
// under the start node: 1 when made; 0 when
// the file cannot be opened ("LoadRayFx fail: error open file: <path>"), when its "Count" is outside 1..10
// ("LoadRayFx fail: bad Count lines = <n>") or it gives no ray.
int32_t LoadRayFx(const Vec3& position);
// The records of a ray file through the kind's cache; 0 as LoadRayFx fails.
int32_t LoadRayRecords(const char* file, std::vector<RayRecord>& out);
// A tractor beam: an endless animated line of "tractorbeam.dds" whose texture crawls towards its start. The
// caller sets its ends and colour and deletes it.
AnimatedLine* CreateTractorBeam();
