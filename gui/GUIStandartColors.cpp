/*
 * Keeps a map from normalised names to colours, filled from one XML file and read by name.
 * Storing, fetching and testing all send the name through Normalise, which is what makes
 * differently written names meet on one key. Problems are logged here, and a lookup still hands
 * out a usable colour.
 */
#include "gui/GUIStandartColors.h"

#include "core/Log.h"
#include "core/StoredVariable.h"
#include "core/XML.h"

namespace {

constexpr const char* kFileName = "DATA\\GUI\\StandartColors.xml";

}  // namespace

GUIStandartColors& GUIStandartColors::Instance() {
    static GUIStandartColors colors;
    return colors;
}

// " ButtonNormal " and "buttonnormal" both become "BUTTONNORMAL"; a name that reached the map
// without this step would not be found.
String GUIStandartColors::Normalise(const char* name) {
    String key(name);
    key.Trim(' ');
    key.MakeUpper();
    return key;
}

int GUIStandartColors::LoadFromXML() {
    m_colors.clear();
    XML::XMLDocument document(kFileName);
    if (!document.LoadFile(kFileName)) {
        LogError("GUIStandartColors::LoadFromXML - error opening file ('%s')\n", kFileName);
        // A file that is there but does not read as XML is said as such: every colour of the interface is
        // then missing.
        const int32_t error = document.GetError();
        // A file that could not be opened is already covered by the line above; the range test
        // keeps the index inside XMLErrorText.
        if (error != XML::XML_ERROR_OPENING_FILE && error >= 0 && error < XML::XML_ERROR_COUNT)
            LogError("GUIStandartColors::LoadFromXML - %s does not read as XML: %s\n", kFileName,
                     XML::XMLErrorText[error]);
        return 1;
    }
    // The first element is taken as the root whatever it is called; only the names of its children
    // matter.
    XML::XMLElement* root = document.NextChildElement(nullptr);
    if (!root) {
        LogError("GUIStandartColors::LoadFromXML - no colours in file ('%s')\n", kFileName);
        return 1;
    }
    int index = 0;
    for (XML::XMLElement* define = root->NextNamedChildElement(nullptr, "ColorDefine"); define;
         define = root->NextNamedChildElement(define, "ColorDefine")) {
        ++index;
        StoredString name;
        name.SetName("name");
        StoredColor color;
        color.SetName("color");
        // The name is read first and a failure ends the chain, so the log names the first element
        // that is wrong.
        const char* failed = !name.LoadFromXML(define)    ? "name"
                             : !color.LoadFromXML(define) ? "color"
                                                          : nullptr;
        if (failed) {
            LogError(
                "GUIStandartColors::LoadFromXML - ColorDefine %d: element '%s' is missing or unreadable\n",
                index, failed);
            // One bad entry ends the loading: if the third of five fails, the first two are in the
            // map and the last two are never looked at.
            return 0;
        }
        Insert(color.Get(), name.Get().Text());
    }
    return 1;
}

ColorValue GUIStandartColors::GetColor(const char* name) const {
    const auto found = m_colors.find(Normalise(name));
    if (found != m_colors.end()) return found->second;
    LogError("GUIStandartColors: standart color not found: '%s'\n", name ? name : "");
    return ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
}

// Asks without the log line that GetColor writes for an undefined name.
int GUIStandartColors::HasColor(const char* name) const {
    return m_colors.count(Normalise(name)) ? 1 : 0;
}

void GUIStandartColors::Insert(const ColorValue& color, const char* name) {
    m_colors[Normalise(name)] = color;
}

int GUIStandartColors::LookupForINIFile(const char* name, ColorValue& color) {
    color = Instance().GetColor(name);
    return 1;
}
