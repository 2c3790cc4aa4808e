#pragma once
// The engine effects that a mesh drives, which the visual effects provide: a trail (node kind 5) and a glow
// (kind 6) at each FIRE reference point, and the bound ellipses (kind 10) below the mesh. The mesh finds them
// in its subtree by node kind and changes them only through this interface. The effects library's
// implementation is installed at start-up (MeshObject::SetEngineEffects); without one a FIRE point makes no
// effects. Main thread only.
#include <cstdint>

#include "core/EngineList.h"

class MeshObject;
class RefPoint;
class SceneNode;

class MeshEngineEffects {
public:
    virtual ~MeshEngineEffects() = default;

    // Creates the trail and the glow of a FIRE point, attached under the mesh; 1.
    virtual int32_t CreateFirePoint(MeshObject& mesh, RefPoint& point) = 0;
    // Switches a glow or a bound ellipse on or off.
    virtual void SetEnabled(SceneNode& effect, int32_t on) = 0;
    // Starts a trail at its node's position; nothing when it runs already.
    virtual void StartTrail(SceneNode& trail) = 0;
    // Stops laying segments; reset also drops the trail's strength.
    virtual void StopTrail(SceneNode& trail, int32_t reset) = 0;
    virtual void SetTrailColor(SceneNode& trail, uint32_t color) = 0;
    // The glow's power, clamped to the effects' limits.
    virtual void SetGlowPower(SceneNode& glow, float power) = 0;
    // Reads the glow settings file once and gives them to every glow; 0 when it cannot be read or a glow
    // refuses them.
    virtual int32_t SetGlowSettings(EngineListOf<SceneNode>& glows, const char* name) = 0;
    // Initialises each glow with its pending settings and drops them; 0 when a glow had none or refused them.
    virtual int32_t InitGlows(EngineListOf<SceneNode>& glows) = 0;
};
