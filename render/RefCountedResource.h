#pragma once
// The base of the shared resources (textures, materials, mesh geometry): a reference count and a quality
// priority. Releasing never deletes: a resource whose count falls to 0 marks itself for deletion through its
// layer (when it may be released), and the layer manager deletes it at its next safe point. Every getter of
// the resource managers returns its resource with one reference added for the caller, who releases it when
// done. Main thread only.
#include <cstdint>

class Layer;

class RefCountedResource {
public:
    RefCountedResource() = default;
    // Warns when references remain; deletes nothing else.
    virtual ~RefCountedResource();
    RefCountedResource(const RefCountedResource&) = delete;
    RefCountedResource& operator=(const RefCountedResource&) = delete;

    // One reference less; the new count. Never deletes.
    virtual int32_t Release();
    // One reference more; the new count.
    virtual int32_t AddRef();
    // After every change of the count: +1 for AddRef, 0 for Release.
    virtual void OnRefChange(int32_t added) {}

    int32_t GetRefCount() const { return m_refCount; }
    // The texture quality class 0..2 (0: never scaled down).
    int32_t GetPriority() const { return m_priority; }
    void SetPriority(int32_t priority) { m_priority = priority; }

protected:
    int32_t m_refCount = 0;
    int32_t m_priority = 2;
};

// Tags every resource of a manager's layer (textures, materials, mesh geometry) whose count is 0, whether or
// not it may go by itself; the layer deletes them at its next deletion step.
void ReleaseUnusedResources(Layer& resources);
