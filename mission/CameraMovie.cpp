#include "mission/CameraMovie.h"

namespace {

constexpr const char* kCallSuffix = "();";

// Ids count up for the whole run, so a script object never finds a later movie by a stale id.
int32_t g_nextMovieId = 0;

String CallText(const char* name) {
    String text(name);
    text.AppendFormat("%s", kCallSuffix);
    return text;
}

}  // namespace

CameraMovie::CameraMovie(int32_t type) : cameraType(type), id(g_nextMovieId++) {}

int32_t CameraMovie::PeekNextId() {
    return g_nextMovieId;
}

void CameraMovie::SetActionScript(const char* name) {
    if (name) actionScript = CallText(name);
}

void CameraMovie::SetEscapeScript(const char* name) {
    if (name) escapeScript = CallText(name);
}

int32_t CameraMovie::HasTarget(uint32_t target) const {
    for (int32_t i = 0; i < targets.Count(); ++i)
        if (targets[i] == target) return 1;
    return 0;
}

void CameraMovie::AddScriptKey(const char* name, float time) {
    ScriptKey key;
    key.script = CallText(name ? name : "");
    key.time = time;
    scriptKeys.Add(key);
}
