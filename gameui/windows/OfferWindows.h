#pragma once
// The two offer windows: a header, a cost, a picture, a rich-text description and OK and Cancel. The recruit
// window (kind 37) shows one recruit offer of the station work window, which fills it and carries the choice
// out; the mission window (kind 27) is its twin for mission offers, whose OK marks the current offer the one
// chosen. Cancel closes either without a change. Both stop the game's time while shown. Main thread only.
#include <cstdint>

#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/OfferWindowAccess.h"

class GUIAdvText;
class GUIPanel;
class GUIVisual;

class OfferWindow : public GUIGameWindow {
public:
    // What the two windows differ in.
    struct Kind {
        int32_t kind;
        const char* window;       // the layout file's name and its window's
        const char* showFailure;  // logged when the window cannot be shown
        const char* hintClass;    // the one-time hint "#UI_HB_<hintClass>"
    };

    ~OfferWindow() override;

    int32_t Create() override;
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    void Reset() override;
    void Update(float dt) override;
    void Refresh() override {}

    // The header and cost panels' captions, the rich text's lines (after those it holds are cleared) and the
    // picture, which the window takes over (null: none).
    void Fill(const String& header, const String& cost, const String& description, GUITextureRect* picture);

    GUIPanel* GetHeader() const { return m_header; }
    GUIPanel* GetCost() const { return m_cost; }
    GUIVisual* GetImage() const { return m_image; }
    GUIAdvText* GetText() const { return m_text; }

    // The OK button's click.
    virtual void OnOk() = 0;

protected:
    explicit OfferWindow(const Kind& kind);

private:
    const Kind& m_kindInfo;
    GUIPanel* m_header = nullptr;
    GUIPanel* m_cost = nullptr;
    GUIVisual* m_image = nullptr;
    GUIAdvText* m_text = nullptr;
    HardPause m_pause;
};

class DynWindowRecruit final : public OfferWindow, public RecruitWindowAccess {
public:
    static constexpr int32_t kKind = 37;

    DynWindowRecruit();

    void ShowOffer(const String& header, const String& cost, const String& description,
                   GUITextureRect* picture) override {
        Fill(header, cost, description, picture);
    }
    // Without a current offer nothing happens; otherwise the opener chooses it.
    void OnOk() override;
};

class DynWindowMission final : public OfferWindow {
public:
    static constexpr int32_t kKind = 27;

    DynWindowMission();

    // Without a current mission offer nothing happens; otherwise it becomes the only chosen offer and the
    // window closes.
    void OnOk() override;
};
