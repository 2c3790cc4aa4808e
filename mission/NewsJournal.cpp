/*
 * Keeps the news database and the player's received items, and turns each receipt into a notice on
 * the screens. LoadNews or Load builds the records, which the journal owns; the entries are bare
 * pointers to records, so they last only as long as the record list they came from. Both ways of
 * receiving an item end in Receive, which drops an earlier entry of the same name, posts the
 * notice through the installed host and puts the record in front. Save and Load must run through
 * the same fields in the same order, with entries stored by name and looked up again among the
 * loaded records.
 */
#include "mission/NewsJournal.h"

#include <algorithm>

#include "core/Log.h"
#include "core/MemoryStream.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/XML.h"
#include "crew/CrewHooks.h"
#include "crew/teams/TeamManager.h"
#include "gui/GUIApplication.h"
#include "gui/GUITextureManager.h"
#include "mission/SavedCounts.h"

namespace {

constexpr const char* kNewsFile = "DATA\\GAME\\News.xml";
// The longest text a saved game's string holds.
constexpr int kMaxSavedTextLength = 0x7fff;

// g_host is never null: it starts at this do-nothing host, and Install puts it back for a null
// argument.
NewsHost g_defaultHost;
NewsHost* g_host = &g_defaultHost;

// The length is tested first, so a text shorter than the prefix fails without being cut. "mail_01"
// against "mail" compares its first 4 characters.
bool BeginsWith(const String& text, const char* prefix) {
    const int length = static_cast<int>(std::char_traits<char>::length(prefix));
    return text.Length() >= length && text.Left(length).EqualsText(prefix);
}

const char* NoticeKey(const NewsRecord& record) {
    if (record.IsMail()) return "#UI_NewsNewMail";
    if (record.IsBook()) return "#UI_NewJournalEntry";
    return "#UI_NewsNewHeader";
}

}  // namespace

// The member names are the ones Parse looks for in the XML. unread is not registered, so a record
// from the news file keeps its initial 1, and Save and Load carry the flag by hand.
NewsRecord::NewsRecord() {
    SetName(String("NewsRecord"));
    AddMember(name, "name");
    AddMember(header, "header");
    AddMember(text, "text");
    AddMember(image_name, "image_name");
    AddMember(sound_name, "sound_name");
}

// A failed write does not stop the later ones; the result just stays 0. A new field here needs the
// same place in Load and a larger kSavedRecordBytes, now 5 * 4 + 4 = 24.
int NewsRecord::Save(OutputStream& stream) {
    int result = 1;
    for (const StoredString* member : {&name, &header, &text, &image_name, &sound_name})
        result &= member->Get().WriteToStream(stream);
    return result & WriteInt32(stream, unread);
}

int NewsRecord::Load(InputStream& stream) {
    int result = 1;
    for (StoredString* member : {&name, &header, &text, &image_name, &sound_name}) {
        String value;
        result &= value.ReadFromStream(stream);
        member->Set(value);
    }
    return result & ReadInt32(stream, unread);
}

GUITextureRect* NewsRecord::GetImageTexture() const {
    if (image_name.Get().IsEmpty()) return nullptr;
    GUIApplication* gui = Root::GetGUIApplication();
    GUITextureManager* textures = gui ? gui->GetTextureManager() : nullptr;
    if (!textures) return nullptr;
    String file;
    file.Format("INTERFACE\\MISSIONS\\128\\%s.dds", image_name.Get().Text());
    return textures->RegisterFileTexture(file.Text(), "INTERFACE\\image_128.tuv", GUISize{128, 128}, 1, 0, 0);
}

bool NewsRecord::IsMail() const {
    return BeginsWith(name.Get(), "mail");
}

bool NewsRecord::IsBook() const {
    return BeginsWith(name.Get(), "book");
}

NewsHost& NewsHost::Get() {
    return *g_host;
}

// Only the pointer is kept, so a host must stay alive until another one or null is installed.
void NewsHost::Install(NewsHost* host) {
    g_host = host ? host : &g_defaultHost;
}

NewsJournal::~NewsJournal() = default;

// Clearing the records leaves existing entries pointing at deleted ones, so the caller has to
// empty or refill the entries around a reload.
int32_t NewsJournal::LoadNews() {
    m_records.clear();
    XML::XMLDocument document(kNewsFile);
    if (!document.LoadFile()) {
        // The code indexes the error text table, so one outside it prints an empty text instead.
        const int32_t error = document.GetError();
        LogError("NewsJournal::LoadNews: %s cannot be read: %s\n", kNewsFile,
                 error >= 0 && error < XML::XML_ERROR_COUNT ? XML::XMLErrorText[error] : "");
        return 0;
    }
    XML::XMLElement* root = document.NextChildElement(nullptr);
    int index = 0;
    // The index also counts records that are left out, so a message gives the element's position
    // in the file, from 0.
    for (XML::XMLElement* element = root ? root->NextNamedChildElement(nullptr, "NewsRecord", 1) : nullptr;
         element; element = root->NextNamedChildElement(element, "NewsRecord", 1), ++index) {
        auto record = std::make_unique<NewsRecord>();
        if (!record->Parse(element)) {
            LogError("NewsJournal::LoadNews: %s: NewsRecord %i lacks a member\n", kNewsFile, index);
            return 0;
        }
        // A saved game could not hold it: every later save would fail.
        const StoredString* tooLong = nullptr;
        // If several texts are too long, the message names the last of them.
        for (const StoredString* member :
             {&record->name, &record->header, &record->text, &record->image_name, &record->sound_name})
            if (member->Get().Length() >= kMaxSavedTextLength) tooLong = member;
        if (tooLong) {
            LogError(
                "NewsJournal::LoadNews: %s: NewsRecord %i has a %s of %i characters, more than a saved game "
                "holds; it is left out\n",
                kNewsFile, index, tooLong->GetName().Text(), tooLong->Get().Length());
            continue;
        }
        m_records.push_back(std::move(record));
    }
    return 1;
}

NewsRecord* NewsJournal::FindNews(const char* name) const {
    if (!name) return nullptr;
    for (const auto& record : m_records)
        if (record->GetNameText().EqualsText(name)) return record.get();
    return nullptr;
}

// Removal goes by name, so a record already received moves to the front instead of appearing
// twice.
void NewsJournal::Receive(NewsRecord* record, bool fromScript) {
    RemoveEntry(record->GetNameText().Text());
    if (fromScript && record->IsMail()) {
        newMailFlag = 1;
        // The hint is shown once per journal object: the pending flag is cleared first and is not
        // saved.
        if (mailHintPending) {
            mailHintPending = 0;
            NewsHost::Get().ShowHint("#UI_HB_PostMail");
        }
    }
    // The localised text is shown as it stands: texts of the data are never used as formats.
    NewsHost::Get().PostNotice(CrewHooks::Get().Localize(NoticeKey(*record)).Text());
    m_entries.insert(m_entries.begin(), record);
}

// The record should be one of this journal's own, because a save stores only its name and Load
// searches only the saved records.
int32_t NewsJournal::AddEntry(NewsRecord* record) {
    if (!record) return 0;
    Receive(record, false);
    return 1;
}

int32_t NewsJournal::AddEntryByName(const char* name) {
    RemoveEntry(name);
    NewsRecord* record = FindNews(name);
    if (!record) {
        LogError("NewsJournal::AddEntryByName: the news database has no item '%s'\n", name ? name : "");
        return 0;
    }
    Receive(record, true);
    return 1;
}

int32_t NewsJournal::RemoveEntry(const char* name) {
    if (!name) return 1;
    // The remaining entries keep their order, newest first.
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(),
                       [name](NewsRecord* entry) { return entry->GetNameText().EqualsText(name); }),
        m_entries.end());
    return 1;
}

int NewsJournal::Save(OutputStream& stream) {
    int result = WriteInt32(stream, static_cast<int32_t>(m_records.size()));
    for (const auto& record : m_records) result &= record->Save(stream);
    result &= WriteInt32(stream, static_cast<int32_t>(m_entries.size()));
    for (NewsRecord* entry : m_entries) result &= entry->GetNameText().WriteToStream(stream);
    return result & WriteInt32(stream, newMailFlag);
}

int NewsJournal::Load(InputStream& stream) {
    m_records.clear();
    m_entries.clear();
    int32_t count = 0;
    // The count is checked against the bytes left, so a damaged save cannot ask for a huge list:
    // with 240 bytes left, at most 10 records of 24 bytes fit.
    int result = ReadSavedCount(stream, kSavedRecordBytes, count);
    for (int32_t i = 0; result && i < count; ++i) {
        auto record = std::make_unique<NewsRecord>();
        if (!record->Load(stream)) return 0;
        m_records.push_back(std::move(record));
    }
    if (!result || !ReadSavedCount(stream, kSavedEntryBytes, count)) return 0;
    for (int32_t i = 0; i < count; ++i) {
        String name;
        // A failed read makes the result 0 but the loop goes on, bounded by the checked count.
        // Appending keeps the saved order.
        result &= name.ReadFromStream(stream);
        // An item the saved records no longer have is dropped.
        if (NewsRecord* record = FindNews(name.Text())) m_entries.push_back(record);
    }
    // Without a stored flag nothing is read, since the next four bytes would belong to whatever
    // follows the journal; the static flag then keeps its present value.
    if (NewsHost::Get().IsMailFlagSaved()) result &= ReadInt32(stream, newMailFlag);
    return result;
}

NewsJournal* PlayerNewsJournal() {
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    return player ? dynamic_cast<NewsJournal*>(&player->GetJournal()) : nullptr;
}
