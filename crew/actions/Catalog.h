#pragma once
// Every action template of "DATA\GAME\specials.xml" in file order, and the
// specializations of "DATA\GAME\specializations.xml" by kind. Pilots and groups get clones of the templates;
// the manager answers lookups by name and walks the templates when an action goes back a level.
//
// specials.xml: root "Specials"; each child is one action, its tag the registered class of the kind, its
// children the values (see crew/actions/Action.h). specializations.xml: root "specializations"; each
// child is one specialization whose tag gives its kind ("Luck" 1, "Sniper" 2, "Leadership" 3, "Dogfight" 4,
// "Gunner" 5, "Demolition" 6, "Hacker" 7, "UnifiedFieldTheory" 8, any other 0), with "name" and
// "description".
//
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/String.h"
#include "crew/actions/Action.h"
#include "crew/actions/ActionSets.h"

namespace XML {
class XMLDocument;
class XMLElement;
}  // namespace XML

class Specialization {
public:
    Specialization() = default;
    Specialization(const Specialization&) = default;
    Specialization& operator=(const Specialization&) = default;
    virtual ~Specialization() = default;

    // "name", then "description" (both must hold text), then the kind from the element's tag; 0 when a text
    // is missing or empty (the kind then stays 0).
    static int32_t InitParams(XML::XMLElement* element, Specialization& specialization);

    String name{"not initialized"};
    String description{"not initialized"};
    int32_t id = 0;
};

class SpecialsManager {
public:
    static constexpr const char* kSpecialsFile = "DATA\\GAME\\specials.xml";
    static constexpr const char* kSpecializationsFile = "DATA\\GAME\\specializations.xml";

    SpecialsManager() = default;
    ~SpecialsManager() = default;
    SpecialsManager(const SpecialsManager&) = delete;
    SpecialsManager& operator=(const SpecialsManager&) = delete;

    // Reads both files, the specializations only when the specials were read; 0 when a file cannot be loaded
    // or a read fails.
    int32_t LoadXMLDocuments(const char* specialsFile, const char* specializationsFile);
    // The document of the file, or null (logged).
    std::unique_ptr<XML::XMLDocument> LoadDocument(const char* file);
    int32_t LoadSpecials(XML::XMLDocument* document);
    int32_t LoadSpecializations(XML::XMLDocument* document);
    // A new action of the class the element's tag names, with its parameters read; null when the tag names
    // no special-action class.
    BaseSpecialAction* CreateSpecialAction(XML::XMLElement* element);

    // The first template whose internal name is the name exactly; null for none.
    const BaseSpecialAction* FindSpecialAction(const char* name) const;
    // The first template of the type at the level; null for none.
    const BaseSpecialAction* FindSpecialActionLevel(int32_t type, int32_t level) const;
    // The specialization of the kind; null for none.
    const Specialization* FindSpecialization(int32_t id) const;

    int32_t GetSpecialActionCount() const { return static_cast<int32_t>(m_actions.size()); }
    const BaseSpecialAction& GetSpecialAction(int32_t i) const { return *m_actions[static_cast<size_t>(i)]; }
    int32_t GetSpecializationCount() const { return static_cast<int32_t>(m_specializations.size()); }

private:
    std::vector<std::unique_ptr<BaseSpecialAction>> m_actions;
    std::map<int32_t, Specialization> m_specializations;
};
