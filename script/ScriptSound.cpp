#include "script/ScriptSound.h"

#include <lua.hpp>
#include <string>

#include "core/Log.h"
#include "core/Root.h"
#include "core/Vec3.h"
#include "media/MusicManager.h"
#include "media/MusicPlayList.h"
#include "media/SoundManager.h"
#include "script/ScriptObjects.h"

namespace ScriptSound {

namespace {

constexpr const char* kAmbientList = "Ambient";
constexpr const char* kBattleList = "Battle";

// The list is made on first use and repeats from its first track after its last.
int AddToRepeatingList(lua_State* L, const char* list) {
    MusicManager* music = GameMusic();
    if (!music || lua_gettop(L) < 1) return 0;
    const std::string track = ScriptBase::TextArgument(L, 1);
    if (!music->FindPlayList(list)) music->CreatePlayList(list);
    music->SetPlayListFlag(list);
    music->AddToPlayList(list, track.c_str());
    return 0;
}

}  // namespace

// PlaySound(name, [volume 1]): a 2D sound from the sound folder, once.
int PlaySound(lua_State* L) {
    const int n = lua_gettop(L);
    if (n == 0) {
        LogWrite("[ScriptSystem] PlaySound hasn't params!\n");
        return 0;
    }
    if (!lua_isstring(L, 1)) {
        LogError("PlaySound: argument 1 (%s) names no sound; nothing plays\n",
                 ScriptBase::DescribeArgument(L, 1).c_str());
        return 0;
    }
    const std::string name = ScriptBase::TextArgument(L, 1);
    const float volume = n == 2 ? static_cast<float>(lua_tonumber(L, 2)) : 1.0f;
    if (SoundManager* sound = Root::GetSoundManager()) sound->PlaySound(name.c_str(), volume);
    return 0;
}

// PlaySound3D(name, position, [volume 1]): a sound heard from a point in space, once.
int PlaySound3D(lua_State* L) {
    const int n = lua_gettop(L);
    if (n == 0) {
        LogWrite("[ScriptSystem] PlaySound hasn't params!\n");
        return 0;
    }
    const std::string name = ScriptBase::TextArgument(L, 1);
    Vec3 position{0.0f, 0.0f, 0.0f};
    if (n >= 2) ScriptBase::ReadVector(L, 2, position);
    const float volume = n == 3 ? static_cast<float>(lua_tonumber(L, 3)) : 1.0f;
    if (SoundManager* sound = Root::GetSoundManager()) sound->PlaySound3D(name.c_str(), position, volume);
    return 0;
}

// PlayMusic(track, [fade-in 0], [fade-out 0]): cross-fades from what plays to the track.
int PlayMusic(lua_State* L) {
    MusicManager* music = GameMusic();
    const int n = lua_gettop(L);
    if (!music || n < 1) return 0;
    const std::string track = ScriptBase::TextArgument(L, 1);
    const float fadeIn = n >= 2 ? static_cast<float>(lua_tonumber(L, 2)) : 0.0f;
    const float fadeOut = n >= 3 ? static_cast<float>(lua_tonumber(L, 3)) : 0.0f;
    music->PlayTrack(track.c_str(), fadeIn, fadeOut);
    return 0;
}

int AddMusicToPlayList(lua_State* L) {
    return AddToRepeatingList(L, kAmbientList);
}

int AddMusicToBattlePlayList(lua_State* L) {
    return AddToRepeatingList(L, kBattleList);
}

// StartPlayList(): the ambient list, shuffled and repeating, started with the default fades.
int StartPlayList(lua_State*) {
    MusicManager* music = GameMusic();
    if (!music) return 0;
    music->SetCurrentPlayList(kAmbientList);
    music->SetPlayListFlag(kAmbientList);
    if (MusicPlayList* list = music->FindPlayList(kAmbientList)) list->Shuffle();
    music->StartPlayList(kAmbientList, -1.0f, -1.0f);
    return 0;
}

}  // namespace ScriptSound
