/*
 * Keeps the whole text in memory as a list of lines over an inner file. Open obtains that file
 * from the VFS and hands it to Attach, which loads the lines; NextLine then walks them and
 * WriteLine appends to them. Changes reach the inner file only through SaveLines, which Close,
 * Flush and the flush-each-write mode call.
 */
#include "core/TextFile.h"

#include <climits>
#include <cstdarg>
#include <cstring>
#include <memory>

#include "core/Format.h"
#include "core/VFS.h"
#include "core/VFSStream.h"

namespace {
constexpr int kTextFileLineBufferSize = 1024;  // a written line holds at most 1023 characters
}

TextFile::TextFile() : File(0) {}

TextFile::~TextFile() {
    Close();
}

int TextFile::Open(const char* name, uint32_t mode) {
    if (m_open) return 0;
    File* inner = nullptr;
    // Reading wins when both bits are set, so the inner file is then opened with OpenRead.
    if (mode & kFileRead) {
        inner = VFS::OpenRead(name);
    } else if (mode & kFileWrite) {
        inner = VFS::OpenWrite(name);
    }
    if (!inner) return 0;
    if (!Attach(inner, mode)) {
        // Attach leaves a rejected file with its caller, so it is deleted here.
        delete inner;
        return 0;
    }
    m_name = name;
    // Must follow Attach, which resets the flag to false.
    m_ownsInner = true;
    return 1;
}

int TextFile::Attach(File* inner, uint32_t mode) {
    if (m_open || !inner) return 0;
    m_mode = mode;
    m_inner = inner;
    m_ownsInner = false;
    // Set before loading because LoadLines refuses to work on a closed file; undone below if
    // loading fails.
    m_open = 1;
    if (!LoadLines()) {
        m_inner = nullptr;
        m_open = 0;
        return 0;
    }
    m_position = 0;
    return 1;
}

int TextFile::LoadLines() {
    if (!m_open || !m_inner) return 0;
    if (!m_inner->Seek(0, kSeekStart)) return 0;
    int32_t size = m_inner->GetSize();
    if (size < 0) return 0;
    // One byte more than the content, for the terminator that strlen relies on.
    std::unique_ptr<char[]> content(new char[static_cast<size_t>(size) + 1]);
    int32_t read = 0;
    if (size > 0 && !m_inner->Read(content.get(), size, &read)) return 0;
    content[read] = 0;

    ClearLines();
    m_size = 0;
    m_position = 0;
    // The text ends at its first zero byte.
    const char* text = content.get();
    const char* const stop = text + std::strlen(text);
    m_contentBytes = read;
    m_zeroByteOffset = stop - text < read ? static_cast<int32_t>(stop - text) : -1;
    // "a\r\nb" gives "a" and "b". A final '\n' adds no empty line after it, but an empty line in
    // the middle is kept.
    while (text < stop) {
        const char* end = static_cast<const char*>(std::memchr(text, '\n', static_cast<size_t>(stop - text)));
        int length = static_cast<int>((end ? end : stop) - text);
        const int kept = (length > 0 && text[length - 1] == '\r') ? length - 1 : length;
        // Loaded lines start as dirty, so the first save rewrites them all with "\r\n". Lines that
        // ended in a bare '\n' thereby get the two-byte ending that SaveLines assumes when it
        // skips.
        m_lines.Append(new Line{1, String(text, kept)});
        ++m_size;
        if (!end) break;
        text = end + 1;
    }
    return 1;
}

int TextFile::NextLine(String& out) {
    if (!m_open || !(m_mode & kFileRead) || m_position < 0 || m_position >= m_size) return 0;
    out = m_lines.GetAt(m_position)->text;
    ++m_position;
    return 1;
}

int TextFile::WriteLine(const char* format, ...) {
    if (!m_open || !(m_mode & kFileWrite)) return 0;
    char buffer[kTextFileLineBufferSize];
    va_list args;
    va_start(args, format);
    FormatBoundedV(buffer, kTextFileLineBufferSize, format, args);
    va_end(args);
    m_lines.Append(new Line{1, String(buffer)});
    ++m_position;
    ++m_size;
    if (m_mode & kFileFlushEachWrite) return SaveLines();
    return 1;
}

// Each line is either written or skipped by its length plus 2, which keeps the offsets right:
// after a clean "ab", a dirty "cde" is written at offset 4. This holds only while the text of a
// clean line stays unchanged.
int TextFile::SaveLines() {
    if (!m_open || !m_inner || !(m_mode & kFileWrite)) return 0;
    if (!m_inner->Seek(0, kSeekStart)) return 0;
    for (int i = 0; i < m_lines.Count(); ++i) {
        Line* line = m_lines.GetAt(i);
        if (line->dirty) {
            if (!m_inner->Write(line->text.Text(), line->text.Length(), nullptr) ||
                !m_inner->Write("\r\n", 2, nullptr)) {
                return 0;
            }
            // Cleared only after both text and line end are written, so a later save repeats a
            // line that failed halfway.
            line->dirty = 0;
        } else if (!m_inner->Seek(line->text.Length() + 2, kSeekCurrent)) {
            return 0;
        }
    }
    return 1;
}

int TextFile::Close() {
    if (!m_open) return 0;
    int result = 1;
    if (m_mode & kFileWrite) {
        // Has to run while the file is still marked open and the inner file exists, since
        // SaveLines checks both.
        result = SaveLines();
        // A file that replaces its target keeps the previous one when the lines did not all get written.
        if (!result) {
            // Comes before the inner file is closed below. Inner files of other types have nothing
            // to discard and are left alone.
            if (auto* stream = dynamic_cast<VFSStream*>(m_inner)) stream->Discard();
        }
    }
    if (m_ownsInner) {
        if (!m_inner->Close()) result = 0;
        delete m_inner;
    }
    m_inner = nullptr;
    m_ownsInner = false;
    ClearLines();
    m_open = 0;
    m_size = -1;
    // A negative position makes NextLine fail.
    m_position = -1;
    return result;
}

int TextFile::Seek(int32_t offset, int origin) {
    return SeekWithinSize(offset, origin);
}

int32_t TextFile::GetSize() const {
    return m_open ? m_size : -1;
}

void TextFile::ClearLines() {
    m_lines.DeleteAll();
}
