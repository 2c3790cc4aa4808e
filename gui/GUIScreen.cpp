/*
 * Reads the sizes afresh from the engine at each call and keeps no copy, so callers see a changed
 * resolution with their next call.
 */
#include "gui/GUIScreen.h"

#include "core/Root.h"
#include "render/Engine3D.h"
#include "render/RenderKernel.h"

namespace GUIScreen {

void GetBackBufferSize(int32_t& width, int32_t& height) {
    const Engine3D* engine = Root::GetEngine3D();
    width = engine ? static_cast<int32_t>(engine->deviceSettings.backBufferWidth) : 0;
    height = engine ? static_cast<int32_t>(engine->deviceSettings.backBufferHeight) : 0;
}

// Needs the kernel too: an engine without one gives 0 x 0 here, while GetBackBufferSize still
// answers from the settings.
void GetPrimarySize(int32_t& width, int32_t& height) {
    const Engine3D* engine = Root::GetEngine3D();
    const RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    width = kernel ? kernel->GetPrimaryWidth() : 0;
    height = kernel ? kernel->GetPrimaryHeight() : 0;
}

}  // namespace GUIScreen
