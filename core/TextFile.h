#pragma once
// A line-oriented text file over any other File: the whole content is read as lines when it opens, new lines
// are appended and written out ("\r\n" ends) when it is saved or closed. Size and position count lines.
#include "core/EngineList.h"
#include "core/File.h"

class TextFile : public File {
public:
    TextFile();
    ~TextFile() override;  // closes (writing the lines out)

    // Bit 1 opens the file for reading (VFS::OpenRead); otherwise bit 2 creates it (VFS::OpenWrite). The text
    // file owns that inner file.
    int Open(const char* name, uint32_t mode) override;
    // Opens over an inner file that stays the caller's, and reads its lines.
    int Attach(File* inner, uint32_t mode);
    // Reads the inner file's content as lines; a final '\r' of each line is dropped.
    int LoadLines();
    // Copies the line at the position and moves to the next; fails when closed, at the end or without bit 1.
    int NextLine(String& out);
    // Appends a formatted line (at most 1023 characters); with bit 0x10 writes the lines out at once.
    // Fails when closed or without bit 2.
    int WriteLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes the lines not yet written, each followed by "\r\n", skipping those already on disk.
    int SaveLines();

    // Writes the lines out, deletes an owned inner file, forgets the lines; 0 when the lines could not all be
    // written (a file created by Open then keeps its previous content).
    int Close() override;
    // On line numbers; origin 2: count - offset - 1.
    int Seek(int32_t offset, int origin) override;
    int Read(void* buffer, int32_t count, int32_t* outCount) override { return 0; }
    int Write(const void* buffer, int32_t count, int32_t* outCount) override { return 0; }
    int32_t GetSize() const override;  // the line count
    // Where the last read content held a zero byte, which ends its text: its offset and the content's byte
    // count; -1 when the whole content was read as text.
    int32_t GetZeroByteOffset() const { return m_zeroByteOffset; }
    int32_t GetContentBytes() const { return m_contentBytes; }
    int Flush() override { return SaveLines(); }

private:
    struct Line {
        int32_t dirty;  // 1 = not yet written to the inner file
        String text;
    };
    void ClearLines();

    File* m_inner = nullptr;
    bool m_ownsInner = false;
    EngineListOf<Line> m_lines;
    int32_t m_zeroByteOffset = -1;
    int32_t m_contentBytes = 0;
};
