#include "script/ScriptScreenEffects.h"

#include <lua.hpp>
#include <string>

#include "core/ColorValue.h"
#include "core/Log.h"
#include "core/Quaternion.h"
#include "fx/DustFX.h"
#include "fx/FlashFX.h"
#include "gameui/hud/IState_Video.h"
#include "lua/Lua40State.h"
#include "media/VideoPlayer.h"
#include "render/SkyBox.h"
#include "render/World.h"
#include "script/ScriptObjects.h"

namespace ScriptScreenEffects {

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
// The fade's near-black (5 of 255 in each channel), see-through at its ends and opaque at its peak.
constexpr float kFadeShade = 5.0f / 255.0f;
constexpr int32_t kFadeBlendMode = 1;

float FloatArgument(lua_State* L, int index) {
    return static_cast<float>(Lua40::ToNumber(L, index));
}

}  // namespace

// CreateFadeScreen(fade in, fade out, hold), in seconds: the screen darkens, stays dark and clears again.
int CreateFadeScreen(lua_State* L) {
    if (lua_gettop(L) < 3) {
        LogWrite("CreateFadeScreen(): invalid number of arguments!\n");
        return 0;
    }
    const ColorValue clear{kFadeShade, kFadeShade, kFadeShade, 0.0f};
    const ColorValue dark{kFadeShade, kFadeShade, kFadeShade, 1.0f};
    auto* fade = new FlashFX(kFadeBlendMode);
    FlashFX::Start(fade, clear, dark, clear, FloatArgument(L, 1), FloatArgument(L, 2), FloatArgument(L, 3),
                   kFadeBlendMode);
    fade->m_phase = FlashFX::kRising;
    fade->m_elapsed = 0.0f;
    fade->m_startDelay = 0.0f;
    fade->Hide();
    return 0;
}

// LoadCloud(name [, position [, direction]]): the dust cloud of the name, placed by the last two arguments
// when there are more than two.
int LoadCloud(lua_State* L) {
    const int n = lua_gettop(L);
    Vec3 position = Vec3::Zero;
    Quaternion rotation = Quaternion::Identity;
    if (n == 2) ScriptBase::ReadVector(L, 2, position);
    if (n > 2) {
        ScriptBase::ReadVector(L, n - 1, position);
        Vec3 direction;
        ScriptBase::ReadVector(L, n, direction);
        rotation = Quaternion::FromDirection(direction);
    }
    const std::string name = ScriptBase::TextArgument(L, 1);
    DustFX* cloud = CreateDustCloud(name.c_str());
    if (!cloud) {
        LogError("ScriptServiceDispatcher:LoadDust: Cloud not created!");
        return 0;
    }
    cloud->SetRotation(rotation);
    cloud->SetPosition(position);
    return 0;
}

// PlayVideo(name): the video of that description on the game's video player.
int PlayVideo(lua_State* L) {
    if (lua_gettop(L) < 1) {
        LogError("ScriptDispatcherServices::PlayVideo(): invalid params!");
        return 0;
    }
    const std::string name = ScriptBase::TextArgument(L, 1);
    if (VideoPlayer* player = GetGameVideoPlayer()) player->Play(name.c_str());
    return 0;
}

// RotateSkyBox({x, y, z}): the sky box spins by these degrees per second about the world axes; all zero
// stops it where it is.
int RotateSkyBox(lua_State* L) {
    if (lua_gettop(L) != 1) {
        LogError("ScriptDispatcher::RotateSkyBox: invalid params number");
        return 0;
    }
    Vec3 rates;
    ScriptBase::ReadVector(L, 1, rates);
    if (SkyBox* sky = g_World ? g_World->GetSkyBox() : nullptr)
        sky->SetSpin(rates.x * kRadiansPerDegree, rates.y * kRadiansPerDegree, rates.z * kRadiansPerDegree);
    return 0;
}

}  // namespace ScriptScreenEffects
