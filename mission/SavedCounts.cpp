/*
 * Reads item counts from a stream and checks them against the bytes left before a caller uses
 * them.
 */
#include "mission/SavedCounts.h"

#include "core/MemoryStream.h"
#include "core/Stream.h"

int32_t SavedBytesLeft(InputStream& stream) {
    return StreamBytesLeft(stream);
}

int ReadSavedCount(InputStream& stream, int32_t itemBytes, int32_t& count) {
    if (!ReadInt32(stream, count)) return 0;
    // Dividing the bytes left avoids the overflow that multiplying a huge count could cause.
    if (count < 0 || (itemBytes > 0 && count > SavedBytesLeft(stream) / itemBytes)) {
        count = 0;
        return 0;
    }
    return 1;
}
