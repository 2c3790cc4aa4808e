#pragma once
// The base of everything that is updated every game tick, drawn every frame, or kept in a set that other
// code walks: a member of one or more numbered layers of the LayerManager (Root's g_LayerManager).
//
// Objects are never deleted in the middle of a layer pass: code marks an object with SetTag(1) and the
// layer manager deletes marked objects at its safe points (the end of the third update pass, the device
// passes). Deleting an object directly makes it leave every layer, and any walk of those layers continues
// with the next member. Main thread only.
#include <cstdint>

struct Vec3;
class Layer;
struct LayerElement;
struct LayerMembership;

class LayerObject {
public:
    // An object in no layer.
    LayerObject() = default;
    // Joins the layer of the id in Root's layer manager, creating that layer (render and update on, game
    // time off, no callbacks) when it does not exist yet. Without a layer manager, or for an id outside
    // 0..49, the object starts in no layer.
    explicit LayerObject(int32_t layerId);
    // Leaves every layer.
    virtual ~LayerObject();
    LayerObject(const LayerObject&) = delete;
    LayerObject& operator=(const LayerObject&) = delete;

    // The three update passes, in this order once per game update.
    virtual void Update(float timeStep) {}
    virtual void Update2(float timeStep) {}
    virtual void Update3(float timeStep) {}
    // The device was lost or released: an override releases its device resources and clears the
    // device-resources-valid flag.
    virtual void OnDeviceLost() {}
    // The device was reset or re-created: an override makes its resources again and sets the flag, or
    // tags itself for deletion when it is no longer wanted.
    virtual void OnDeviceReset() {}
    // Draws the object; frameFraction (0..1) interpolates between the previous and the current update.
    virtual void Render(float frameFraction) {}
    // A nonzero tag marks the object for deletion; 0 clears the mark.
    virtual void SetTag(int32_t tag);
    // Nonzero (with position and radius filled) when the object wants back-to-front drawing on a sorted
    // layer; the base answers 0.
    virtual int32_t GetSortPosition(float frameFraction, Vec3& position, float& radius) { return 0; }

    // Joins the layer of the id as its newest member, as the constructor with an id does.
    void JoinLayer(int32_t layerId);
    // Leaves every layer it is a member of.
    void RemoveFromAllLayers();
    // 1 when the object is a member of the layer.
    int32_t IsInLayer(const Layer* layer) const;

    // Whether the owning class shows the object (the passes do not look at it).
    void Show() { m_shown = 1; }
    void Hide() { m_shown = 0; }
    int32_t IsShown() const { return m_shown; }

    int32_t GetTag() const { return m_tag; }
    int32_t GetVisibleMark() const { return m_visibleMark; }
    void SetVisibleMark(int32_t mark) { m_visibleMark = mark; }
    int32_t AreDeviceResourcesValid() const { return m_deviceResourcesValid; }
    void SetDeviceResourcesValid(int32_t valid) { m_deviceResourcesValid = valid; }

private:
    friend class Layer;
    LayerMembership* m_memberships = nullptr;
    int32_t m_visibleMark = 0;           // a general mark of the owning class
    int32_t m_deviceResourcesValid = 1;  // tested by the device passes
    int32_t m_tag = 0;
    int32_t m_shown = 1;
};
