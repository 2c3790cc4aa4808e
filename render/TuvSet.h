#pragma once
// A symbol texture: a texture whose image holds many small pictures, with the table of their rectangles.
// Until the resources are built it is a named, counted record that draws nothing: no image is read, so its
// size is 0 x 0, and its table holds the one default rectangle.
#include <cstdint>

#include "core/String.h"

class TuvSet {
public:
    TuvSet(const char* name, const char* coordinatesPath, int32_t format);
    TuvSet(const TuvSet&) = delete;
    TuvSet& operator=(const TuvSet&) = delete;

    void AddRef() { ++m_references; }
    // Drops one reference; the texture manager keeps the record.
    void Release() {
        if (m_references > 0) --m_references;
    }
    int32_t GetReferences() const { return m_references; }

    const String& GetName() const { return m_name; }
    const String& GetCoordinatesPath() const { return m_coordinatesPath; }
    int32_t GetFormat() const { return m_format; }
    int32_t GetWidth() const { return 0; }
    int32_t GetHeight() const { return 0; }
    int32_t GetRectCount() const { return 1; }

private:
    String m_name;
    String m_coordinatesPath;
    int32_t m_format;
    int32_t m_references = 0;
};
