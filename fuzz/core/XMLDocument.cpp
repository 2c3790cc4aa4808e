// Any text must parse without a crash or a read past its end; every tree it leaves (complete or partial) must
// answer queries, copy and delete cleanly, and an element found by name must be found again the same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/XML.h"

namespace {

void Walk(XML::XMLNode* node, int depth) {
    if (depth > 64) return;
    for (XML::XMLElement* e = node->NextChildElement(nullptr); e; e = node->NextChildElement(e)) {
        // An element whose name could not be read stays in the tree without one.
        if (!e->GetName().IsNull()) {
            if (node->NextNamedChildElement(nullptr, e->GetName().Text(), 1) == nullptr) std::abort();
            if (node->NextNamedChildElement(nullptr, e->GetValue(), 0) == nullptr) std::abort();
        }
        for (int i = 0; i < e->GetAttributeCount(); ++i) {
            XML::XMLAttribute* attribute = e->GetAttribute(i);
            if (e->FindAttribute(attribute->GetName().Text()) == nullptr) std::abort();
        }
        Walk(e, depth + 1);
    }
    node->NextChild(nullptr, "a", 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader works on zero-terminated text; the copy has no spare bytes after the terminator, so a read
    // past it is caught.
    std::unique_ptr<char[]> text(new char[size + 1]);
    if (size) std::memcpy(text.get(), data, size);
    text[size] = 0;

    XML::XMLDocument document;
    document.Parse(text.get());
    if (document.GetError() < 0 || document.GetError() >= XML::XML_ERROR_COUNT) std::abort();
    Walk(&document, 0);
    std::unique_ptr<XML::XMLNode> copy(document.Clone());
    if (copy->GetChildCount() != document.GetChildCount()) std::abort();
    return 0;
}
