#pragma once
// The news lists of the station and base screens and the news reader (window kind 28). A list shows one
// element per record of the player's news journal, its header, text and picture in the colours of its read
// state; a click opens the reader on the record, plays its spoken sound with the music turned down and marks
// the record read. The base news window (kind 11) lists the mail and the log book side by side; the station
// news window (kind 8) lists everything. After a mission the news tab (kind 16) leads on to the other pages
// of the station. Main thread only.
#include <cstdint>
#include <vector>

#include "core/ColorValue.h"
#include "core/String.h"
#include "gameui/hud/GUIGameWindow.h"

class DS8_SoundStream;
class GUIAdvText;
class GUIPanel;
class GUIText;
class GUITextureRect;
class GUIVisual;
class NewsRecord;

// Where a list owner's elements go and how they look.
struct NewsListLayout {
    const char* scrollPanel;
    const char* layoutPath;      // the layout file holding the element section
    const char* elementSection;  // also the elements' name prefix
    const char* headerControl;
    const char* bodyControl;
    const char* pictureControl;
    const char* titleKey;   // the reader's title; null keeps the title set last
    int32_t clearsNewMail;  // a click clears the journal's new-mail flag first
};

class NewsList {
public:
    struct Entry {
        GUIComponent* panel = nullptr;
        NewsRecord* record = nullptr;
        int32_t number = 0;
    };

    explicit NewsList(const NewsListLayout& layout);
    ~NewsList();
    NewsList(const NewsList&) = delete;
    NewsList& operator=(const NewsList&) = delete;

    // Forgets every element; their panels are deleted while their GUI window lives (deletePanels).
    void Clear(bool deletePanels);
    // One element for the record under the owner's scroll panel, numbered with the counter, which grows.
    void Add(GUIGameWindow& owner, NewsRecord* record, int32_t& counter);
    // The element's click: its colours go inactive and, with a record, the reader opens on it.
    void OnClicked(int32_t number, GameWindowStack* stack);
    // The colours and the header limit of a screen's settings file: the headers' keys given, the texts'
    // "colorTextNewsActive" and "colorTextNewsUnactive".
    void ReadLooks(const char* file, const char* headerActiveKey, const char* headerInactiveKey);
    // One element for every record of the player's journal, in journal order, in the list the chooser gives
    // it (none: the record is not shown); the owner's counter numbers the elements of all its lists.
    static void FillFromJournal(GUIGameWindow& owner, int32_t& counter,
                                NewsList* (*listFor)(const NewsRecord&));
    // The header as the reader shows it: cut to the limit's characters and "..." when longer.
    static String CutHeader(const String& header, int32_t limit);
    const std::vector<Entry>& GetEntries() const { return m_entries; }

    ColorValue headerActive{0.0f, 0.0f, 0.0f, 1.0f};
    ColorValue headerInactive{0.0f, 0.0f, 0.0f, 1.0f};
    ColorValue textActive{0.0f, 0.0f, 0.0f, 1.0f};
    ColorValue textInactive{0.0f, 0.0f, 0.0f, 1.0f};
    int32_t headerLimit = 0;
    // Every list's click: a click anywhere in an element finds its list and number.
    static void OnElementClick(void* window, GUIComponent* clicked);

private:
    void Colour(const Entry& entry, bool active) const;

    const NewsListLayout& m_layout;
    std::vector<Entry> m_entries;
};

// "newHeaderMaxLength" of "DATA\GUI\WindowNews.ini" ("%i"; 0 when missing).
int32_t ReadNewsHeaderLimit();
// A colour of a window settings file's "GlobalParameters"; (0, 0, 0, 1) when missing.
ColorValue ReadNewsColour(const char* file, const char* key);

class WindowNews final : public GUIGameWindow {
public:
    static constexpr int32_t kKind = 28;

    WindowNews();
    ~WindowNews() override;

    int32_t Create() override;
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    void Reset() override;
    void Update(float dt) override;

    // The reader's content: the header's caption, the text, the picture (taken over; null for none).
    void ShowRecord(const String& header, const String& text, GUITextureRect* picture);
    // Plays the record's sound; the music goes down to a third while it plays.
    void PlayNewsSound(const char* soundName);
    GUIPanel* GetHeader() const { return m_header; }
    GUIAdvText* GetText() const { return m_text; }
    GUIText* GetTitle() const { return m_title; }

    // The title key the next opened reader shows.
    inline static String title;

private:
    void RestoreMusic();
    void CloseSound();

    GUIPanel* m_header = nullptr;
    GUIVisual* m_image = nullptr;
    GUIAdvText* m_text = nullptr;
    GUIText* m_title = nullptr;
    float m_savedVolume = -1.0f;
    DS8_SoundStream* m_sound = nullptr;
    HardPause m_pause;
};

// The base's mail and log book (kind 11).
class BaseNewsWindow final : public GUIGameWindow {
public:
    static constexpr int32_t kKind = 11;

    BaseNewsWindow();
    ~BaseNewsWindow() override;

    int32_t Create() override;
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    void Reset() override;
    void Update(float dt) override;

private:
    static void OnBase(void* window, GUIComponent* control);
    static void OnReturn(void* window, GUIComponent* control);

    int32_t m_counter = 0;
    HardPause m_pause;
};

// Every record of the journal on a station page (kind 8).
class StationNewsWindow final : public GUIGameWindow {
public:
    static constexpr int32_t kKind = 8;

    StationNewsWindow();
    ~StationNewsWindow() override;

    int32_t Create() override;
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    void Reset() override;
    void Update(float dt) override;

private:
    static void OnTeam(void* window, GUIComponent* control);
    static void OnBase(void* window, GUIComponent* control);
    static void OnMenu(void* window, GUIComponent* control);
    static void OnReturn(void* window, GUIComponent* control);

    int32_t m_counter = 0;
};

// The news tab of the pages after a mission (kind 16): only the ways to the aftermath, the hero's level-up,
// the station and the in-game menu.
class WindowNewsMission final : public GUIGameWindow {
public:
    static constexpr int32_t kKind = 16;

    WindowNewsMission();
    ~WindowNewsMission() override;

    int32_t Create() override;
    int32_t Show() override;
    void Update(float dt) override;

private:
    static void OnAftermath(void* window, GUIComponent* control);
    static void OnTeam(void* window, GUIComponent* control);
    static void OnBase(void* window, GUIComponent* control);
    static void OnMenu(void* window, GUIComponent* control);
};

// The text with every "|" turned into a blank (list elements show texts on few lines).
String ReplaceBars(const String& text);
// Whether the window's GUI window of that name still lives (the GUI may be released before the windows).
bool IsGUIWindowAlive(const GUIGameWindow& window, const char* name);
