/*
 * Adapts virtual file system files to the stream interfaces, with each stream holding at most one
 * file through an owning pointer that is null when nothing is open. Output must be ended with
 * Close to take effect; reopening or destroying the stream first discards what was written.
 */
#include "core/FileStream.h"

#include "core/VFS.h"
#include "core/VFSStream.h"

FileInputStream::~FileInputStream() {
    delete m_file;
}

int FileInputStream::Open(const char* path) {
    // The pointer is overwritten at once, with null when opening fails, so the deleted file is
    // never reached again.
    delete m_file;
    m_file = OpenVFSFile(path);
    return m_file ? 1 : 0;
}

int FileInputStream::Read(void* buffer, int count) {
    return m_file ? m_file->Read(buffer, count, nullptr) : 0;
}

int FileInputStream::GetPosition() const {
    return m_file ? m_file->GetPosition() : 0;
}

int FileInputStream::GetSize() {
    return m_file ? m_file->GetSize() : 0;
}

FileOutputStream::~FileOutputStream() {
    DropUnclosed();
}

void FileOutputStream::DropUnclosed() {
    // Only Close commits: a stream left open was given up on (an exception, an early return), so what it
    // wrote must not take its target's place.
    if (m_file) m_file->Discard();
    delete m_file;
    m_file = nullptr;
}

int FileOutputStream::Open(const char* path) {
    DropUnclosed();
    m_file = CreateVFSFile(path);
    return m_file ? 1 : 0;
}

int FileOutputStream::Write(const void* buffer, int count) {
    return m_file ? m_file->Write(buffer, count, nullptr) : 0;
}

int FileOutputStream::Close() {
    if (!m_file) return 0;
    // The result must be fetched before the delete, as it tells whether the commit succeeded.
    int result = m_file->Close();
    delete m_file;
    m_file = nullptr;
    return result;
}

void FileOutputStream::Discard() {
    // The file stays held, so Close is still what releases it.
    if (m_file) m_file->Discard();
}

std::string FileOutputStream::WriteErrorText() const {
    return m_file ? m_file->WriteErrorText() : std::string();
}

int FileOutputStream::WriteFailed() const {
    return m_file && m_file->WriteFailed() ? 1 : 0;
}
