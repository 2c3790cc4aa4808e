/*
 * Lays out a ZIP archive in one pass over the entries: each one adds a local header, its name and
 * its raw bytes to the archive, while its central directory record collects in a second string.
 * The directory goes in after the last entry, followed by the end record that tells a reader where
 * it starts and how long it is.
 */
#include "support/ZipWriter.h"

#include <zlib.h>

#include <cstdint>

namespace testsupport {
namespace {

// ZIP numbers are stored low byte first: 0x0102 goes out as 02 01. Higher bits are dropped.
void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

}  // namespace

std::string ZipWriter::Bytes() const {
    std::string archive;
    std::string directory;
    const uint32_t dosTime = 0;
    const uint32_t dosDate = (1 << 5) | 1;  // 1980-01-01
    for (const auto& [name, bytes] : m_entries) {
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
        // Taken before the header is appended, since the directory must point at its first byte. A
        // header is 30 bytes, so after a first entry "a" of 5 bytes the second starts at 36.
        const uint32_t offset = static_cast<uint32_t>(archive.size());
        const uint32_t size = static_cast<uint32_t>(bytes.size());

        Put32(archive, 0x04034b50);  // local file header
        Put16(archive, 10);          // version needed
        Put16(archive, 0);           // flags
        Put16(archive, 0);           // stored
        Put16(archive, dosTime);
        Put16(archive, dosDate);
        Put32(archive, crc);
        // Compressed and plain size, equal because the bytes are stored as they are.
        Put32(archive, size);
        Put32(archive, size);
        Put16(archive, static_cast<uint32_t>(name.size()));
        Put16(archive, 0);
        archive += name;
        archive += bytes;

        Put32(directory, 0x02014b50);  // central directory header
        Put16(directory, 20);          // version made by
        Put16(directory, 10);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, dosTime);
        Put16(directory, dosDate);
        Put32(directory, crc);
        Put32(directory, size);
        Put32(directory, size);
        Put16(directory, static_cast<uint32_t>(name.size()));
        Put16(directory, 0);  // extra
        Put16(directory, 0);  // comment
        Put16(directory, 0);  // disk
        Put16(directory, 0);  // internal attributes
        Put32(directory, 0);  // external attributes
        Put32(directory, offset);
        directory += name;
    }
    // Has to be read before the directory itself is appended.
    const uint32_t directoryOffset = static_cast<uint32_t>(archive.size());
    archive += directory;
    Put32(archive, 0x06054b50);  // end of central directory
    Put16(archive, 0);
    Put16(archive, 0);
    // Entries on this disk, then in total: the same for a single-part archive.
    Put16(archive, static_cast<uint32_t>(m_entries.size()));
    Put16(archive, static_cast<uint32_t>(m_entries.size()));
    Put32(archive, static_cast<uint32_t>(directory.size()));
    Put32(archive, directoryOffset);
    Put16(archive, 0);
    return archive;
}

}  // namespace testsupport
