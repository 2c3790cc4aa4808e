/*
 * Chooses a back end from the environment and builds its system, setting the null one's command
 * log on or off.
 */
#include "platform/d3d/System.h"

#include <cstdlib>
#include <cstring>

#include "platform/d3d/Device.h"
#include "platform/d3d/NullDevice.h"
#include "platform/d3d/gl/GlSystem.h"

namespace platform::gfx {

System::~System() = default;
Device::~Device() = default;

RenderBackend RenderBackendFromEnvironment() {
    const char* value = std::getenv("ORVANE_RENDER");
    // The match is exact, so NULL in capitals gives the GL back end.
    return value && std::strcmp(value, "null") == 0 ? RenderBackend::Null : RenderBackend::Gl;
}

std::unique_ptr<System> CreateSystem(RenderBackend backend, const SystemConfig& config) {
    switch (backend) {
        case RenderBackend::Null: {
            auto system = std::make_unique<NullSystem>(NullProfile::Default(), config);
            const char* log = std::getenv("ORVANE_COMMAND_LOG");
            // An empty variable counts as unset; the log is set explicitly either way.
            system->Control().Log().SetEnabled(log && *log && std::strcmp(log, "0") != 0);
            return system;
        }
        case RenderBackend::Gl:
            return GlSystem::Create(config);
    }
    return nullptr;
}

}  // namespace platform::gfx
