/*
 * Turns the camera's present pose into script text: on a key release the frame step reads the pose
 * and the kind of motion, and one formatted write puts the matching calls into the log. The log
 * pointer is the only state and also the switch, since writing does nothing while it is null. So
 * the start line can be written only after the stream is stored, and the stop line only before it
 * is deleted.
 */
#include "mission/CameraRecord.h"

#include <cstdio>
#include <ctime>

#include "core/Root.h"
#include "core/VFS.h"
#include "core/VFSStream.h"
#include "media/Input.h"
#include "platform/input/InputTypes.h"
#include "render/CameraManager.h"
#include "render/CameraMotion.h"
#include "render/LayerManager.h"
#include "render/SceneNode.h"

namespace {

constexpr float kDegreesPerRadian = 180.0f / 3.14159265f;

}  // namespace

CameraRecord::CameraRecord() : LayerObject(LAYER_OBJECTS) {
    OpenLog();
}

CameraRecord::~CameraRecord() {
    CloseLog();
}

void CameraRecord::OpenLog() {
    if (m_log) return;
    // Written as it goes (not through a replacing file), so the keys are there even after a crash.
    m_log = VFS::OpenWrite("CameraRecord.log", false);
    if (m_log) WriteTimeLine("CameraRecord started: ");
}

void CameraRecord::CloseLog() {
    if (!m_log) return;
    WriteTimeLine("\nCameraRecord stopped: ");
    delete m_log;
    m_log = nullptr;
}

void CameraRecord::WriteTimeLine(const char* prefix) {
    char stamp[256];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The long form of the date: the weekday and month spelled out.
    if (std::strftime(stamp, sizeof(stamp), "%X, %A, %B %d, %Y", &local) == 0) stamp[0] = '\0';
    Write("%s%s\r\n", prefix, stamp);
}

void CameraRecord::Write(const char* format, ...) {
    if (!m_log) return;
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    if (length <= 0) return;
    // vsnprintf returns the length the full text would have had, not what fitted. A text of 300
    // characters gives 300 here while the buffer holds 255 and a terminator, so 255 bytes are
    // written.
    const int32_t count =
        length < static_cast<int>(sizeof(line)) ? length : static_cast<int>(sizeof(line)) - 1;
    int32_t written = 0;
    m_log->Write(line, count, &written);
}

void CameraRecord::Update2(float) {
    Input* input = Root::GetInput();
    if (!input || input->GetKeyState(platform::KEY_C) != KEY_RELEASED) return;
    CameraManager* cameras = Root::GetCameraManager();
    CameraMotion* motion = cameras ? cameras->GetMotion() : nullptr;
    SceneNode* camera = cameras ? cameras->GetCameraNode() : nullptr;
    if (!motion || !camera) return;
    const Vec3 p = camera->GetLocal().position;
    const Quaternion r = camera->GetLocal().rotation;
    switch (motion->GetKind()) {
        case 0:
        case 1:
            Write(
                "%s:\r\n AddPosKey(Vector3(%.1f, %.1f, %.1f), )\r\n AddOrientKey(Quaternion(%.4f, %.4f, "
                "%.4f, %.4f), "
                ")\r\n",
                motion->GetKind() == 0 ? "Free Camera" : "Map Camera", p.x, p.y, p.z, r.x, r.y, r.z, r.w);
            break;
        case 2:
            Write("Target Camera:\r\n AddPosKey(Vector3(%.1f, %.1f, %.1f), )\r\n", p.x, p.y, p.z);
            break;
        // The cast relies on kind 3 belonging to orbit motions alone. The motion holds radians and
        // the script call takes degrees: an azimuth of 1.5708 is written as about 90.
        case 3: {
            auto* orbit = static_cast<OrbitCameraMotion*>(motion);
            Write("Asimuth camera:\r\n AddKeys(%.4f, %.4f, %.2f)\r\n",
                  orbit->azimuth.value * kDegreesPerRadian, orbit->elevation.value * kDegreesPerRadian,
                  orbit->distance.value);
            break;
        }
        // Other kinds leave no entry, not even a heading.
        default:
            break;
    }
}
