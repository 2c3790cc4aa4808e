#pragma once
// The screen log, the ring of recent lines drawn over the frame.
// Until it is built it is an empty object that Root creates and deletes.
class ScreenLog {
public:
    ScreenLog() = default;
    ~ScreenLog() = default;
    ScreenLog(const ScreenLog&) = delete;
    ScreenLog& operator=(const ScreenLog&) = delete;
};
