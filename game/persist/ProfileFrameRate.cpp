/*
 * Sends both requests through function pointers that start at the engine-backed versions, so
 * callers reach whichever pair SetSources installed last.
 */
#include "game/persist/ProfileFrameRate.h"

#include "core/Root.h"
#include "render/Engine3D.h"

namespace {

float EngineFrameRate() {
    const Engine3D* engine = Root::GetEngine3D();
    // With no engine the rate is 0, which exceeds no non-negative minimum.
    return engine ? engine->GetFramesPerSecond() : 0.0f;
}

void EngineReset() {
    if (Engine3D* engine = Root::GetEngine3D()) engine->ResetDevice();
}

ProfileFrameRate::MeasuredSource g_measured = EngineFrameRate;
ProfileFrameRate::ResetHook g_reset = EngineReset;

}  // namespace

namespace ProfileFrameRate {

float Measured() {
    return g_measured();
}

void ResetDevice() {
    g_reset();
}

void SetSources(MeasuredSource measured, ResetHook reset) {
    g_measured = measured ? measured : EngineFrameRate;
    g_reset = reset ? reset : EngineReset;
}

}  // namespace ProfileFrameRate
