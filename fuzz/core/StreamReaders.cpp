// The binary stream readers over a memory stream: texts in their stream form, byte counts of memory streams
// and plain 32-bit values, read in the order the input's first byte chooses, until the input runs out.
#include <cstddef>
#include <cstdint>

#include "core/MemoryStream.h"
#include "core/String.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 1 << 20) return 0;
    MemoryStream input;
    input.Write(data + 1, static_cast<int>(size - 1));
    uint8_t choices = data[0];
    for (int step = 0; step < 64 && input.GetSize() > 0; ++step) {
        switch ((choices >> (step % 4 * 2)) & 3) {
            case 0: {
                String text("previous");
                text.ReadFromStream(input);
                MemoryStream out;
                text.WriteToStream(out);
                break;
            }
            case 1: {
                MemoryStream loaded;
                if (loaded.Load(input)) {
                    MemoryStream saved;
                    loaded.Save(saved);
                    MemoryStream again;
                    if (!again.Load(saved) || again.GetSize() != loaded.GetSize()) __builtin_trap();
                }
                break;
            }
            case 2: {
                int32_t value;
                ReadInt32(input, value);
                break;
            }
            default: {
                uint8_t bytes[7];
                input.Read(bytes, sizeof bytes);
                break;
            }
        }
    }
    return 0;
}
