#pragma once
// The recruit manager. Until missions are built it is an empty object that Root creates and deletes.
class RecruitManager {
public:
    RecruitManager() = default;
    ~RecruitManager() = default;
    RecruitManager(const RecruitManager&) = delete;
    RecruitManager& operator=(const RecruitManager&) = delete;
};
