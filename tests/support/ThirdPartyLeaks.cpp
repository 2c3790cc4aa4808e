#include "support/ThirdPartyLeaks.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>

// Read by LeakSanitizer at its leak check; a sanitizer-free build never calls it.
extern "C" const char* __lsan_default_suppressions() {
    return
#include "LsanSuppressions.inc"
        ;
}

// The GL driver's libraries are loaded at run time with thread-local data of their own. Tracking those blocks
// through __tls_get_addr, this toolchain's sanitizer at times keeps a stale block whose bounds are garbage,
// and LeakSanitizer's tracer then crashes reading it at the check (about one run in five, more under load).
// The blocks hold the driver's state, which the suppressions already cover.
#define ORVANE_GL_SANITIZER_OPTIONS "intercept_tls_get_addr=0"

extern "C" const char* __asan_default_options() {
    return ORVANE_GL_SANITIZER_OPTIONS;
}

namespace testsupport {

namespace {

std::string WithOption(const char* variable, const std::string& option) {
    const char* current = std::getenv(variable);
    return current && *current ? std::string(current) + ":" + option : option;
}

}  // namespace

void KeepLibrariesLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0])
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

ProgramLeakCheckOnGl::ProgramLeakCheckOnGl()
    : m_leakOptions("LSAN_OPTIONS",
                    WithOption("LSAN_OPTIONS", "suppressions=" ORVANE_LSAN_SUPPRESSIONS).c_str()),
      m_sanitizerOptions(
          "ASAN_OPTIONS",
          WithOption("ASAN_OPTIONS", "verify_asan_link_order=0:" ORVANE_GL_SANITIZER_OPTIONS).c_str()),
      m_preload("LD_PRELOAD", WithOption("LD_PRELOAD", ORVANE_NO_UNLOAD).c_str()) {}

}  // namespace testsupport
