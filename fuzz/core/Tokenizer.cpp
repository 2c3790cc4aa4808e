// The first bytes configure a tokenizer (separators, quotes, stop texts, options), the rest is split.
// Input: up to three texts ended by '\n', then one option byte, then the text to split.
#include "core/Tokenizer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    Tokenizer tokenizer;
    for (int mode = 0; mode < 3; ++mode) {
        const size_t end = input.find('\n');
        if (end == std::string::npos) break;
        // Several texts per mode, separated by '\t'.
        std::string texts = input.substr(0, end);
        input.erase(0, end + 1);
        tokenizer.SetMode(mode);
        size_t start = 0;
        while (start <= texts.size()) {
            size_t tab = texts.find('\t', start);
            if (tab == std::string::npos) tab = texts.size();
            tokenizer.Add(texts.substr(start, tab - start).c_str());
            start = tab + 1;
        }
    }
    int options = 0;
    if (!input.empty()) {
        options = static_cast<uint8_t>(input[0]);
        input.erase(0, 1);
    }
    TokenArray tokens;
    for (int skip = 0; skip < 2; ++skip) {
        tokenizer.Split(String(input.c_str()), tokens, skip, options & 3);
        int characters = 0;
        for (int i = 0; i < tokens.Count(); ++i) characters += tokens[i].token.Length();
        // Tokens are made of the text's own characters: never more of them than the text holds.
        if (characters > static_cast<int>(input.size())) std::abort();
    }
    return 0;
}
