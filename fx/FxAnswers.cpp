#include "fx/FxAnswers.h"

#include "core/Root.h"
#include "fx/EffectSound.h"
#include "fx/FxEngineEffects.h"
#include "media/SoundControlActive.h"
#include "media/SoundManager.h"
#include "render/MeshObject.h"

namespace {

int32_t PlayEffectSoundUnlessHeldBack(const char* name, const Vec3& position, float volume) {
    const SoundControlActive* control = Root::GetSoundControlActive();
    if (control && control->fields[0]) return 0;
    return PlaySound3DAt(name, position, volume);
}

}  // namespace

void InstallFxAnswers() {
    MeshObject::SetEngineEffects(GetFxEngineEffects());
    SetEffectSoundPlayer(&PlayEffectSoundUnlessHeldBack);
}

void RemoveFxAnswers() {
    MeshObject::SetEngineEffects(nullptr);
    SetEffectSoundPlayer(nullptr);
}
