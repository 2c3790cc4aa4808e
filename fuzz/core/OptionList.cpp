// Any option text must parse without a crash, and every recorded option must be found again by its name.
#include "core/OptionList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    OptionList list;
    list.Parse(text.c_str());
    for (int i = 0; i < list.Count(); ++i) {
        const OptionList::Option* option = list.GetAt(i);
        if (!list.Has(option->name.Text())) std::abort();
    }
    list.ParseText(String(text.c_str()), 1);
    return 0;
}
