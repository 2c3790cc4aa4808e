// Any text read as one of the news and station windows' settings files (the first byte picks which): the
// colours and the header limit of "WindowNews.ini", "BaseNewsWindow.ini", "StationNewsWindow.ini" and
// "StationWorkWindow.ini" read as each window reads them, and headers of every length cut to the limit as the
// reader shows them. Nothing may crash, hang or take memory beyond what the file holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "gameui/windows/NewsWindows.h"

namespace {

struct Looks {
    const char* file;
    const char* headerActiveKey;
    const char* headerInactiveKey;
};

constexpr Looks kLooks[] = {
    {"WindowNews.ini", "colorTextNewsActive", "colorTextNewsUnactive"},
    {"BaseNewsWindow.ini", "colorTextNewsHeaderActive", "colorTextNewsHeaderUnactive"},
    {"StationNewsWindow.ini", "colorTextNewsActive", "colorTextNewsUnactive"},
    {"StationWorkWindow.ini", "colorTextNewsActive", "colorTextNewsUnactive"},
};

const NewsListLayout kLayout{
    "pScroll", "DATA\\GUI\\News.scr", "pElement", "lbHeader", "lbText", "pPicture", nullptr, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* scratch = new fuzzsupport::ScratchFolder("orvane_newslooksfuzz", {"DATA/GUI"});
    if (size < 1 || size > 1 << 16) return 0;
    const Looks& looks = kLooks[data[0] % 4];
    if (!fuzzsupport::WriteFile(scratch->Get() + "/DATA/GUI/" + looks.file, data + 1, size - 1)) return 0;
    NewsList list(kLayout);
    list.ReadLooks((std::string("DATA\\GUI\\") + looks.file).c_str(), looks.headerActiveKey,
                   looks.headerInactiveKey);
    for (const char* header :
         {"", "Mail", "A header longer than any limit a settings file is likely to give"})
        NewsList::CutHeader(String(header), list.headerLimit);
    return 0;
}
