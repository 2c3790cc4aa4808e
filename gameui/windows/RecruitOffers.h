#pragma once
// The recruit offers of the station work window: the descriptions read from "DATA\GAME\Recruits.xml", the
// random offers drawn from them (each a contract of the recruit manager at a price), the one offer the player
// chooses, and its payment and hand-over to the recruit manager when the player leaves the page. The offers
// outlive the page and are saved inside the recruit manager's section. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/String.h"
#include "mission/RecruitManager.h"

class GUIComponent;
class InputStream;
class OutputStream;

// One "RecruitInfo" of the recruits file; the texts but the image are text keys.
struct RecruitInfo {
    String name;
    String shortDesc;
    String longDesc;
    String image;
    int32_t sequence = 0;  // its place among the file's descriptions
};

class RecruitOffer {
public:
    GUIComponent* panel = nullptr;  // the work window's panel; the window deletes it
    int32_t position = -1;          // in the offer list as the last panel rebuild saw it
    int32_t chosen = 0;
    int32_t price = 0;
    RecruitInfo info;
    int32_t hasInfo = 0;
    std::unique_ptr<RecruitContract> contract;
};

struct RecruitOfferState {
    int32_t regenerate = 1;
    int32_t teamsMin = 3;
    int32_t teamsMax = 10;
    int32_t countMin = 3;
    int32_t countMax = 10;
    int32_t hireCounter = 0;
    std::vector<RecruitInfo> pool;
    std::vector<std::unique_ptr<RecruitOffer>> offers;
};

namespace RecruitOffers {

RecruitOfferState& State();
// Back to the start: new offers are drawn next time, none kept, the limits and the hire count as at start.
void Reset();
// A location is about to be read: the offers go and new ones are drawn when the page is next built; the
// limits and the hire count stay.
void ClearForReload();

// Refills the pool and the limits from the recruits file; 0 when it cannot be read (the pool stays empty).
int32_t LoadRecruitsInfo();
// low + a random number below high - low; low itself when the range is empty.
int32_t DrawBetween(int32_t low, int32_t high);
// The offers' number for the next generation, from the limits as they are now.
int32_t DrawOfferCount();
// Up to count new offers replace the old ones (the file is read again first).
void GenerateRecruitOffers(int32_t count);
// 1 while the recruit manager has a current contract or an offer is chosen.
int32_t HasPendingRecruitChoice();
void ClearRecruitChoices();
// The offer becomes the only one chosen; the recruit group's name becomes its picture's.
void Choose(RecruitOffer* offer);
// Pays for the last chosen offer and hands its contract to the recruit manager, which makes it current and
// spawns it; the offer leaves the list. 1 when one was applied.
int32_t ApplyChosenRecruit();

// "#UI_NotInitialized" for -1, else the money format with the price.
String PriceText(int32_t price);
// The localised key with "#PRICE#" and "#COUNT#" of the offer filled in.
String Expand(const String& key, const RecruitOffer& offer);

// The offers in the recruit manager's section: their count, then each one's description number and contract.
int SaveRecruitOffers(OutputStream& stream);
int LoadRecruitOffers(InputStream& stream);
// The recruit manager saves the offers through these.
void InstallOfferStore();
void RemoveOfferStore();

}  // namespace RecruitOffers
