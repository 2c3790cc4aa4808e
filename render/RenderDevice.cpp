/*
 * Holds the parts of the drawing interface that do not depend on a particular device: the grouped
 * state setters and the shared bind memory. The Forget functions only compare and clear pointers.
 * They unbind nothing on the device.
 */
#include "render/RenderDevice.h"

Texture* RenderDevice::s_boundTextures[RenderDevice::kBindStages] = {};
IndexBuffer* RenderDevice::s_boundIndexBuffer = nullptr;

RenderDevice::~RenderDevice() = default;

int32_t RenderDevice::SetBlend(int32_t src, int32_t dest, uint32_t factor) {
    // The && stops at the first failure, and states set before it stay changed.
    return SetSrcBlend(src) && SetDestBlend(dest) && SetBlendFactor(factor) ? 1 : 0;
}

int32_t RenderDevice::SetStencil(int32_t compare, uint32_t ref, uint32_t mask, int32_t fail, int32_t zFail,
                                 int32_t pass) {
    return SetStencilFunc(compare) && SetStencilRef(ref) && SetStencilMask(mask) && SetStencilFail(fail) &&
                   SetStencilZFail(zFail) && SetStencilPass(pass)
               ? 1
               : 0;
}

void RenderDevice::ForgetBinding(const Texture* texture) {
    // The search covers every stage, since one texture can be bound at several.
    for (Texture*& bound : s_boundTextures)
        if (bound == texture) bound = nullptr;
}

void RenderDevice::ForgetBinding(const IndexBuffer* buffer) {
    if (s_boundIndexBuffer == buffer) s_boundIndexBuffer = nullptr;
}

void RenderDevice::ForgetAllBindings() {
    for (Texture*& bound : s_boundTextures) bound = nullptr;
    s_boundIndexBuffer = nullptr;
}
