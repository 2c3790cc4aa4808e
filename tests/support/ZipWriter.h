#pragma once
// Builds small ZIP archives at test time: stored entries (no compression) with their CRC-32, enough for the
// virtual file system's archive reader. No fixture archive is ever checked in.
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class ZipWriter {
public:
    // Adds an entry ('/'-separated name inside the archive).
    void Add(const std::string& name, const std::string& bytes) { m_entries.emplace_back(name, bytes); }
    // The whole archive.
    std::string Bytes() const;

private:
    std::vector<std::pair<std::string, std::string>> m_entries;
};

}  // namespace testsupport
