#pragma once
// The visual effects' side of the engine effects that meshes drive: trails (TailFX), glows (EngineFX) and
// bound ellipses (BoundEllipseFX). InstallFxAnswers installs it with MeshObject::SetEngineEffects. Main
// thread only.
class MeshEngineEffects;

// The one instance; it holds no state.
MeshEngineEffects* GetFxEngineEffects();
