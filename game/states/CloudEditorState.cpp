/*
 * Lets a developer compose a particle cloud live: the input step turns mouse and keys into edits
 * of one DustFX, while console handlers change the same cloud and the values used for the next
 * particle. The handlers are static and find the editor through s_current, so they change nothing
 * once it is cleared. Size, colour, cell and cells per side affect particles placed afterwards;
 * glow, fade, rotation, texture and fog go straight to the cloud. The world may delete the cloud
 * first, so the pointer is tested before each use after construction.
 */
#include "game/states/CloudEditorState.h"

#include <cstdio>
#include <iterator>

#include "core/Console.h"
#include "core/Cp1251Literal.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/SlotOwned.h"
#include "fx/DustFX.h"
#include "game/Game.h"
#include "gameui/hud/GameInterface.h"
#include "media/Input.h"
#include "media/MouseControl.h"
#include "render/Camera.h"
#include "render/CameraManager.h"
#include "render/DirectionAngles.h"
#include "render/MeshObject.h"
#include "render/TextureManager.h"
#include "render/TuvSet.h"
#include "render/World.h"

CloudEditorState* CloudEditorState::s_current = nullptr;
// Copied from g_World by each new editor; the editor does not own it.
World* CloudEditorState::s_world = nullptr;

namespace {

constexpr float kPi = 3.14159265f;
// 180 divided by pi; used only to show angles in degrees in the notice.
constexpr float kRadiansToDegrees = 57.29578f;
// Added or taken per key release: from the initial 500, one D gives 550 and one A gives 450.
constexpr float kSizeStep = 50.0f;

// Says that setting the parameters failed. The handlers that print it return 0 and leave the cloud
// as it was.
constexpr Cp1251Literal kParameterError("Ошибка установки параметров");
constexpr Cp1251Literal kColorError("Error: не правильный формат цвета, надо типа: 0xAARRGGBB");
constexpr Cp1251Literal kValueError("Error: не правильное значение");
constexpr Cp1251Literal kArgStep("шаг");
constexpr Cp1251Literal kArgGlow("glow factor - коэф. увеличения размера от расстояния");
constexpr Cp1251Literal kArgNear("ближняя граница");
constexpr Cp1251Literal kArgFar("дальняя граница");
constexpr Cp1251Literal kArgFade("длина затухания за дальней");
constexpr Cp1251Literal kArgColor("цвет партикля 0xAARRGGBB");
constexpr Cp1251Literal kArgTexture("имя текстуры");
constexpr Cp1251Literal kArgSide("кол-во партиклей по одной стороне, общее равно квадрату");
constexpr Cp1251Literal kArgRotate("rotate_speed - скорость вращения, 0 - отменить");
constexpr Cp1251Literal kArgPosition("коэф. позиции относительно камеры, 1 - def, >1 - виузально увеличение");
constexpr Cp1251Literal kArgCloudFile("имя файла с облаками");
constexpr Cp1251Literal kArgFog("включение/выключение хардварного тумана");

const char kHelp[] =
    "Click: a particle; Shift+click: paint; Backspace: undo; A/D: size; W/S: texture cell; C: count; "
    "Space: save and reload clouds1.cld; arrows: camera; Pause: pause";

}  // namespace

// The console side of the editor.
struct CloudEditorCommands {
    static CloudEditorState* Editor() { return CloudEditorState::s_current; }
    // Null without an editor and also when the world has already deleted the cloud, so a handler
    // needs just this one test.
    static DustFX* Cloud() { return Editor() ? Editor()->m_cloud : nullptr; }

    // Two arguments set the pair, any other number prints the current one. The result is 0 only
    // for refused values; a missing cloud still gives 1.
    static int32_t GlowFactor(Console& console, ConsoleValueList& args) {
        DustFX* cloud = Cloud();
        if (!cloud) return 1;
        if (args.Count() == 2) {
            const int32_t step = args.GetAt(0)->GetInt();
            const float factor = args.GetAt(1)->AsFloat();
            // Both values are checked before either is stored, so a refused command leaves no
            // half-changed pair. A step of 0 is accepted, a factor of 0 is not.
            if (step < 0 || factor <= 0.0f) {
                console.Print("%s", kParameterError.Text());
                return 0;
            }
            cloud->m_glowStep = step;
            cloud->m_glowFactor = factor;
            return 1;
        }
        console.Print("Current cl_glow_factor = %i %.2f", cloud->m_glowStep,
                      static_cast<double>(cloud->m_glowFactor));
        return 1;
    }
    static int32_t FadeFactors(Console& console, ConsoleValueList& args) {
        DustFX* cloud = Cloud();
        if (!cloud) return 1;
        if (args.Count() == 3) {
            float nearDepth = args.GetAt(0)->AsFloat();
            const float farDepth = args.GetAt(1)->AsFloat();
            const float length = args.GetAt(2)->AsFloat();
            // A negative far boundary overrides the near one with -1, and the order test follows.
            // So "100 -1 50" is stored as -1, -1, 50, while "100 -5 50" is refused because -1 is
            // greater than -5.
            if (farDepth < 0.0f) nearDepth = -1.0f;
            if (nearDepth > farDepth) return 0;
            cloud->SetDistanceFactors(nearDepth, farDepth, length);
            return 1;
        }
        console.Print("Current distance_factor = %f %f %f", static_cast<double>(cloud->m_fadeNear),
                      static_cast<double>(cloud->m_fadeFar), static_cast<double>(cloud->m_fadeLength));
        return 1;
    }
    static int32_t Color(Console& console, ConsoleValueList& args) {
        CloudEditorState* editor = Editor();
        if (!editor) return 1;
        if (args.Count() >= 1) {
            unsigned int color = 0;
            // Reads hexadecimal with or without the prefix: "0xFF8040FF" and "FF8040FF" give the
            // same colour. Text that does not begin with a hexadecimal number is refused before
            // m_color is touched.
            if (std::sscanf(args.GetAt(0)->AsString().Text(), "%x", &color) != 1) {
                console.Print("%s", kColorError.Text());
                return 0;
            }
            editor->m_color = color;
        }
        // Also confirms a colour just set. Leading zeros are not printed: 0x00FF00FF shows as
        // 0xFF00FF.
        console.Print("Current color 0x%X", editor->m_color);
        return 1;
    }
    static int32_t TextureName(Console& console, ConsoleValueList& args) {
        DustFX* cloud = Cloud();
        if (!cloud) return 1;
        if (args.Count() >= 1) {
            TextureManager* textures = Root::GetTextureManager();
            TextureResource* texture =
                textures ? textures->GetTexture(args.GetAt(0)->AsString().Text(), 1, -1, 1) : nullptr;
            cloud->SetTexture(texture);
            // A texture resource alone does not count as loaded: it must also have its device
            // texture.
            console.Print("%s", texture && texture->GetDeviceTexture() ? "Texture loaded ok"
                                                                       : "Error: texture not loaded");
        }
        // Asks the cloud instead of using the local result, so the name shown is that of the
        // texture the cloud really holds.
        if (TextureResource* texture = cloud->GetTexture())
            console.Print("Current texture %s", texture->m_name.Text());
        return 1;
    }
    static int32_t SideCount(Console& console, ConsoleValueList& args) {
        CloudEditorState* editor = Editor();
        if (!editor) return 1;
        if (args.Count() >= 1) {
            const int32_t value = args.GetAt(0)->GetInt();
            // The count is squared and divided by later: 0 would break the cell size, and 255
            // gives 65025 cells.
            if (value < 1 || value > 255) {
                console.Print("%s", kValueError.Text());
                return 0;
            }
            editor->m_sideCount = value;
            return 1;
        }
        console.Print("Current cl_side_count = %i", editor->m_sideCount);
        return 1;
    }
    static int32_t RotateParams(Console& console, ConsoleValueList& args) {
        DustFX* cloud = Cloud();
        if (!cloud) return 1;
        if (args.Count() == 2) {
            const int32_t mode = args.GetAt(0)->GetInt();
            if (mode < 0) {
                console.Print("%s", kParameterError.Text());
                return 0;
            }
            // The same three settings the constructor makes with 0.02 and 5. The step is the first
            // argument and the speed the second, and the angle range goes back to 0 to pi each
            // time.
            cloud->m_rotateSpeed = args.GetAt(1)->AsFloat();
            cloud->m_rotateStep = mode;
            cloud->SetAngles(0.0f, kPi);
            return 1;
        }
        console.Print("Current cl_rotate_params = %i %.2f", cloud->m_rotateStep,
                      static_cast<double>(cloud->m_rotateSpeed));
        return 1;
    }
    // Chooses what the cloud hangs on: 0 puts it back on the world node with full inheritance, a
    // positive factor hangs it on the active camera with a scaled position. Without an active
    // camera a positive factor changes nothing and the result is still 1.
    static int32_t PositionFactor(Console& console, ConsoleValueList& args) {
        DustFX* cloud = Cloud();
        World* world = CloudEditorState::s_world;
        if (!cloud || !world) return 1;
        if (args.Count() >= 1) {
            const float f = args.GetAt(0)->AsFloat();
            if (f < 0.0f) {
                console.Print("%s", kParameterError.Text());
                return 0;
            }
            // Zero has to be taken out first because the other branch divides by f.
            if (f == 0.0f) {
                if (SceneNode* node = world->GetWorldNode()) cloud->AttachTo(node, Transform::InheritFull);
            } else if (Camera* camera = world->GetActiveCamera()) {
                cloud->AttachTo(camera, Transform::InheritScaledPosition);
                // Turns the factor typed into the inherit factor: 1 gives 0, 2 gives 0.5, 4 gives
                // 0.75. The printout below undoes it, 1 / (1 - 0.75) = 4, so both formulas must
                // change together.
                cloud->SetInheritFactor(1.0f - 1.0f / f);
            }
            return 1;
        }
        if (cloud->GetInheritMode() == Transform::InheritScaledPosition)
            console.Print("Current cl_pos_factor = %f",
                          static_cast<double>(1.0f / (1.0f - cloud->GetInheritFactor())));
        else
            console.Print("Current cl_pos_factor = 0 (disabled)");
        return 1;
    }
    // Reads argument 0 without counting, relying on the command table, which marks it as required.
    // A failed save is only printed; the result is 1 either way.
    static int32_t SaveCloud(Console& console, ConsoleValueList& args) {
        if (DustFX* cloud = Cloud())
            console.Print("%s",
                          cloud->SaveToFile(args.GetAt(0)->AsString().Text()) ? "Saved ok" : "Not saved");
        return 1;
    }
    static int32_t LoadCloud(Console& console, ConsoleValueList& args) {
        // Loads into the existing object, so m_cloud and the place where the cloud hangs in the
        // scene remain the editor's.
        if (DustFX* cloud = Cloud())
            console.Print("%s",
                          cloud->InitFromFile(args.GetAt(0)->AsString().Text()) ? "Loaded ok" : "Not loaded");
        return 1;
    }
    static int32_t EnableFog(Console& console, ConsoleValueList& args) {
        if (DustFX* cloud = Cloud()) {
            cloud->m_hardwareFog = args.GetAt(0)->AsBool() ? 1 : 0;
            console.Print("%s", cloud->m_hardwareFog ? "HW fog for this cloud is ENABLED."
                                                     : "HW fog for this cloud is DISABLED.");
        }
        return 1;
    }
};

namespace {

// EditorState keeps only a pointer to this table, so it must be static. The last value of an
// argument says whether it is required: 0 lets a command be typed bare to print its current
// setting, 1 is for handlers that read argument 0 at once. Argument places left out keep a null
// text and are not registered.
const EditorCommand kCloudEditorStateCommands[] = {
    {"cl_glow_factor",
     &CloudEditorCommands::GlowFactor,
     {{CONSOLE_INT, kArgStep.Text(), 0}, {CONSOLE_FLOAT, kArgGlow.Text(), 0}}},
    {"cl_fade_factors",
     &CloudEditorCommands::FadeFactors,
     {{CONSOLE_FLOAT, kArgNear.Text(), 0},
      {CONSOLE_FLOAT, kArgFar.Text(), 0},
      {CONSOLE_FLOAT, kArgFade.Text(), 0}}},
    {"cl_color", &CloudEditorCommands::Color, {{CONSOLE_STRING, kArgColor.Text(), 0}}},
    {"cl_texture_name", &CloudEditorCommands::TextureName, {{CONSOLE_STRING, kArgTexture.Text(), 0}}},
    {"cl_side_count", &CloudEditorCommands::SideCount, {{CONSOLE_INT, kArgSide.Text(), 0}}},
    {"cl_rotate_params",
     &CloudEditorCommands::RotateParams,
     {{CONSOLE_INT, kArgStep.Text(), 0}, {CONSOLE_FLOAT, kArgRotate.Text(), 0}}},
    {"cl_pos_factor", &CloudEditorCommands::PositionFactor, {{CONSOLE_FLOAT, kArgPosition.Text(), 0}}},
    {"cl_save_cld", &CloudEditorCommands::SaveCloud, {{CONSOLE_STRING, kArgCloudFile.Text(), 1}}},
    {"cl_load_cld", &CloudEditorCommands::LoadCloud, {{CONSOLE_STRING, kArgCloudFile.Text(), 1}}},
    {"cl_enable_fog", &CloudEditorCommands::EnableFog, {{CONSOLE_BOOL, kArgFog.Text(), 1}}},
};

}  // namespace

CloudEditorState::CloudEditorState()
    : EditorState(kKind, kCloudEditorStateCommands, std::size(kCloudEditorStateCommands)) {
    s_world = g_World;
    // Adds the bits 1 and 2 and keeps the debug flags already set.
    if (s_world) s_world->SetDebugFlags(s_world->GetDebugFlags() | 1 | 2);
    s_current = this;
    if (s_world) s_world->InitSky("edit.env");

    // The cloud hangs in the world: the world's clean-up may delete it before the editor goes.
    m_cloud = new SlotOwned<DustFX>(&m_cloud);
    if (TextureManager* textures = Root::GetTextureManager())
        m_cloud->SetTexture(textures->GetTexture(m_textureName.Text(), 0, -1, 1));
    m_cloud->m_rotateSpeed = 0.02f;
    m_cloud->m_rotateStep = 5;
    m_cloud->SetAngles(0.0f, kPi);
    // Without a world node the cloud still exists, only unattached; the destructor deletes it in
    // either case.
    if (SceneNode* node = s_world ? s_world->GetWorldNode() : nullptr)
        m_cloud->AttachTo(node, Transform::InheritFull);

    // The marker needs the world's camera to live on.
    Camera* camera = s_world ? s_world->GetActiveCamera() : nullptr;
    // Leaves the constructor, so set-up that does not need a camera belongs above this line.
    if (!camera) return;
    MeshObject* marker = new MeshObject("EMPTY_MESH");
    marker->AttachTo(camera, Transform::InheritFull);
    const Vec3 position{0.0f, 2.3f, 3.5f};
    marker->SetPosition(position);
    // The marker is turned along its own offset from the camera: (0, 2.3, 3.5) has a length of
    // about 4.19, which gives the direction (0, 0.55, 0.84).
    marker->SetRotation(Quaternion::FromDirection(Vec3::Normalized(position)));
}

CloudEditorState::~CloudEditorState() {
    // Has to be called here: by the time the base destructor runs, this class's override can no
    // longer be reached. It comes before the delete, so the commands are gone before the cloud is.
    StopEditing();
    // Null when the world deleted the cloud first, and deleting null does nothing.
    delete m_cloud;
    m_cloud = nullptr;
}

void CloudEditorState::StopEditing() {
    EditorState::StopEditing();
    // The test keeps a newer editor registered when an older one is destroyed after the new one
    // was made.
    if (s_current == this) s_current = nullptr;
}

void CloudEditorState::ProcessInput(float timeStep, int32_t& flags) {
    if (!(flags & INPUT_KEYBOARD_MOUSE)) return;
    Input* input = GameInput();
    if (input) {
        HandOverRightDrag(*input);
        CameraManager* cameras = Root::GetCameraManager();
        // Only this mode is fed by the arrow keys; the loop below still takes the keys in other
        // modes.
        const bool direct = cameras && cameras->GetMode() == CameraManager::kModeDirect;
        struct Arrow {
            int32_t key;
            int32_t channel;
            float value;
        };
        static const Arrow kArrows[4] = {{platform::KEY_LEFT, CameraManager::kMoveSideways, -1.0f},
                                         {platform::KEY_RIGHT, CameraManager::kMoveSideways, 1.0f},
                                         {platform::KEY_UP, CameraManager::kMoveForward, 1.0f},
                                         {platform::KEY_DOWN, CameraManager::kMoveForward, -1.0f}};
        for (const Arrow& arrow : kArrows) {
            if (!Down(*input, arrow.key)) continue;
            if (direct) cameras->SetInput(arrow.channel, arrow.value);
            // Cleared even when the camera did not use it, so that a held arrow does not also act
            // elsewhere in this frame.
            input->ClearKey(arrow.key);
        }
    }
    HandleEditKeys();
    // Both flags go even when no key was pressed; through EditorState::Update the states below the
    // editor then get neither.
    flags &= ~(INPUT_CAMERA | INPUT_KEYBOARD_MOUSE);
}

// Applies size and cell changes first, so a particle placed in the same frame already uses them.
// After that one action at most is carried out, in the order save, place, erase, and the help and
// pause keys are looked at only when none of these is due.
void CloudEditorState::HandleEditKeys() {
    Input* input = GameInput();
    if (!input || !m_cloud) return;
    float x = 0.0f, y = 0.0f;
    if (MouseControl* mouse = Root::GetMouseControl()) mouse->GetNormalizedPosition(x, y);

    const bool space = Released(*input, platform::KEY_SPACE);
    // Acting on the release makes one click place one particle, however long the button was held.
    bool place = input->GetMouseButtonState(MOUSE_LEFT) == KEY_RELEASED;
    const bool shift = Down(*input, platform::KEY_LSHIFT);
    // Backspace alone removes one particle per release; with Shift it removes one per frame while
    // held.
    const bool erase = Released(*input, platform::KEY_BACK) || (shift && Down(*input, platform::KEY_BACK));
    String text;
    if (Released(*input, platform::KEY_C)) {
        text.Format("particles: %i", m_cloud->GetParticleCount());
        Notify(text);
    }

    const bool sizeDown = Released(*input, platform::KEY_A);
    const bool sizeUp = Released(*input, platform::KEY_D);
    if (sizeDown || sizeUp) {
        // When both keys are released in the same frame, growing wins.
        m_particleSize += sizeUp ? kSizeStep : -kSizeStep;
        text.Format("size: %f", static_cast<double>(m_particleSize));
        Notify(text);
    }

    const int32_t cells = m_sideCount * m_sideCount;
    if (Released(*input, platform::KEY_W) || Released(*input, platform::KEY_S)) {
        m_cellIndex += Released(*input, platform::KEY_W) ? 1 : -1;
        // Wraps at both ends: with 2 cells per side there are 4 cells, so S at cell 0 gives -1 and
        // then 3, and W at cell 3 gives 4 and then 0.
        if (m_cellIndex < 0) m_cellIndex = cells - 1;
        if (m_cellIndex >= cells) m_cellIndex = 0;
        text.Format("cell: %i", m_cellIndex);
        Notify(text);
    }

    if (shift && Input::IsStateDown(input->GetMouseButtonState(MOUSE_LEFT))) {
        // Makes the held button count as a click in every frame, so painting speed follows the
        // frame rate.
        place = true;
        // Scatters painted particles around the mouse: a draw of 0 shifts by -0.1, 16383 by 0 and
        // 32766 by +0.1. A plain click stays exactly under the mouse.
        x += (static_cast<float>(Random::Next()) / 16383.0f - 1.0f) * 0.1f;
        y += (static_cast<float>(Random::Next()) / 16383.0f - 1.0f) * 0.1f;
        Random::Next();  // drawn and not used, as the editor always did
    }

    Camera* camera = s_world ? s_world->GetActiveCamera() : nullptr;
    if (space) {
        m_cloud->SaveToFile(kQuickFile);
        // Reading the file back at once makes the cloud on screen the one the file holds, so a
        // loss in saving shows immediately.
        m_cloud->InitFromFile(kQuickFile);
        Vec3 d;
        if (camera) Camera::ScreenToWorldDirection(d, *camera, x, y);
        float elevation, azimuth;
        DirectionToAzimuthElevation(d, elevation, azimuth);
        const Vec3 at = camera ? camera->GetLocal().position : Vec3::Zero;
        text.Format("azimuth %f elevation %f camera %f %f %f", azimuth * kRadiansToDegrees,
                    elevation * kRadiansToDegrees, at.x, at.y, at.z);
        Notify(text);
    } else if (place) {
        if (!camera) return;
        Vec3 d;
        Camera::ScreenToWorldDirection(d, *camera, x, y);
        // A draw from 0 to 32767 becomes a distance from 3 to 4, for example 16383 gives about
        // 3.5. Particles placed from one spot thus do not all lie at the same depth.
        const float distance = static_cast<float>(Random::Next()) / 32767.0f + 3.0f;
        const Vec3 position = camera->GetWorldPosition() + d * distance;
        // Adds one particle and uses the returned index for it; the same function with -1 removes
        // one, as the erase branch does.
        const int32_t i = ParticleCloud::AddParticles(m_cloud, 1);
        CloudParticle& particle = m_cloud->GetParticle(i);
        particle.position = position;
        particle.width = particle.height = m_particleSize;
        // A random angle between 0 and pi, the same range the cloud gets from SetAngles.
        particle.angle = static_cast<float>(Random::Next()) / 32767.0f * kPi;
        m_cloud->SetParticleColour(i, m_color);
        m_cloud->MarkForRebuild();
        TuvRect cell;
        // The texture counts as 1 by 1: with 2 cells per side each cell is 0.5 wide and high.
        const float side = 1.0f / static_cast<float>(m_sideCount);
        TuvSet::GridCellRect(cell, m_cellIndex, side, side, 1.0f, 1.0f);
        // SetParticle gets the cell as left, top, right, bottom; the order matters.
        const float rect[4] = {cell.Left(), cell.Top(), cell.Right(), cell.Bottom()};
        m_cloud->SetParticle(i, rect);
    } else if (erase) {
        // The count test keeps Backspace from removing a particle from an empty cloud.
        if (m_cloud->GetParticleCount() > 0) ParticleCloud::AddParticles(m_cloud, -1);
    } else {
        if (Released(*input, platform::KEY_F1)) Notify(String(kHelp));
        if (Released(*input, platform::KEY_PAUSE)) {
            // Switches between two modes only: anything but kPaused goes to mode 0, and kPaused
            // goes to mode 1. A different mode in force before the pause is not restored.
            if (Game* game = Root::GetGame()) game->SetTimeMode(game->GetTimeMode() != Game::kPaused ? 0 : 1);
        }
    }
}
