/*
 * Loads the program's settings from main.ini and turns digit keys into debug switches. The
 * constructor walks two tables that tie a section and key to a member, fills each member through
 * the typed getters, then moves some integers into their ranges. It also publishes the object as
 * the current instance. DebugKeys::Update looks that instance up on every call, so the switches
 * change only while a settings object exists and its DebugMode is nonzero.
 */
#include "core/MainINI.h"

#include <cmath>

#include "core/INIFile.h"
#include "core/Log.h"
#include "core/VFS.h"

MainINI* MainINI::s_instance = nullptr;
int32_t g_UIDNumBreak = -1;

namespace {

enum class KeyKind { kFlag, kInteger };

struct IntegerKey {
    // Names the member to fill, so one loop in the constructor can serve every integer setting.
    const char* section;
    const char* key;
    int32_t MainINI::*field;
    KeyKind kind;
};

struct RealKey {
    const char* section;
    const char* key;
    float MainINI::*field;
};

// The member's own name becomes the key text, so renaming a member also changes which key is read
// from main.ini.
#define ORVANE_FLAG(section, name) \
    { section, #name, &MainINI::name, KeyKind::kFlag }
#define ORVANE_INTEGER(section, name) \
    { section, #name, &MainINI::name, KeyKind::kInteger }
#define ORVANE_REAL(section, name) \
    { section, #name, &MainINI::name }

const IntegerKey kIntegerKeys[] = {
    ORVANE_FLAG("START_OPTION", StartGame),
    ORVANE_FLAG("START_OPTION", TestQuorrin),
    ORVANE_FLAG("START_OPTION", TestVeskel),
    ORVANE_FLAG("START_OPTION", TestTaddow),
    ORVANE_FLAG("START_OPTION", TestBrimlo),
    ORVANE_FLAG("START_OPTION", TestHestrel),
    ORVANE_FLAG("START_OPTION", TestZundrax),
    ORVANE_FLAG("START_OPTION", TestDrovik),
    ORVANE_FLAG("START_OPTION", EditEnv),
    ORVANE_FLAG("START_OPTION", EditClouds),
    ORVANE_FLAG("GRAPH", ForceTexture16),
    ORVANE_FLAG("GRAPH", LogPixelFormats),
    ORVANE_INTEGER("GRAPH", ZBufferBPP),
    ORVANE_FLAG("GRAPH", NeedRefDev),
    ORVANE_INTEGER("GRAPH", TextureDetail),
    ORVANE_INTEGER("GRAPH", TextureAnisotropy),
    ORVANE_INTEGER("GRAPH", FSAA),
    ORVANE_INTEGER("GRAPH", minFPSforQ),
    ORVANE_INTEGER("GRAPH", TextureMipLevels),
    ORVANE_FLAG("GRAPH", CollectTextureCache),
    ORVANE_FLAG("GRAPH", SyncVRefresh),
    ORVANE_FLAG("GRAPH", NormalizeMaterials),
    ORVANE_FLAG("SELECTION", useLinearShipSize),
    ORVANE_FLAG("SELECTION", useShipDistance),
    ORVANE_FLAG("TRACE", TraceLoadTexture),
    ORVANE_FLAG("TRACE", TraceLoadMesh),
    ORVANE_INTEGER("DEBUG", AllocNumBreak),
    ORVANE_FLAG("DEBUG", UseBackToDeleteFocus),
    ORVANE_INTEGER("DEBUG", AutoPauseWhileFPSLess),
    ORVANE_FLAG("GRAPH", NeedWindowsMouses),
    ORVANE_FLAG("GAME", ShowMovieInMenu),
    ORVANE_FLAG("GAME", EnableCharacterSelect),
    ORVANE_FLAG("GAME", CameraRecord),
    ORVANE_FLAG("GAME", DebugMode),
};

const RealKey kRealKeys[] = {
    ORVANE_REAL("GRAPH", ZFarPlane),
    ORVANE_REAL("GRAPH", ZTranspar),
    ORVANE_REAL("GRAPH", ZTransparLenght),
    ORVANE_REAL("GRAPH", ZNearPlane),
    ORVANE_REAL("GRAPH", FOV),
    ORVANE_REAL("GRAPH", MipMapBias),
    ORVANE_REAL("GRAPH", Camera_Rocking_v),
    ORVANE_REAL("GRAPH", Camera_Rocking_v_amp),
    ORVANE_REAL("GRAPH", Camera_Rocking_g),
    ORVANE_REAL("GRAPH", Camera_Rocking_g_amp),
    ORVANE_REAL("GAME", MapCameraDownAngle),
    ORVANE_REAL("GAME", MapCameraUpAngle),
    ORVANE_REAL("GAME", CameraInertionMaxRotation),
    ORVANE_REAL("SELECTION", linearSizeLimit),
    ORVANE_REAL("SELECTION", distanceLength),
    ORVANE_REAL("GAME", MinCameraFocus),
    ORVANE_REAL("GAME", MaxCameraFocus),
    ORVANE_REAL("SOUND", rollofFactor),
    ORVANE_REAL("DEBUG", OverScaleTime),
};

#undef ORVANE_FLAG
#undef ORVANE_INTEGER
#undef ORVANE_REAL

// A value outside what the setting can take is moved into it, and the player reading the log learns why.
void Clamp(int32_t& value, const char* key, int32_t low, int32_t high) {
    if (value >= low && value <= high) return;
    // Only values outside the range get here, so one not below low must be above high: 7 for a
    // range of 0 to 3 becomes 3.
    const int32_t used = value < low ? low : high;
    LogError("MainINI: main.ini: %i is outside %i..%i for '%s'; %i is used\n", value, low, high, key, used);
    value = used;
}

}  // namespace

MainINI::MainINI() {
    s_instance = this;
    INIFile file("main.ini");
    if (!file.IsLoaded())
        LogWarning("MainINI: main.ini cannot be read (%s); every setting takes its default\n",
                   VFS::LastErrorText());
    for (const IntegerKey& key : kIntegerKeys) {
        int32_t& field = this->*key.field;
        // The field's present value is passed as the default, so a missing section or key leaves
        // it as it was. A key whose value doesn't start with a number gives 0 instead.
        field = key.kind == KeyKind::kFlag ? file.GetBool(key.section, key.key, field)
                                           : file.GetInt(key.section, key.key, field);
    }
    for (const RealKey& key : kRealKeys) {
        float& field = this->*key.field;
        field = file.GetFloat(key.section, key.key, field);
        if (!std::isfinite(field)) LogError("MainINI: main.ini: '%s' is not a finite number\n", key.key);
    }
    // Kept in a global rather than a member, so the tables can't fill it; -1 stands when the key
    // is missing.
    g_UIDNumBreak = file.GetInt("DEBUG", "UIDNumBreak", -1);

    // A file that is there but holds none of the sections is no settings file at all (a broken copy).
    bool known = false;
    // One section found is enough; after that the short-circuit skips the remaining lookups.
    for (const IntegerKey& key : kIntegerKeys) known = known || file.FindSection(key.section);
    for (const RealKey& key : kRealKeys) known = known || file.FindSection(key.section);
    // An unreadable file was already reported above, so this speaks only of one that loaded.
    if (file.IsLoaded() && !known)
        LogError("MainINI: main.ini holds none of its sections; defaults are used\n");

    // Clamping has to follow the table loops, which would otherwise overwrite the corrected
    // values.
    Clamp(TextureDetail, "TextureDetail", 0, 3);
    Clamp(TextureAnisotropy, "TextureAnisotropy", 0, 4);
    Clamp(FSAA, "FSAA", 0, 4);
    Clamp(minFPSforQ, "minFPSforQ", 0, 500);
    // Also catches the 0 that GetInt returns for text that is not a number.
    if (TextureMipLevels == 0) TextureMipLevels = 1;
}

MainINI::~MainINI() {
    // A later MainINI may have taken over the pointer; destroying the older one must not clear it.
    if (s_instance == this) s_instance = nullptr;
}

namespace DebugKeys {

int32_t Hold[10];
int32_t Toggle[10];

namespace {

constexpr int kLeftControl = 0x1D;
constexpr int kRightControl = 0x9D;
constexpr int kLeftShift = 0x2A;
constexpr int kRightShift = 0x36;
constexpr int kDigit1 = 0x02;  // 1 to 9, then 0 at 0x0B
constexpr int32_t kReleased = 1;

bool IsDown(const int32_t* keys, int key) {
    // Two negative states count as held; 0 and kReleased do not.
    return keys[key] == -1 || keys[key] == -2;
}

int DigitOfKey(int key) {
    // Key 0x02 gives (2 - 2 + 1) % 10 = 1, and 0x0B gives 10 % 10 = 0, so the index equals the
    // digit on the key.
    return (key - kDigit1 + 1) % 10;
}

}  // namespace

void Update(const int32_t* keyStates) {
    const MainINI* settings = MainINI::Instance();
    // Returning before the reset means Hold and Toggle keep their last values while debug mode is
    // off. The array must reach index 0x9D, the highest key read here.
    if (!settings || !settings->DebugMode || !keyStates) return;
    // Hold is rebuilt on each call, so letting go of Control clears every digit at once.
    for (int32_t& hold : Hold) hold = 0;
    if (!IsDown(keyStates, kLeftControl) && !IsDown(keyStates, kRightControl)) return;
    for (int key = kDigit1; key < kDigit1 + 10; ++key) Hold[DigitOfKey(key)] = IsDown(keyStates, key) ? 1 : 0;
    if (!IsDown(keyStates, kLeftShift) && !IsDown(keyStates, kRightShift)) return;
    // Flipping on the released state rather than while the key is down keeps a long press from
    // toggling repeatedly. Control and Shift must still be down in that call. Toggle is not reset
    // here, so a switch stays set after the keys are let go.
    for (int key = kDigit1; key < kDigit1 + 10; ++key)
        if (keyStates[key] == kReleased) Toggle[DigitOfKey(key)] ^= 1;
}

}  // namespace DebugKeys
