/*
 * Shows the player's news journal as clickable lists on the base's and the station's news pages,
 * and a single record in a reader window with picture, text and sound. A page's Create empties its
 * lists and refills them from the journal, one panel for each record; a click anywhere on a panel
 * opens the reader and marks the record read. The lists are static and outlive the windows, yet
 * hold pointers to panels inside them, so each page's Reset must empty them. The reader lowers the
 * music during its sound and has to restore it on every way out.
 */
#include "gameui/windows/NewsWindows.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/INIFile.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/PilotManager.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/hud/InterfaceStates.h"
#include "gameui/station/WindowTargets.h"
#include "gameui/windows/StationPages.h"
#include "gameui/windows/StationWindow.h"
#include "gui/GUIApplication.h"
#include "gui/GUIHost.h"
#include "gui/GUITextureRect.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "mission/NewsJournal.h"

namespace {

constexpr int32_t kBaseWindowKind = 5;
constexpr int32_t kStationWindowKind = 6;
constexpr int32_t kNewsLevelUpKind = 20;
constexpr int32_t kNewsAftermathKind = 23;

std::vector<NewsList*>& LiveLists() {
    // A NewsList registers itself in its constructor, so this vector is complete before the first
    // list is. Statics are destroyed in reverse order, which keeps the vector alive until the last
    // list has removed itself.
    static std::vector<NewsList*> lists;
    return lists;
}

const NewsListLayout kBaseMail{"pScrollPanelMail",  "DATA\\GUI\\BaseNewsWindow.scr",
                               "pPanelElementMail", "pTextHeaderMail",
                               "pTextMail",         "pPilotImageMail",
                               "#UI_Post",          1};
const NewsListLayout kBaseBook{"pScrollPanelNews",  "DATA\\GUI\\BaseNewsWindow.scr",
                               "pPanelElementNews", "pTextHeaderNews",
                               "pTextNews",         "pPilotImageNews",
                               "#UI_Journal",       0};
// The null title key makes a click here leave the reader's title as it is, where the two base
// lists set their own.
const NewsListLayout kStationNews{"pScrollPanelNews",
                                  "DATA\\GUI\\StationNewsWindow.scr",
                                  "pPanelElementNews",
                                  "pTextHeaderNews",
                                  "pTextNews",
                                  "pPilotImageNews",
                                  nullptr,
                                  0};

// The screens' lists live as long as the program: a screen made again shows them anew.
NewsList& BaseMail() {
    static NewsList list(kBaseMail);
    return list;
}
NewsList& BaseBook() {
    static NewsList list(kBaseBook);
    return list;
}
NewsList& StationNews() {
    static NewsList list(kStationNews);
    return list;
}

// The flags live outside the windows, so their values survive a page being deleted and made again.
int32_t g_baseFirstShow = 1;
int32_t g_stationNewsFirstShow = 1;

void SetCaption(GUIComponent* component, const String& text, int32_t maxLines) {
    // Accepts a text or a panel that carries a caption; null and other controls are ignored. A
    // maxLines of 0 keeps the line limit the control already has. The text is laid out anew last,
    // after both values are set.
    if (auto* label = dynamic_cast<GUIText*>(component)) {
        label->caption = text;
        if (maxLines > 0) label->maxStringsCount = maxLines;
        label->UpdateText(1);
    } else if (auto* panel = dynamic_cast<GUIPanel*>(component)) {
        if (GUIText* caption = panel->GetCaption()) {
            caption->caption = text;
            if (maxLines > 0) caption->maxStringsCount = maxLines;
            caption->UpdateText(1);
        }
    }
}

void SetColour(GUIComponent* component, const ColorValue& colour) {
    if (auto* label = dynamic_cast<GUIText*>(component)) {
        label->SetFontColor(colour);
    } else if (auto* panel = dynamic_cast<GUIPanel*>(component)) {
        if (GUIText* caption = panel->GetCaption()) caption->SetFontColor(colour);
    }
}

// Every visual control of the element answers a click as the element does.
void BindClicks(GUIComponent* component, void* window) {
    if (!component) return;
    component->SetUserData(window);
    if (auto* visual = dynamic_cast<GUIVisual*>(component)) visual->clickCallback = &NewsList::OnElementClick;
    // A click reaches the innermost control, so header, text and picture inside the panel each
    // need the callback, at every depth.
    for (int i = 0; i < component->GetChildCount(); ++i) BindClicks(component->GetChild(i), window);
}

template <class Window>
Window* WindowOf(void* window) {
    // BindButton stores the window as a GUIGameWindow, so the untyped pointer must first be read
    // back as that type and only then cast down. Null, or a window of another class, gives null,
    // which the handlers test.
    return dynamic_cast<Window*>(static_cast<GUIGameWindow*>(window));
}

void BindButton(GUIGameWindow& window, GUIComponent* control, GUIClickCallback callback) {
    auto* button = dynamic_cast<GUIVisual*>(control);
    if (!button) return;
    button->SetUserData(&window);
    button->clickCallback = callback;
}

void BindReturn(GUIGameWindow& window, GUIComponent* control, GUIClickCallback callback) {
    // Stricter than BindButton, which takes any visual control: the key is a member of the button.
    // The button is made visible whatever the layout says, and Escape acts as a click on it.
    auto* button = dynamic_cast<GUIButton*>(control);
    if (!button) return;
    button->SetVisible(1);
    BindButton(window, control, callback);
    button->key = KeyNameToCode("DIK_ESCAPE");
}

// The pages name these four by index after their own description, so a fifth entry has no effect
// until their Create calls list it too.
const char* const kPageTextures[] = {"common.def", "ingamemenu.def", "panels.def", "levelup2.def"};
// The station's pages, and the news page after a mission, read their own description before the shared ones.
const char* const kStationPageTextures = "stationbasewindow.def";
const char* const kMissionPageTextures = "basewindow.def";

}  // namespace

String ReplaceBars(const String& text) {
    // Works on a copy and swaps character for character, so the length stays the same: "one|two"
    // becomes "one two".
    std::string result(text.Text(), static_cast<size_t>(text.Length()));
    for (char& c : result)
        if (c == '|') c = ' ';
    return String(result.c_str(), static_cast<int>(result.size()));
}

bool IsGUIWindowAlive(const GUIGameWindow& window, const char* name) {
    GUIApplication* gui = Root::GetGUIApplication();
    // The GUI is asked by name and only the addresses are compared, so the stored pointer is never
    // followed even if the GUI has already deleted the window. Another window under the same name
    // does not count as alive.
    return gui && window.GetGUIWindow() && gui->FindWindow(name) == window.GetGUIWindow();
}

int32_t ReadNewsHeaderLimit() {
    INIFile settings("DATA\\GUI\\WindowNews.ini");
    const String* value = settings.GetString("GlobalParameters", "newHeaderMaxLength", nullptr);
    int limit = 0;
    // The %i format also reads "0x10" as 16 and "010" as 8. A missing or unreadable value gives 0,
    // with which CutHeader leaves only the dots of any header that is not empty.
    if (!value || std::sscanf(value->Text(), "%i", &limit) != 1) return 0;
    return limit;
}

ColorValue ReadNewsColour(const char* file, const char* key) {
    INIFile settings(file);
    const ColorValue fallback{0.0f, 0.0f, 0.0f, 1.0f};
    const ColorValue* colour = settings.GetColor("GlobalParameters", key, &fallback);
    // Returned by value, because the INI object the colour was read from ends with this function.
    return colour ? *colour : fallback;
}

NewsList::NewsList(const NewsListLayout& layout) : m_layout(layout) {
    // The list is registered by its address, which OnElementClick later searches, so a list must
    // stay where it was built.
    LiveLists().push_back(this);
}

NewsList::~NewsList() {
    auto& lists = LiveLists();
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
}

void NewsList::Clear(bool deletePanels) {
    // The panels are children in the page's GUI window. Pass false once that window is gone, since
    // destroying them then would touch freed memory. The records are not owned by the list and are
    // left alone in either case.
    if (deletePanels)
        for (Entry& entry : m_entries)
            if (entry.panel) GUIComponent::Destroy(entry.panel);
    m_entries.clear();
}

void NewsList::Add(GUIGameWindow& owner, NewsRecord* record, int32_t& counter) {
    GUIWindow* window = owner.GetGUIWindow();
    GUIComponent* scroll = window ? window->FindComponent(m_layout.scrollPanel) : nullptr;
    if (!scroll || !record) return;
    String name;
    // The number makes the panel's name unique: with counter 7 the mail element becomes
    // "pPanelElementMail_7". The base page hands one counter to both of its lists, so a number is
    // not repeated between them.
    name.Format("%s_%d", m_layout.elementSection, counter);
    GUIComponent* panel =
        GUIComponent::CreateComponent(m_layout.layoutPath, m_layout.elementSection, 0, scroll, name.Text());
    if (!panel) return;
    BindClicks(panel, &owner);
    Entry entry{panel, record, counter};
    m_entries.push_back(entry);
    SetCaption(panel->FindComponent(m_layout.headerControl), GUILocalize(record->header.Get()), 3);
    // Unread records take the active colours; the click switches them to the inactive ones.
    Colour(entry, record->unread != 0);
    SetCaption(panel->FindComponent(m_layout.bodyControl), ReplaceBars(GUILocalize(record->text.Get())), 3);
    if (auto* picture = dynamic_cast<GUIVisual*>(panel->FindComponent(m_layout.pictureControl)))
        picture->SetTextureRect(record->GetImageTexture());
    // Reached only when a panel was made, so a record without one uses up no number.
    ++counter;
}

void NewsList::ReadLooks(const char* file, const char* headerActiveKey, const char* headerInactiveKey) {
    // Only the header's keys vary. The station page passes the same keys as the fixed text keys
    // below, which gives its headers and texts the same colours. The length limit comes from
    // WindowNews.ini whichever file is named here.
    headerActive = ReadNewsColour(file, headerActiveKey);
    textActive = ReadNewsColour(file, "colorTextNewsActive");
    headerInactive = ReadNewsColour(file, headerInactiveKey);
    textInactive = ReadNewsColour(file, "colorTextNewsUnactive");
    headerLimit = ReadNewsHeaderLimit();
}

void NewsList::FillFromJournal(GUIGameWindow& owner, int32_t& counter,
                               NewsList* (*listFor)(const NewsRecord&)) {
    NewsJournal* journal = PlayerNewsJournal();
    // A copy: a click may change the journal while the list is built.
    const std::vector<NewsRecord*> entries = journal ? journal->GetEntries() : std::vector<NewsRecord*>();
    // The chooser sorts each record into a list or returns null to leave it out. Journal order is
    // kept within each list.
    for (NewsRecord* record : entries)
        if (NewsList* list = record ? listFor(*record) : nullptr) list->Add(owner, record, counter);
}

void NewsList::Colour(const Entry& entry, bool active) const {
    SetColour(entry.panel->FindComponent(m_layout.headerControl), active ? headerActive : headerInactive);
    SetColour(entry.panel->FindComponent(m_layout.bodyControl), active ? textActive : textInactive);
}

String NewsList::CutHeader(const String& header, int32_t limit) {
    // With a limit of 10, a header of 10 characters stays whole and one of 11 becomes its first 10
    // and the dots, 13 in all.
    if (header.Length() <= limit) return header;
    String cut = header.Left(limit);
    cut.AppendFormat("%s", "...");
    return cut;
}

void NewsList::OnElementClick(void* window, GUIComponent* clicked) {
    auto* owner = static_cast<GUIGameWindow*>(window);
    // Climbs from the clicked control through its parents until one of them is the panel of an
    // entry. All live lists are searched at each step, because the callback does not say which
    // list the element belongs to.
    for (GUIComponent* at = clicked; at; at = at->GetParent())
        for (NewsList* list : LiveLists())
            for (const Entry& entry : list->m_entries)
                if (entry.panel == at) {
                    // A click on any mail element clears the flag, even if that mail was already
                    // read or others are still unread.
                    if (list->m_layout.clearsNewMail) NewsJournal::newMailFlag = 0;
                    list->OnClicked(entry.number, owner ? owner->GetStack() : nullptr);
                    // The loops must end here: OnClicked opens a window, which may change the very
                    // lists being walked.
                    return;
                }
}

void NewsList::OnClicked(int32_t number, GameWindowStack* stack) {
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
                              [number](const Entry& entry) { return entry.number == number; });
    if (found == m_entries.end()) return;
    // A copy, so that the record stays reachable if opening the reader empties or regrows
    // m_entries.
    const Entry entry = *found;
    Colour(entry, false);
    NewsRecord* record = entry.record;
    if (!record) return;
    // Has to be set before Open, because the reader takes its title from here while it is being
    // created.
    if (m_layout.titleKey) WindowNews::title = String(m_layout.titleKey);
    auto* reader = stack ? dynamic_cast<WindowNews*>(stack->Open(WindowNews::kKind, 0)) : nullptr;
    if (reader) {
        // The header is cut as the record stores it; the reader's caption localises what is left.
        reader->ShowRecord(CutHeader(record->header.Get(), headerLimit), GUILocalize(record->text.Get()),
                           record->GetImageTexture());
        if (!record->sound_name.Get().IsEmpty()) reader->PlayNewsSound(record->sound_name.Get().Text());
    }
    // The record counts as read even when there is no stack or the reader could not be opened.
    record->unread = 0;
}

WindowNews::WindowNews() : GUIGameWindow(kKind) {
    // A negative value means that the music is not lowered. Any value from 0 up is the volume to
    // put back.
    m_savedVolume = -1.0f;
}

WindowNews::~WindowNews() {
    m_pause.End();
    // Reset closes the sound but leaves the volume alone, so the music has to be restored
    // separately.
    RestoreMusic();
    WindowNews::Reset();
}

int32_t WindowNews::Create() {
    if (!CreateGUIWindow("WindowNews", "WindowNews", {"common.def"}, 1)) return 0;
    m_header = FindControlAs<GUIPanel>("pPanelHeader");
    m_image = FindControlAs<GUIVisual>("pPanelImage");
    m_text = FindControlAs<GUIAdvText>("pAdvText");
    m_title = FindControlAs<GUIText>("pTextTitle");
    BindButton(*this, FindControl("pButtonOk"), [](void* window, GUIComponent*) {
        if (auto* self = WindowOf<WindowNews>(window)) {
            // Before CloseSelf, since closing may delete the window.
            self->RestoreMusic();
            self->CloseSelf();
        }
    });
    if (m_title) {
        m_title->caption = GUILocalize(title);
        m_title->UpdateText(1);
    }
    return 1;
}

int32_t WindowNews::Show() {
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] WindowNews::Show - cannot load quest log!!!\n");
        return 0;
    }
    m_pause.Begin();
    return 1;
}

void WindowNews::Hide(int32_t closeForGood) {
    m_pause.End();
    // The sound and the saved volume are members used after this call, so the base's Hide must
    // leave the object alive.
    GUIGameWindow::Hide(closeForGood);
    CloseSound();
    RestoreMusic();
}

void WindowNews::Reset() {
    CloseSound();
    m_header = nullptr;
    m_image = nullptr;
    m_text = nullptr;
    m_title = nullptr;
    GUIGameWindow::Reset();
}

void WindowNews::Update(float dt) {
    GUIGameWindow::Update(dt);
    RunHintCountdown("WindowNews");
    MusicManager* music = MusicManager::Instance();
    // Brings the music back as soon as the sound has run out, without waiting for the window to
    // close. The stream is asked only when both it and the music manager exist.
    if (m_savedVolume >= 0.0f && (!m_sound || !music || !music->IsStreamPlaying(m_sound))) RestoreMusic();
}

// Takes over the picture: it goes to the image control or, when the layout has none, is deleted
// here. The caller must not use it afterwards.
void WindowNews::ShowRecord(const String& header, const String& text, GUITextureRect* picture) {
    if (m_header) SetCaption(m_header, header, 0);
    if (m_text) {
        m_text->Clear();
        m_text->SetText(text);
    }
    if (m_image) {
        m_image->SetTextureRect(picture);
    } else {
        delete picture;
    }
}

void WindowNews::PlayNewsSound(const char* soundName) {
    MusicManager* music = MusicManager::Instance();
    // Stops the sound of the record shown before, so that two never play at once, and does so even
    // if the new one cannot be opened.
    CloseSound();
    if (!music || !soundName) return;
    m_sound = music->OpenStream(soundName, 1);
    if (!m_sound) return;
    SoundManager* sound = Root::GetSoundManager();
    music->PlayStream(m_sound, 1.0f, sound ? sound->GetSoundVolume() : 1.0f);
    // Only the first lowering saves the volume. From 0.9 the music goes to 0.3; without this test
    // a second sound would save 0.3, lower the music to 0.1 and lose the 0.9.
    if (m_savedVolume < 0.0f) {
        m_savedVolume = music->GetVolume();
        music->SetVolume(m_savedVolume / 3.0f);
    }
}

void WindowNews::RestoreMusic() {
    // May be called any number of times: after the first call the value is negative and the rest
    // do nothing.
    if (m_savedVolume < 0.0f) return;
    if (MusicManager* music = MusicManager::Instance()) music->SetVolume(m_savedVolume);
    m_savedVolume = -1.0f;
}

void WindowNews::CloseSound() {
    if (!m_sound) return;
    if (MusicManager* music = MusicManager::Instance()) music->CloseStream(m_sound);
    // Forgotten even without a music manager, so the pointer is never used again.
    m_sound = nullptr;
}

BaseNewsWindow::BaseNewsWindow() : GUIGameWindow(kKind) {
    // The lists outlive the page, so their colours and header limit are read again each time the
    // page is made.
    for (NewsList* list : {&BaseMail(), &BaseBook()})
        list->ReadLooks("DATA\\GUI\\BaseNewsWindow.ini", "colorTextNewsHeaderActive",
                        "colorTextNewsHeaderUnactive");
    SetActiveState(ISTATE_MODAL);
    BaseNewsWindow::Reset();
}

BaseNewsWindow::~BaseNewsWindow() {
    m_pause.End();
    BaseNewsWindow::Reset();
}

void BaseNewsWindow::Reset() {
    // Asked before the base's Reset, which may drop the window pointer this test compares.
    const bool alive = IsGUIWindowAlive(*this, "BaseNewsWindow");
    BaseMail().Clear(alive);
    BaseBook().Clear(alive);
    GUIGameWindow::Reset();
}

int32_t BaseNewsWindow::Create() {
    // A GUI window that already exists is kept, and only its buttons and lists are set up again.
    if (!m_guiWindow && !CreateGUIWindow("BaseNewsWindow", "BaseNewsWindow",
                                         {kStationPageTextures, kPageTextures[0], kPageTextures[1],
                                          kPageTextures[2], kPageTextures[3]},
                                         1))
        return 0;
    BindButton(*this, FindControl("pWinButBase"), &OnBase);
    BindReturn(*this, FindControl("btReturn"), &OnReturn);
    // Needed when the window was kept: without it the old elements would stay and each record
    // would show twice. The counter is not set back here, so the new panels do not reuse the names
    // of the old ones.
    BaseMail().Clear(true);
    BaseBook().Clear(true);
    NewsList::FillFromJournal(*this, m_counter, [](const NewsRecord& record) -> NewsList* {
        // Mail is tested first, so a record that is both lands in the mail list; one that is
        // neither is not shown on this page.
        return record.IsMail() ? &BaseMail() : record.IsBook() ? &BaseBook() : nullptr;
    });
    return 1;
}

int32_t BaseNewsWindow::Show() {
    // The rule gets the GUI window before the base shows it, together with the flag that Hide and
    // the return button also pass on.
    ApplyFirstShowRule(m_guiWindow, g_baseFirstShow);
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] BaseNewsWindow::Show - cannot load window news & mail!!!\n");
        return 0;
    }
    m_pause.Begin();
    return 1;
}

void BaseNewsWindow::Hide(int32_t closeForGood) {
    // The pause ends first, as this page began it in Show; the destructor ends it as well.
    m_pause.End();
    HideSkipping(closeForGood, g_baseFirstShow);
}

void BaseNewsWindow::Update(float dt) {
    GUIGameWindow::Update(dt);
    // A hint of its own to the hint box, yet the texts fold the case of their keys: it reads the post-mission
    // news page's text, which therefore suits both.
    RunHintCountdown("WINDOWNEWSMISSION");
}

void BaseNewsWindow::OnBase(void* window, GUIComponent*) {
    if (auto* self = WindowOf<BaseNewsWindow>(window)) GoToPage(*self, kBaseWindowKind);
}

void BaseNewsWindow::OnReturn(void* window, GUIComponent*) {
    if (auto* self = WindowOf<BaseNewsWindow>(window)) LeavePage(*self, g_baseFirstShow);
}

StationNewsWindow::StationNewsWindow() : GUIGameWindow(kKind) {
    StationNews().ReadLooks("DATA\\GUI\\StationNewsWindow.ini", "colorTextNewsActive",
                            "colorTextNewsUnactive");
    SetActiveState(ISTATE_MODAL);
    StationNewsWindow::Reset();
}

StationNewsWindow::~StationNewsWindow() {
    StationNewsWindow::Reset();
}

void StationNewsWindow::Reset() {
    // The argument is worked out before the base's Reset runs, for the same reason as on the base
    // page.
    StationNews().Clear(IsGUIWindowAlive(*this, "StationNewsWindow"));
    GUIGameWindow::Reset();
}

int32_t StationNewsWindow::Create() {
    if (!m_guiWindow && !CreateGUIWindow("StationNewsWindow", "StationNewsWindow",
                                         {kStationPageTextures, kPageTextures[0], kPageTextures[1],
                                          kPageTextures[2], kPageTextures[3]},
                                         1))
        return 0;
    BindButton(*this, FindControl("pWinButTeam"), &OnTeam);
    BindButton(*this, FindControl("pWinButBase"), &OnBase);
    BindButton(*this, FindControl("bWinPrev"), &OnBase);
    BindButton(*this, FindControl("btInGameMenu"), &OnMenu);
    BindReturn(*this, FindControl("btReturn"), &OnReturn);
    StationNews().Clear(true);
    // Unlike the base page, every record goes into the one list, mail and book alike.
    NewsList::FillFromJournal(*this, m_counter, [](const NewsRecord&) { return &StationNews(); });
    return 1;
}

int32_t StationNewsWindow::Show() {
    // This page takes no pause of its own, so its Hide and destructor have none to end.
    ApplyFirstShowRule(m_guiWindow, g_stationNewsFirstShow);
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] StationNewsWindow::Show - cannot load window news mission!!!\n");
        return 0;
    }
    return 1;
}

void StationNewsWindow::Hide(int32_t closeForGood) {
    HideSkipping(closeForGood, g_stationNewsFirstShow);
}

void StationNewsWindow::Update(float dt) {
    GUIGameWindow::Update(dt);
    RunHintCountdown("WindowNewsMission");
}

void StationNewsWindow::OnTeam(void* window, GUIComponent*) {
    if (auto* self = WindowOf<StationNewsWindow>(window)) StationWindow::OpenTeamPage(*self);
}

void StationNewsWindow::OnBase(void* window, GUIComponent*) {
    if (auto* self = WindowOf<StationNewsWindow>(window)) GoToPage(*self, kStationWindowKind);
}

void StationNewsWindow::OnMenu(void* window, GUIComponent*) {
    auto* self = WindowOf<StationNewsWindow>(window);
    if (!self) return;
    // Set before the in-game menu opens, because that may hide this page, and HideSkipping is
    // handed the same flag.
    g_stationNewsFirstShow = 0;
    if (GameWindowStack* stack = self->GetStack()) stack->OpenInGameMenu();
}

void StationNewsWindow::OnReturn(void* window, GUIComponent*) {
    if (auto* self = WindowOf<StationNewsWindow>(window)) LeavePage(*self, g_stationNewsFirstShow);
}

WindowNewsMission::~WindowNewsMission() = default;

int32_t WindowNewsMission::Create() {
    // This page has no news list, so there are only buttons to bind and no Reset of its own is
    // needed for panels.
    if (!m_guiWindow && !CreateGUIWindow("WindowNewsMission", "WindowNewsMission",
                                         {kMissionPageTextures, kPageTextures[0], kPageTextures[1],
                                          kPageTextures[2], kPageTextures[3]},
                                         1))
        return 0;
    BindButton(*this, FindControl("pWinButAftermath"), &OnAftermath);
    BindButton(*this, FindControl("pWinButTeam"), &OnTeam);
    // Both buttons lead to the station page, and a name the layout lacks is skipped by BindButton.
    for (const char* base : {"pWinButBase", "bWinPrev"}) BindButton(*this, FindControl(base), &OnBase);
    BindButton(*this, FindControl("btInGameMenu"), &OnMenu);
    return 1;
}

int32_t WindowNewsMission::Show() {
    if (GUIGameWindow::Show()) return 1;
    LogWrite("[ERROR] WindowNewsMission::Show - cannot load window news mission!!!\n");
    return 0;
}

void WindowNewsMission::Update(float dt) {
    GUIGameWindow::Update(dt);
    RunHintCountdown("WindowNewsMission");
}

WindowNewsMission::WindowNewsMission() : GUIGameWindow(kKind) {
    SetActiveState(ISTATE_MODAL);
}

void WindowNewsMission::OnAftermath(void* window, GUIComponent*) {
    auto* self = WindowOf<WindowNewsMission>(window);
    if (!self) return;
    // Fetched before CloseSelf, which may delete the window; after that only this local pointer is
    // used.
    GameWindowStack* stack = self->GetStack();
    self->CloseSelf();
    if (stack) stack->Open(kNewsAftermathKind, 0);
}

void WindowNewsMission::OnTeam(void* window, GUIComponent*) {
    if (auto* self = WindowOf<WindowNewsMission>(window)) GoToHeroPage(*self, kNewsLevelUpKind);
}

void WindowNewsMission::OnBase(void* window, GUIComponent*) {
    if (auto* self = WindowOf<WindowNewsMission>(window)) GoToPage(*self, kStationWindowKind);
}

void WindowNewsMission::OnMenu(void* window, GUIComponent*) {
    auto* self = WindowOf<WindowNewsMission>(window);
    if (!self) return;
    // The page is hidden, not closed, and its stack is read afterwards, so this call must leave
    // the window alive.
    HidePageQuickly(*self);
    if (GameWindowStack* stack = self->GetStack()) stack->OpenInGameMenu();
}
