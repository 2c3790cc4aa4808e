/*
 * Connects meshes to the engine effects and effect sounds to the 3D sound player; passing null
 * disconnects both.
 */
#include "fx/FxAnswers.h"

#include "fx/EffectSound.h"
#include "fx/FxEngineEffects.h"
#include "media/SoundManager.h"
#include "render/MeshObject.h"

void InstallFxAnswers() {
    MeshObject::SetEngineEffects(GetFxEngineEffects());
    SetEffectSoundPlayer(&PlaySound3DAt);
}

void RemoveFxAnswers() {
    MeshObject::SetEngineEffects(nullptr);
    SetEffectSoundPlayer(nullptr);
}
