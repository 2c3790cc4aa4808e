/*
 * An editor for painting stars on the sky with the mouse and the console, which also serves as a
 * test bench for visual effects. The constructor takes the current world and adds a preview
 * symbol, a sky, a projectile manager and a test mesh. Each frame ProcessInput passes the input to
 * HandleEditKeys, which shows a direction, places a star, erases one or hands over to the test
 * keys. Console commands find the editor or its world through static pointers and do nothing when
 * these are null. The undo list is static too and describes the stars of the world's current set,
 * so the load commands empty it.
 */
#include "game/states/StarEditorState.h"

#include <cstdio>
#include <iterator>

#include "core/Console.h"
#include "core/Cp1251Literal.h"
#include "core/FileName.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/SlotOwned.h"
#include "fx/AuraFX.h"
#include "fx/BoundEllipseFX.h"
#include "fx/EffectCache.h"
#include "fx/EngineFX.h"
#include "fx/ExplosionFX.h"
#include "fx/FlashFX.h"
#include "fx/ParticleSystem.h"
#include "fx/ProjectileManager.h"
#include "fx/RayFX.h"
#include "fx/ShaderFX.h"
#include "game/Game.h"
#include "gameui/hud/GameInterface.h"
#include "media/Input.h"
#include "media/MouseControl.h"
#include "render/Camera.h"
#include "render/DirectionAngles.h"
#include "render/MeshObject.h"
#include "render/PlaneSymbol.h"
#include "render/SkyStars.h"
#include "render/SmallRoutines.h"
#include "render/TextureManager.h"
#include "render/TuvSet.h"
#include "render/World.h"

// Set by the constructor and cleared by StopEditing; while it is null, the console commands that
// need an editor have no effect.
StarEditorState* StarEditorState::s_current = nullptr;
World* StarEditorState::s_world = nullptr;
ProjectileManager* StarEditorState::s_projectiles = nullptr;
MeshObject* StarEditorState::s_mothership = nullptr;
EngineFX* StarEditorState::s_testEngine = nullptr;
// One entry per star placed by hand, newest last: -1 for a point star, otherwise the value
// AddPlaneStar returned.
std::vector<int32_t> StarEditorState::s_undo;

namespace {

// 180 divided by pi: an angle of 1.5708 radians is shown as 90 degrees.
constexpr float kStarEditorStateRadiansToDegrees = 57.29578f;
const char kStarsFolder[] = "data/environment/";

constexpr Cp1251Literal kPointStarSet("Текущая звезда: <точка> установлена");
constexpr Cp1251Literal kNoStars("Ошибка: звёзды не загружены");
constexpr Cp1251Literal kIndexTooLarge("Ошибка: индекс превышает кол-во типов звёзд в рессурсе, макс %i");
constexpr Cp1251Literal kSpriteStarSet("Текущая звезда: <плоская>, размер=%f, установлена");
constexpr Cp1251Literal kStarError("Ошибка установки параметров для звезды");
constexpr Cp1251Literal kStarsInitialised("Иинициализированы звёзды по файлу %s");
constexpr Cp1251Literal kStarsInitError("Ошибка инициализации звёзд по файлу %s");
constexpr Cp1251Literal kSaveError("Ошибка сохранения файла %s");
constexpr Cp1251Literal kLoadError("Ошибка загрузки файла %s");
constexpr Cp1251Literal kStarEditorStateColorError("Error: не правельный формат цвета, надо типа: 0xFFFFFFF");
constexpr Cp1251Literal kArgIndex("индекс звезды в tuv начиная с 1, 0 - точечная");
constexpr Cp1251Literal kArgSize("размер звезды");
constexpr Cp1251Literal kStarEditorStateArgTexture("файл с текстурой (TUV загружается с тем же именем)");
constexpr Cp1251Literal kArgStarsFile("файл.str");
constexpr Cp1251Literal kArgEnvFile("файл.env");
constexpr Cp1251Literal kStarEditorStateArgColor("цвет 0xAARRGGBB");

const char kStarEditorStateHelp[] =
    "Click: a star; Shift+click: paint stars; Backspace: undo; C: star count; Space: direction; "
    "F2..F9, 1..4: test effects; Pause: pause";

// The stars path of an outside name: the name must be a plain file name.
bool StarsPath(const char* name, String& out) {
    // A refused name leaves the output untouched, so callers must stop on false. An accepted
    // "test.str" becomes "data/environment/test.str".
    if (!IsPlainFileName(name)) {
        LogError("StarEditorState: refused file name '%s'\n", name ? name : "");
        return false;
    }
    out.Format("%s%s", kStarsFolder, name);
    return true;
}

}  // namespace

// The console side of the editor.
struct StarEditorCommands {
    // Null once editing has stopped. The handlers below return 1 in every case and report a
    // failure only as printed text.
    static StarEditorState* Editor() { return StarEditorState::s_current; }

    static int32_t Star(Console& console, ConsoleValueList& args) {
        if (StarEditorState* editor = Editor()) {
            // SetCurrentStar prints its own reason for missing stars or an index that is too
            // large, and this line follows it. For a negative index this is the only message.
            if (!editor->SetCurrentStar(args.GetAt(0)->GetInt(), args.GetAt(1)->AsFloat()))
                console.Print("%s", kStarError.Text());
        }
        return 1;
    }
    static int32_t InitStars(Console& console, ConsoleValueList& args) {
        const String name = args.GetAt(0)->AsString();
        if (StarEditorState* editor = Editor()) {
            if (editor->InitStars(name.Text()))
                console.Print(kStarsInitialised.Text(), name.Text());
            else
                console.Print(kStarsInitError.Text(), name.Text());
        }
        return 1;
    }
    static int32_t SaveStars(Console& console, ConsoleValueList& args) {
        const String name = args.GetAt(0)->AsString();
        if (StarEditorState* editor = Editor())
            if (!editor->SaveStars(name.Text())) console.Print(kSaveError.Text(), name.Text());
        return 1;
    }
    static int32_t LoadStars(Console& console, ConsoleValueList& args) {
        const String name = args.GetAt(0)->AsString();
        if (StarEditorState* editor = Editor())
            if (!editor->LoadStars(name.Text())) console.Print(kLoadError.Text(), name.Text());
        return 1;
    }
    static int32_t LoadEnv(Console& console, ConsoleValueList& args) {
        const String name = args.GetAt(0)->AsString();
        // Cleared even when the file then fails to load. The entries describe the stars of the sky
        // that is being replaced, and erasing by them would remove the wrong ones.
        StarEditorState::s_undo.clear();
        if (World* world = StarEditorState::s_world)
            if (!world->InitSky(name.Text())) console.Print(kLoadError.Text(), name.Text());
        return 1;
    }
    static int32_t Color(Console& console, ConsoleValueList& args) {
        const String text = args.GetAt(0)->AsString();
        unsigned int color = 0;
        // The %x format takes the digits with or without a leading 0x, so "0xFF00FF00" and
        // "FF00FF00" give the same colour. Reading stops at the first other character; only text
        // without a leading hex number is an error.
        if (std::sscanf(text.Text(), "%x", &color) != 1) {
            console.Print("%s", kStarEditorStateColorError.Text());
            return 1;
        }
        if (StarEditorState* editor = Editor()) editor->SetColor(color);
        return 1;
    }
};

namespace {

// Each row ties a command name to its handler and its arguments. The handlers read arguments by
// position, so their order and types here must match the GetAt calls above.
const EditorCommand kStarEditorStateCommands[] = {
    {"env_star",
     &StarEditorCommands::Star,
     {{CONSOLE_INT, kArgIndex.Text(), 1}, {CONSOLE_FLOAT, kArgSize.Text(), 1}}},
    {"env_initstars",
     &StarEditorCommands::InitStars,
     {{CONSOLE_STRING, kStarEditorStateArgTexture.Text(), 1}}},
    {"env_savestars", &StarEditorCommands::SaveStars, {{CONSOLE_STRING, kArgStarsFile.Text(), 1}}},
    {"env_loadstars", &StarEditorCommands::LoadStars, {{CONSOLE_STRING, kArgStarsFile.Text(), 1}}},
    {"env_loadenv", &StarEditorCommands::LoadEnv, {{CONSOLE_STRING, kArgEnvFile.Text(), 1}}},
    {"env_color", &StarEditorCommands::Color, {{CONSOLE_STRING, kStarEditorStateArgColor.Text(), 1}}},
};

}  // namespace

// Without a world the editor still gets its preview and projectile manager, but no sky and no test
// mesh; that is why later code tests s_world and s_mothership.
StarEditorState::StarEditorState()
    : EditorState(kKind, kStarEditorStateCommands, std::size(kStarEditorStateCommands)) {
    s_current = this;
    s_world = g_World;
    // The two bits are added to the flags already set: 4 becomes 7.
    if (s_world) s_world->SetDebugFlags(s_world->GetDebugFlags() | 1 | 2);

    m_preview = new SlotOwned<PlaneSymbol>(&m_preview, 1);
    if (TextureManager* textures = Root::GetTextureManager())
        m_preview->SetTexture(textures->GetSymbollTexture(1, "1a.dds", -1, -1, -1));
    m_preview->SetText(" ", 32, 1);
    m_preview->SetBlendMode(3);
    m_preview->SetAllColors(m_color);
    m_preview->SetSize(0, 100.0f, 100.0f);
    m_preview->SetPosition(0, 0.0f, 500.0f);

    if (s_world) s_world->InitSky("edit.env");

    s_projectiles = new ProjectileManager();
    s_projectiles->Init();
    s_projectiles->showExpiryEffects = 1;

    // The test mesh needs the world to live in.
    if (!s_world) return;
    s_mothership = new MeshObject("mothership");
    s_mothership->SetPosition({0.0f, -10.0f, 0.0f});
    s_mothership->AttachTo(s_world, Transform::InheritFull);
}

// StopEditing comes first because it clears s_current when this editor is the current one. If a
// newer editor has registered itself meanwhile, s_current stays set and the shared pointers are
// kept for it. The test engine is deleted in both cases.
StarEditorState::~StarEditorState() {
    StopEditing();
    delete s_testEngine;
    s_testEngine = nullptr;
    delete m_preview;
    m_preview = nullptr;
    // The test shots' manager and the test mesh stay with the scene.
    if (!s_current) {
        s_projectiles = nullptr;
        s_mothership = nullptr;
        s_world = nullptr;
    }
}

void StarEditorState::StopEditing() {
    EditorState::StopEditing();
    // A newer editor may have taken the pointer over already; stopping the older one must not cut
    // the console off from it.
    if (s_current == this) s_current = nullptr;
}

// Applies to the preview and to stars placed from now on; stars already in the sky keep their
// colour.
void StarEditorState::SetColor(uint32_t color) {
    m_color = color;
    if (m_preview) m_preview->SetAllColors(color);
}

// Index 0 selects point stars and works even before any stars are loaded. Other indices count the
// texture's rectangles from 1: with 8 of them, 1 to 8 are accepted, 9 prints the maximum of 8, and
// -1 is refused without a message. A star set without a texture counts as having none, so every
// positive index is refused. On refusal the previous choice stays.
int32_t StarEditorState::SetCurrentStar(int32_t index, float size) {
    Console* console = Root::GetConsole();
    if (index == 0) {
        m_starIndex = 0;
        m_starSize = 0.0f;
        if (console) console->Print("%s", kPointStarSet.Text());
        return 1;
    }
    SkyStars* stars = s_world ? s_world->GetStars() : nullptr;
    if (!stars) {
        if (console) console->Print("%s", kNoStars.Text());
        return 0;
    }
    const int32_t symbols = stars->GetTexture() ? stars->GetTexture()->GetRectCount() : 0;
    if (index < 0) return 0;
    if (index > symbols) {
        if (console) console->Print(kIndexTooLarge.Text(), symbols);
        return 0;
    }
    m_starIndex = index;
    m_starSize = size;
    if (console) console->Print(kSpriteStarSet.Text(), size);
    return 1;
}

int32_t StarEditorState::SaveStars(const char* name) {
    SkyStars* stars = s_world ? s_world->GetStars() : nullptr;
    if (!stars) {
        if (Console* console = Root::GetConsole()) console->Print("%s", kNoStars.Text());
        return 0;
    }
    String path;
    if (!StarsPath(name, path)) return 0;
    return stars->SaveStarsToFile(path.Text());
}

int32_t StarEditorState::LoadStars(const char* name) {
    // The history goes before the name is checked, so even a refused name ends the chance to undo.
    s_undo.clear();
    String path;
    if (!s_world || !StarsPath(name, path)) return 0;
    SkyStars* stars = new SkyStars();
    // The empty set is given to the world before the file is read, so after a failed read the
    // former stars do not come back.
    s_world->SetStars(stars);
    return stars->LoadFromFile(path.Text(), 0.0f);
}

int32_t StarEditorState::InitStars(const char* textureName) {
    s_undo.clear();
    if (!s_world) return 0;
    SkyStars* stars = new SkyStars();
    s_world->SetStars(stars);
    stars->InitPlanes(textureName, 100.0f, 8);
    return 1;
}

void StarEditorState::ProcessInput(float timeStep, int32_t& flags) {
    if (!(flags & INPUT_KEYBOARD_MOUSE)) return;
    if (Input* input = GameInput()) HandOverRightDrag(*input);
    HandleEditKeys();
    // The input counts as used from here on; whoever gets the flags next finds the bit cleared.
    flags &= ~INPUT_KEYBOARD_MOUSE;
}

// Does one thing per call, in the order direction, place, erase, test keys. Space therefore wins
// over a click in the same frame, and the test keys are not looked at while stars are being
// painted.
void StarEditorState::HandleEditKeys() {
    Input* input = GameInput();
    if (!input) return;
    float x = 0.0f, y = 0.0f;
    if (MouseControl* mouse = Root::GetMouseControl()) mouse->GetNormalizedPosition(x, y);

    const bool space = Released(*input, platform::KEY_SPACE);
    bool place = input->GetMouseButtonState(MOUSE_LEFT) == KEY_RELEASED;
    const bool shift = Down(*input, platform::KEY_LSHIFT);
    // Backspace alone erases one star when it is released; with Shift it erases one on each call
    // while held.
    const bool erase = Released(*input, platform::KEY_BACK) || (shift && Down(*input, platform::KEY_BACK));
    float sizeFactor = 1.0f;
    SkyStars* stars = s_world ? s_world->GetStars() : nullptr;

    if (Released(*input, platform::KEY_C)) {
        String count;
        count.Format("stars: %i", stars ? stars->GetStarCount() : 0);
        Notify(count);
    }
    // Painting places a star on every call while the button is held, scattered around the pointer.
    // A random draw of 0 shifts a coordinate by -0.1, 16383 by nothing and 32766 by 0.1.
    if (shift && Input::IsStateDown(input->GetMouseButtonState(MOUSE_LEFT))) {
        place = true;
        x += (static_cast<float>(Random::Next()) / 16383.0f - 1.0f) * 0.1f;
        y += (static_cast<float>(Random::Next()) / 16383.0f - 1.0f) * 0.1f;
        // The same draws give size factors of 0.7, 1 and 1.3. The factor is used for plane stars
        // only, as point stars have no size here.
        sizeFactor = 1.0f + (static_cast<float>(Random::Next()) / 16383.0f - 1.0f) * 0.3f;
    }

    Camera* camera = s_world ? s_world->GetActiveCamera() : nullptr;
    if (space) {
        Vec3 d;
        if (camera) Camera::ScreenToWorldDirection(d, *camera, x, y);
        float elevation, azimuth;
        DirectionToAzimuthElevation(d, elevation, azimuth);
        String text;
        text.Format("azimuth %f elevation %f", azimuth * kStarEditorStateRadiansToDegrees,
                    elevation * kStarEditorStateRadiansToDegrees);
        Notify(text);
    } else if (place) {
        // Left before anything is recorded, so that the undo list gets no entry without a star.
        if (!stars || !camera) return;
        Vec3 d;
        Camera::ScreenToWorldDirection(d, *camera, x, y);
        if (m_starIndex == 0) {
            // A point star is stored as a position on the star sphere: direction (0, 0, 1) with a
            // radius of 100 gives (0, 0, 100). A plane star is given the bare direction.
            stars->AddPointStar(d * stars->GetRadius(), m_color);
            s_undo.push_back(-1);
        } else {
            // The current index counts from 1 and the star set from 0, so index 3 is passed as 2.
            s_undo.push_back(stars->AddPlaneStar(d, m_color, m_starSize * sizeFactor, m_starIndex - 1));
        }
    } else if (erase) {
        // Only stars placed by hand since the last load have entries, so loaded stars cannot be
        // erased. The newest entry must go with the newest star, which is why the list is used
        // strictly from its end.
        if (stars && !s_undo.empty()) {
            stars->RemoveLastStar(s_undo.back());
            s_undo.pop_back();
        }
    } else {
        HandleTestKeys();
    }
}

// The keys are tested independently, so several can act in one call. The effect keys that clear
// the cache do it before loading, so that a changed test file is read again instead of the cached
// properties being reused.
void StarEditorState::HandleTestKeys() {
    Input* input = GameInput();
    if (!input) return;
    World* world = s_world;
    if (Released(*input, platform::KEY_F1)) Notify(String(kStarEditorStateHelp));
    if (Released(*input, platform::KEY_F2)) {
        EffectCache::Clear(EFFECT_PARTICLESYSTEM);
        CreateParticleSystem({0.0f, 0.0f, 1.0f}, Vec3::Zero, "test.pst", nullptr, 1);
    }
    if (Released(*input, platform::KEY_F3)) {
        // The former test engine is deleted first, so there is at most one, and the Left and Right
        // keys steer that one.
        delete s_testEngine;
        s_testEngine = new SlotOwned<EngineFX>(&s_testEngine);
        EffectCache::Clear(EFFECT_ENGINE);
        EngineFXProperties properties;
        EngineFXProperties::Load(properties, "test.efx");
        EngineFX::Init(s_testEngine, properties, {1.0f, 1.0f, 5.0f});
        if (world) s_testEngine->AttachTo(world, Transform::InheritFull);
        EngineFX::SetPower(s_testEngine, 1.0f);
    }
    // The step is per call, not per second: five calls with the key held take the power from 1.0
    // to about 0.5, so the change is faster at a higher frame rate.
    if (s_testEngine && Down(*input, platform::KEY_LEFT))
        EngineFX::SetPower(s_testEngine, s_testEngine->GetPower() - 0.1f);
    if (s_testEngine && Down(*input, platform::KEY_RIGHT))
        EngineFX::SetPower(s_testEngine, s_testEngine->GetPower() + 0.1f);
    if (Released(*input, platform::KEY_F4)) {
        EffectCache::Clear(EFFECT_EXPLOSION);
        CreateExplosion("test.exp", Vec3::Zero, 0, 1, 0.0f, 1);
    }
    if (Released(*input, platform::KEY_F5)) LoadRayFx({0.0f, 0.0f, 30.0f});
    if (Released(*input, platform::KEY_F6) && world) {
        // The auras are gathered before any is deleted, so the scene tree does not change while it
        // is walked. This removes every aura in the world, not just the one from the last key
        // press.
        std::vector<SceneNode*> auras;
        CollectNodesByKind(world, SceneNode::kKindAura, auras);
        for (auto it = auras.rbegin(); it != auras.rend(); ++it) delete *it;
        EffectCache::Clear(EFFECT_AURA);
        AuraFXProperties properties;
        AuraFXProperties::Load(properties, "test.afx");
        AuraFX* aura = new AuraFX();
        AuraFX::Init(aura, properties, 0.5f);
        aura->AttachTo(world, Transform::InheritFull);
    }
    if (Released(*input, platform::KEY_F7) && world) {
        EffectCache::Clear(EFFECT_BOUNDELLIPSE);
        BoundEllipseFXProperties properties;
        BoundEllipseFXProperties::Load(properties, "test.bfx");
        // Each press adds another ellipse; unlike the auras, earlier ones are not removed here.
        BoundEllipseFX* ellipse = new BoundEllipseFX();
        ellipse->AttachTo(world, Transform::InheritFull);
        ellipse->SetPosition(Vec3::Zero);
        BoundEllipseFX::Init(ellipse, properties, {1.0f, 2.0f, 3.0f});
    }
    // The effect needs a mesh to work on, and the test mesh exists only when the editor was made
    // with a world.
    if (Released(*input, platform::KEY_F8) && s_mothership) {
        ShaderFX* effect = new ShaderFX(s_mothership);
        EffectCache::Clear(EFFECT_SHADER);
        ShaderFXProperties properties;
        ShaderFXProperties::Load(properties, "test.shfx");
        ShaderFX::Apply(effect, properties);
        s_mothership->AddFX(effect);
    }
    if (Released(*input, platform::KEY_F9)) {
        EffectCache::Clear(EFFECT_FLASH);
        CreateFlashFX(Vec3::Zero, "test.flsh", 0.0f);
    }
    static const int32_t kShotKeys[4] = {platform::KEY_1, platform::KEY_2, platform::KEY_3, platform::KEY_4};
    static const float kShotSpeeds[4] = {70.0f, 50.0f, 20.0f, 20.0f};
    for (int32_t i = 0; i < 4; ++i) {
        // The key's place in the table selects both the shot number and its speed: the third key
        // creates shot 3 at speed 20. The two tables must therefore stay in the same order.
        if (!Released(*input, kShotKeys[i]) || !s_projectiles) continue;
        ShotPlacement placement;
        MakeShotPlacement(placement, Vec3::Zero, Quaternion::Identity);
        s_projectiles->CreateSFX(UniqID(), placement, {0.0f, 0.0f, 1.0f}, 1, 10.0f, i + 1, 0, kShotSpeeds[i],
                                 60.0f);
    }
    if (Released(*input, platform::KEY_PAUSE)) {
        // A paused game goes to mode 1 and any other mode goes to 0. The mode before the pause is
        // not remembered, so resuming gives mode 1 whatever was set earlier.
        if (Game* game = Root::GetGame()) game->SetTimeMode(game->GetTimeMode() != Game::kPaused ? 0 : 1);
    }
}
