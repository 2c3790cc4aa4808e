#pragma once
// The player's news journal: every news item, mail and log-book note the campaign can send is a record read
// once from "DATA\GAME\News.xml"; the entries are the records the player has received, newest first. Scripts
// receive items by name (AddPost) and take them out again (RemovePost); a mission's end adds and removes
// entries by its exit code. Each receipt posts a short notice to the in-flight screen's game log; a mail from
// a script also raises the new-mail flag. The journal is the player's and is saved inside the player's part
// of a saved game.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/StoredVariable.h"
#include "crew/GamePlayer.h"

class GUITextureRect;

// One item: its name (the key; "mail..." is a mail, "book..." a log-book note, any other a news item), the
// header and text the news windows show, a picture and a sound (both may be empty), and whether the player
// has not read it yet.
class NewsRecord final : public VarStruct {
public:
    NewsRecord();

    // The five texts as strings, then the unread flag; the AND of the transfers.
    int Save(OutputStream& stream) override;
    int Load(InputStream& stream) override;
    // "INTERFACE\MISSIONS\128\<image>.dds" at 128 by 128 (the caller owns it); null without a picture or GUI.
    GUITextureRect* GetImageTexture() const;

    const String& GetNameText() const { return name.Get(); }
    bool IsMail() const;
    bool IsBook() const;

    StoredString name;
    StoredString header;
    StoredString text;
    StoredString image_name;
    StoredString sound_name;
    int32_t unread = 1;
};

// What the journal asks of the screens: the in-flight screen's game log (nothing while that screen is not
// open) and the one-time hint boxes. The game installs the answers; the defaults do nothing.
class NewsHost {
public:
    virtual ~NewsHost() = default;
    static NewsHost& Get();
    // null: back to the defaults. The caller keeps ownership.
    static void Install(NewsHost* host);

    virtual void PostNotice(const char* text) {}
    virtual void ShowHint(const char* key) {}
    // Whether the journal being loaded carries its new-mail flag: not in a game saved by version 6 or
    // lower without a stored team.
    virtual int32_t IsMailFlagSaved() const { return 1; }
};

class NewsJournal final : public PlayerJournal {
public:
    // At least the bytes a saved record and a saved entry take: counts read from a save are checked against
    // what is left of the stream.
    static constexpr int32_t kSavedRecordBytes = 5 * 4 + 4;
    static constexpr int32_t kSavedEntryBytes = 4;

    NewsJournal() = default;
    ~NewsJournal() override;

    // Replaces the records by the news database's; the entries are left to the caller. 1, or 0 when the
    // file cannot be read or a record lacks one of its elements (the records before it stay).
    int32_t LoadNews();
    int32_t ReloadNews() override { return LoadNews(); }
    // The first record of the name, or null.
    NewsRecord* FindNews(const char* name) const;
    // Receives the item: it moves to the front of the entries and its notice is posted. 1.
    int32_t AddEntry(NewsRecord* record);
    // Receives the item of the name, as a script does: a mail also raises the new-mail flag (and shows the
    // mail hint the first time). 0 when no record has the name (its entries are removed all the same).
    int32_t AddEntryByName(const char* name);
    // Every entry of the name leaves the entries; the record stays. 1.
    int32_t RemoveEntry(const char* name);
    // The entries are emptied; nothing is deleted.
    void ClearPending() override { m_entries.clear(); }

    int Save(OutputStream& stream) override;
    // The records, the entries and (where the game carries it, NewsHost) the new-mail flag.
    int Load(InputStream& stream) override;

    const std::vector<NewsRecord*>& GetEntries() const { return m_entries; }
    int32_t GetRecordCount() const { return static_cast<int32_t>(m_records.size()); }

    // Set once a mail arrives through a script; the base news window clears it. Saved with the journal.
    inline static int32_t newMailFlag = 0;
    // The first mail from a script shows the mail hint.
    int32_t mailHintPending = 1;

private:
    void Receive(NewsRecord* record, bool fromScript);

    std::vector<std::unique_ptr<NewsRecord>> m_records;
    std::vector<NewsRecord*> m_entries;
};

// The player's journal as the news journal, or null (no player, or a journal of another kind).
NewsJournal* PlayerNewsJournal();
