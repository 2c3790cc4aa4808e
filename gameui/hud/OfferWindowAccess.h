#pragma once
// What the station work window asks of the two offer windows it opens through the window stack: the recruit
// window (kind 37), which shows one recruit offer and hands the player's choice back to its opener, and its
// twin for mission offers (kind 27). The windows are built above the station screens, so the opener reaches
// them by their kind and a cast to these interfaces. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/String.h"
#include "gameui/hud/GUIGameWindow.h"

class GUITextureRect;
class RecruitOffer;

// The recruit window as its opener sees it.
class RecruitWindowAccess {
public:
    // The window that opened the recruit window: it carries the choice out.
    class Owner {
    public:
        virtual ~Owner() = default;
        // OK with an offer shown: the owner chooses it and closes the window, or leaves the window open (too
        // little money).
        virtual void ChooseRecruitOffer(GUIGameWindow& window, RecruitOffer* offer) = 0;
    };

    virtual ~RecruitWindowAccess() = default;
    // The header, the cost and the rich text's lines; the window takes the picture over (null: none).
    virtual void ShowOffer(const String& header, const String& cost, const String& description,
                           GUITextureRect* picture) = 0;

    // The recruit window among the window stack's windows; null for any other window.
    static RecruitWindowAccess* Of(GUIGameWindow* window) {
        return dynamic_cast<RecruitWindowAccess*>(window);
    }

    // The offer shown and the window that opened it, set by the opener right after it opened the window;
    // kept, not owned.
    inline static RecruitOffer* currentOffer = nullptr;
    inline static Owner* workWindow = nullptr;
};

// A mission offer: its panel on the station screen (owned) and whether the player chose it.
struct MissionOffer {
    MissionOffer() = default;
    ~MissionOffer() { delete panel; }
    MissionOffer(const MissionOffer&) = delete;
    MissionOffer& operator=(const MissionOffer&) = delete;

    GUIComponent* panel = nullptr;
    int32_t chosen = 0;
};

// The mission offers, kept beside the recruit offers; the station work window empties them (deleting each
// offer's panel) when it is made and reset, and the mission window's OK marks its current one chosen.
struct MissionOffers {
    inline static std::vector<std::unique_ptr<MissionOffer>> list;
    // The offer the mission window shows; kept, not owned.
    inline static MissionOffer* current = nullptr;

    static void Clear() {
        current = nullptr;
        list.clear();
    }
};
