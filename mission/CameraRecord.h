#pragma once
// A developer's aid for writing camera movies: while the game runs with "main.ini" CameraRecord set, every
// release of the C key appends to "CameraRecord.log" (write folder, new each run) the movie script calls that
// put the camera where it is now; the writer fills in the key times. Main thread only.
#include <cstdarg>
#include <cstdint>

#include "render/LayerObject.h"

class VFSStream;

class CameraRecord final : public LayerObject {
public:
    // Joins LAYER_OBJECTS and opens the log with its start line.
    CameraRecord();
    // The stop line, then the log closes.
    ~CameraRecord() override;
    CameraRecord(const CameraRecord&) = delete;
    CameraRecord& operator=(const CameraRecord&) = delete;

    // Nothing when the log is open already; otherwise creates it and writes the start line.
    void OpenLog();
    void CloseLog();
    // printf-style text into the log (cut to 255 characters); nothing without a log.
    void Write(const char* format, ...);
    // The key this frame: on the C key's release, one entry for the camera manager's current motion.
    void Update2(float timeStep) override;

    int32_t IsLogOpen() const { return m_log ? 1 : 0; }

private:
    // "CameraRecord started: " and the like with the local time and the long date.
    void WriteTimeLine(const char* prefix);

    VFSStream* m_log = nullptr;
};
