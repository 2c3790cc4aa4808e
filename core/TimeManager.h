#pragma once
// The time manager, which paces game updates.
// Until it is built it is an empty object that Root creates and deletes.
class TimeManager {
public:
    TimeManager() = default;
    ~TimeManager() = default;
    TimeManager(const TimeManager&) = delete;
    TimeManager& operator=(const TimeManager&) = delete;
};
