/*
 * Holds and finally deletes the file that the decoders read.
 */
#include "media/SampleSource.h"

#include "core/File.h"

SampleSource::SampleSource(File* file) : m_file(file) {}

SampleSource::~SampleSource() {
    delete m_file;
}

bool SampleSource::HasOpenFile() const {
    return m_file && m_file->IsOpen();
}
