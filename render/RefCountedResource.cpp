#include "render/RefCountedResource.h"

#include "core/Log.h"

RefCountedResource::~RefCountedResource() {
    if (m_refCount != 0)
        LogWarning("Delete resource (%p) with RefCount=%i\n", static_cast<void*>(this), m_refCount);
}

int32_t RefCountedResource::Release() {
    --m_refCount;
    OnRefChange(0);
    return m_refCount;
}

int32_t RefCountedResource::AddRef() {
    ++m_refCount;
    OnRefChange(1);
    return m_refCount;
}
