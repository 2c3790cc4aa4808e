#include "support/ThirdPartyLeaks.h"

#include <dlfcn.h>
#include <link.h>

// Read by LeakSanitizer at its leak check; a sanitizer-free build never calls it.
extern "C" const char* __lsan_default_suppressions() {
    return
#include "LsanSuppressions.inc"
        ;
}

namespace testsupport {

void KeepLibrariesLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0])
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

std::string ThirdPartyLeakOptions() {
    return std::string("suppressions=") + ORVANE_LSAN_SUPPRESSIONS + ":fast_unwind_on_malloc=0";
}

}  // namespace testsupport
