#include "support/VideoClipEncoder.h"

#include <dlfcn.h>

// The encoder proper (videoclip/VideoClipEncoderModule.cpp): a module of its own in the test programs, so
// that only the processes that encode a clip map FFmpeg; linked in directly where ORVANE_VIDEO_CLIP_MODULE is
// not given (the data tool that makes the demo's intro).
extern "C" bool OrvaneEncodeVideoClip(const testsupport::VideoClipRecipe* recipe, std::string* bytes,
                                      std::string* error);

namespace testsupport {
namespace {

using EncodeFunction = bool (*)(const VideoClipRecipe*, std::string*, std::string*);

// The encoder's function, loaded at the first clip and kept; null with the reason when it cannot be.
EncodeFunction ModuleFunction(std::string& reason) {
#ifdef ORVANE_VIDEO_CLIP_MODULE
    static std::string failure;
    static const EncodeFunction encode = []() -> EncodeFunction {
        void* module = dlopen(ORVANE_VIDEO_CLIP_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* text = dlerror();
            failure = text ? text : "cannot load " ORVANE_VIDEO_CLIP_MODULE;
            return nullptr;
        }
        auto* function = reinterpret_cast<EncodeFunction>(dlsym(module, "OrvaneEncodeVideoClip"));
        if (!function) failure = "no OrvaneEncodeVideoClip in " ORVANE_VIDEO_CLIP_MODULE;
        return function;
    }();
    reason = failure;
    return encode;
#else
    return OrvaneEncodeVideoClip;
#endif
}

}  // namespace

std::string EncodeVideoClip(const VideoClipRecipe& recipe, std::string* error) {
    std::string bytes;
    std::string message;
    const EncodeFunction encode = ModuleFunction(message);
    if (!encode || !encode(&recipe, &bytes, &message)) {
        if (error) *error = message;
        return {};
    }
    return bytes;
}

}  // namespace testsupport
