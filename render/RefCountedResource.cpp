/*
 * Keeps the count and reports each change through OnRefChange, and tags the unreferenced resources
 * of a layer for deletion.
 */
#include "render/RefCountedResource.h"

#include "core/Log.h"
#include "render/LayerManager.h"
#include "render/LayerObject.h"

RefCountedResource::~RefCountedResource() {
    if (m_refCount != 0)
        LogWarning("Delete resource (%p) with RefCount=%i\n", static_cast<void*>(this), m_refCount);
}

int32_t RefCountedResource::Release() {
    --m_refCount;
    // Runs after the decrement, so an override sees the new count.
    OnRefChange(0);
    return m_refCount;
}

int32_t RefCountedResource::AddRef() {
    ++m_refCount;
    OnRefChange(1);
    return m_refCount;
}

void ReleaseUnusedResources(Layer& resources) {
    LayerIterator walk(&resources);
    while (LayerObject* object = walk.Next()) {
        // Layer objects that are not resources give null here and are skipped.
        auto* resource = dynamic_cast<RefCountedResource*>(object);
        if (resource && resource->GetRefCount() == 0) object->SetTag(1);
    }
}
