#pragma once
// The main settings: "main.ini", read once when Root creates this object, into plain typed fields that every
// subsystem reads through Root::GetMainINI (or Instance). Nothing writes the file. A missing file, section or
// key gives the defaults below. Also the developer's debug key switches, read each frame while DebugMode is
// set. Main thread only.
#include <cstdint>

class MainINI {
public:
    // Reads "main.ini" through the virtual file system.
    MainINI();
    virtual ~MainINI();
    MainINI(const MainINI&) = delete;
    MainINI& operator=(const MainINI&) = delete;

    // The one instance; null before construction and after destruction.
    static MainINI* Instance() { return s_instance; }

    // [START_OPTION]
    int32_t StartGame = 1;
    int32_t TestQuorrin = 0;
    int32_t TestVeskel = 0;
    int32_t TestTaddow = 0;
    int32_t TestBrimlo = 0;
    int32_t TestHestrel = 0;
    int32_t TestZundrax = 0;
    int32_t TestDrovik = 0;
    int32_t EditEnv = 0;
    int32_t EditClouds = 0;
    // [GRAPH]
    int32_t ForceTexture16 = 0;
    int32_t LogPixelFormats = 1;
    int32_t ZBufferBPP = 16;
    float ZFarPlane = 1000.0f;
    float ZTranspar = 800.0f;
    float ZTransparLenght = 200.0f;
    float ZNearPlane = 0.1f;
    float FOV = 60.0f;
    int32_t NeedRefDev = 0;
    int32_t TextureDetail = 0;      // 0..3
    int32_t TextureAnisotropy = 0;  // 0..4
    int32_t FSAA = 0;               // 0..4
    int32_t minFPSforQ = 200;       // 0..500
    int32_t TextureMipLevels = 1;   // 0 reads as 1
    float MipMapBias = -1.4f;
    int32_t CollectTextureCache = 0;
    int32_t SyncVRefresh = 0;
    int32_t NormalizeMaterials = 0;
    // No key: set by the console variable camera_rocking.
    int32_t CameraRocking = 1;
    float Camera_Rocking_v = 0.6f;
    float Camera_Rocking_v_amp = 0.008f;
    float Camera_Rocking_g = 0.34f;
    float Camera_Rocking_g_amp = 0.012f;
    // [GAME]
    float MapCameraDownAngle = 75.0f;
    float MapCameraUpAngle = 50.0f;
    float CameraInertionMaxRotation = 10.0f;
    // [SELECTION]
    int32_t useLinearShipSize = 0;
    float linearSizeLimit = 20.0f;
    int32_t useShipDistance = 0;
    float distanceLength = 100.0f;
    // [TRACE]
    int32_t TraceLoadTexture = 0;
    int32_t TraceLoadMesh = 0;
    // [DEBUG]
    int32_t AllocNumBreak = -1;
    int32_t UseBackToDeleteFocus = 0;
    int32_t AutoPauseWhileFPSLess = -1;
    // [GAME]
    float MinCameraFocus = 2.0f;
    float MaxCameraFocus = 250.0f;
    // [GRAPH]
    int32_t NeedWindowsMouses = 0;
    // [GAME]
    int32_t ShowMovieInMenu = 1;
    int32_t EnableCharacterSelect = 1;
    int32_t CameraRecord = 0;
    // [SOUND]
    float rollofFactor = 1.0f;
    // [GAME]
    int32_t DebugMode = 0;
    // [DEBUG]
    float OverScaleTime = 1.0f;

private:
    static MainINI* s_instance;
};

// [DEBUG] UIDNumBreak, kept for the developer; nothing reads it.
extern int32_t g_UIDNumBreak;

// The developer's keyboard switches: with DebugMode on, Ctrl and a main-keyboard digit hold that digit's
// switch while the key is down; Ctrl, Shift and a release of the digit flip its toggle. Indexed by the digit
// 0..9.
namespace DebugKeys {

extern int32_t Hold[10];
extern int32_t Toggle[10];

// Once per frame, before the interface update. keyStates: the input's 256 states by DirectInput key code
// (0 up, -1 pressed in this frame, -2 held, 1 released in this frame).
void Update(const int32_t* keyStates);

}  // namespace DebugKeys
