/*
 * Turns two XML files into the tables that specials are looked up in: a list of action templates
 * in file order and a map of specializations by id. Loading parses both documents first, then for
 * each one checks the root element, empties the old table and fills it child by child. The class
 * of an action comes from its tag through the class registry. Lookups return pointers into these
 * tables, so a pointer is good only until its table is loaded again.
 */
#include "crew/actions/Catalog.h"

#include <cstring>

#include "core/ClassRegistry.h"
#include "core/Log.h"
#include "core/XML.h"

namespace {

constexpr const char* kSpecializationPrefix = "Specialization::InitParams(XML::XMLElement *xmlElement)";

// The kinds of the specializations' tags, in the order they are compared.
struct SpecializationTag {
    const char* tag;
    int32_t id;
};
constexpr SpecializationTag kSpecializationTags[] = {
    {"Sniper", 2},     {"Luck", 1},   {"UnifiedFieldTheory", 8}, {"Hacker", 7}, {"Dogfight", 4},
    {"Demolition", 6}, {"Gunner", 5}, {"Leadership", 3},
};

// Null when the document has no element at all; both callers test for that before they read the
// name.
XML::XMLElement* RootOf(XML::XMLDocument* document) {
    return document->NextChildElement(nullptr);
}

}  // namespace

// Writes straight into the caller's object, so a failure leaves it partly filled: when the name
// fails, the description and id keep the values they had.
int32_t Specialization::InitParams(XML::XMLElement* element, Specialization& specialization) {
    int ok = 1;
    specialization.name = SpecialParams::ReadText(element, "name", kSpecializationPrefix, ok, true);
    if (!ok) return 0;
    specialization.description =
        SpecialParams::ReadText(element, "description", kSpecializationPrefix, ok, true);
    if (!ok) return 0;
    // Set first so that a tag outside the table ends as 0. The comparison is exact: "Hacker" gives
    // 7, "hacker" gives 0.
    specialization.id = 0;
    const char* tag = element->GetName().ToString().Text();
    for (const SpecializationTag& known : kSpecializationTags)
        if (std::strcmp(known.tag, tag) == 0) {
            specialization.id = known.id;
            break;
        }
    return 1;
}

int32_t SpecialsManager::LoadXMLDocuments(const char* specialsFile, const char* specializationsFile) {
    if (!specialsFile || !specializationsFile) return 0;
    // Both documents are parsed before either table is touched, so a file that cannot be loaded
    // leaves the current catalogue whole.
    std::unique_ptr<XML::XMLDocument> specials = LoadDocument(specialsFile);
    std::unique_ptr<XML::XMLDocument> specializations = LoadDocument(specializationsFile);
    if (!specials || !specializations) return 0;
    return LoadSpecials(specials.get()) && LoadSpecializations(specializations.get()) ? 1 : 0;
}

std::unique_ptr<XML::XMLDocument> SpecialsManager::LoadDocument(const char* file) {
    if (!file || !*file) return nullptr;
    auto document = std::make_unique<XML::XMLDocument>(file);
    if (document->LoadFile()) return document;
    const int32_t error = document->GetError();
    // The error code indexes a table of texts, so it is checked against the table's range first; a
    // code outside it logs an empty text.
    LogError("SpecialsManager::LoadDocument('%s'): FAILED to load document - XML reports: '%s'\n", file,
             error >= 0 && error < XML::XML_ERROR_COUNT ? XML::XMLErrorText[error] : "");
    return nullptr;
}

int32_t SpecialsManager::LoadSpecials(XML::XMLDocument* document) {
    if (!document) {
        LogError(
            "SpecialsManager::LoadSpecials(XML::XMLDocument*): FAILED to load document - no file "
            "specified\n");
        return 0;
    }
    XML::XMLElement* root = RootOf(document);
    if (!root || !root->GetName().ToString().EqualsText("Specials")) {
        LogError(
            "SpecialsManager::LoadSpecials(XML::XMLDocument*): FAILED to load document - root element "
            "\"Specials\" absent\n");
        return 0;
    }
    // Cleared only once the root has passed, so a wrong document keeps the old templates. Clones
    // already handed out are separate objects and live on.
    m_actions.clear();
    for (XML::XMLElement* child = root->NextChildElement(nullptr); child;
         child = root->NextChildElement(child)) {
        BaseSpecialAction* action = CreateSpecialAction(child);
        // Loading stops at the first child that gives no action, and the templates before it stay:
        // if the third of five fails, two remain and the answer is 0.
        if (!action) {
            LogError(
                "SpecialsManager::LoadSpecials(XML::XMLDocument*): FAILED to load document - unexpected "
                "element "
                "encountered\n");
            return 0;
        }
        m_actions.emplace_back(action);
    }
    return 1;
}

int32_t SpecialsManager::LoadSpecializations(XML::XMLDocument* document) {
    if (!document) {
        LogError(
            "SpecialsManager::LoadSpecializations(XML::XMLDocument*): FAILED to load document - no file "
            "specified\n");
        return 0;
    }
    XML::XMLElement* root = RootOf(document);
    if (!root || !root->GetName().ToString().EqualsText("specializations")) {
        LogError(
            "SpecialsManager::LoadSpecializations(XML::XMLDocument*): FAILED to load document - root element "
            "\"Specializations\" absent\n");
        return 0;
    }
    m_specializations.clear();
    for (XML::XMLElement* child = root->NextChildElement(nullptr); child;
         child = root->NextChildElement(child)) {
        Specialization specialization;
        Specialization::InitParams(child, specialization);
        // A later entry with the same id overwrites the earlier one. Unknown tags and entries
        // lacking a text all have id 0, so only the last of them is kept.
        m_specializations[specialization.id] = specialization;
    }
    return 1;
}

BaseSpecialAction* SpecialsManager::CreateSpecialAction(XML::XMLElement* element) {
    if (!element) return nullptr;
    const int32_t classId = ClassRegistry::FindClassID(element->GetName().ToString().Text());
    Serializable* made = classId >= 0 ? ClassRegistry::CreateInstance(classId) : nullptr;
    // The registry also creates classes that are not actions, such as effects, so the family is
    // checked before the cast. An object of another family is deleted here; an accepted one
    // belongs to the caller.
    if (!made || !made->Is_A(BaseSpecialAction::kClassID)) {
        delete made;
        return nullptr;
    }
    auto* action = static_cast<BaseSpecialAction*>(made);
    action->InitParams(element);  // kept whatever it read
    return action;
}

const BaseSpecialAction* SpecialsManager::FindSpecialAction(const char* name) const {
    if (!name) return nullptr;
    for (const auto& action : m_actions)
        if (action->GetInternalName().EqualsText(name)) return action.get();
    return nullptr;
}

// Scans in file order, so the earlier of two templates with the same type and level wins.
// SpecialActionsContainer::Downgrade uses this to find the next lower level.
const BaseSpecialAction* SpecialsManager::FindSpecialActionLevel(int32_t type, int32_t level) const {
    for (const auto& action : m_actions)
        if (action->GetType() == type && action->GetLevel() == level) return action.get();
    return nullptr;
}

const Specialization* SpecialsManager::FindSpecialization(int32_t id) const {
    auto found = m_specializations.find(id);
    return found == m_specializations.end() ? nullptr : &found->second;
}
