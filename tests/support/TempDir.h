#pragma once
// A temporary folder for one test, removed with everything in it when the object goes.
#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Full path of a file below the folder ('/' separated relative name).
    std::string File(const std::string& relative) const { return m_path + "/" + relative; }
    // Writes a file below the folder, creating the folders on the way.
    void Write(const std::string& relative, const std::string& bytes) const;
    // Reads a file below the folder; empty when it does not exist.
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

private:
    std::string m_path;
};

}  // namespace testsupport
