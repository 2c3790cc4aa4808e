/*
 * Every function here works on the one object that State() returns. The recruits file fills its
 * pool and limits, generation or loading moves descriptions out of the pool into offers, and a
 * hire takes one offer out again. Descriptions are tracked by their number in the file rather than
 * by their index in the pool, because the pool shrinks as offers are made. Both generation and
 * loading read the file again first, so they start from a full pool.
 */
#include "gameui/windows/RecruitOffers.h"

#include <algorithm>
#include <map>
#include <string>

#include "core/Format.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/XML.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GameUIHost.h"
#include "gui/GUIHost.h"
#include "mission/ManagerDialog.h"
#include "mission/SavedCounts.h"

namespace {

constexpr const char* kRecruitsFile = "DATA\\GAME\\Recruits.xml";

// Gives the value of the first text child; a null element or one without text gives an empty
// string, so callers need no check of their own.
String ElementText(XML::XMLElement* element) {
    for (int i = 0; element && i < element->GetChildCount(); ++i)
        if (element->GetChild(i)->GetType() == XML::XMLNode::TEXT) return element->GetChild(i)->GetValue();
    return String();
}

GamePlayer* RecruitOffersPlayer() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

// The offers a saved game carries: each takes at least its description number and a contract's name.
constexpr int32_t kSavedOfferBytes = 8;

class WorkWindowOfferStore final : public RecruitOfferStore {
public:
    int SaveOffers(OutputStream& stream) override { return RecruitOffers::SaveRecruitOffers(stream); }
    int LoadOffers(InputStream& stream) override { return RecruitOffers::LoadRecruitOffers(stream); }
};

// Holds no data of its own and lives as long as the program, so the pointer handed over by
// InstallOfferStore does not dangle while it is installed.
WorkWindowOfferStore g_store;

}  // namespace

namespace RecruitOffers {

RecruitOfferState& State() {
    static RecruitOfferState state;
    return state;
}

void Reset() {
    // Assigning a fresh state also destroys the offers and the contracts they still own, so
    // pointers to offers must not be kept across this call.
    State() = RecruitOfferState();
}

void ClearForReload() {
    RecruitOfferState& state = State();
    state.offers.clear();
    state.pool.clear();
    state.regenerate = 1;
}

int32_t LoadRecruitsInfo() {
    RecruitOfferState& state = State();
    // Cleared before the file is opened, so a failed read leaves no stale descriptions. The limits
    // keep their values in that case.
    state.pool.clear();
    XML::XMLDocument document(kRecruitsFile);
    if (!document.LoadFile()) return 0;
    XML::XMLElement* root = document.NextChildElement(nullptr);
    int32_t sequence = 0;
    for (XML::XMLElement* element = root ? root->NextChildElement(nullptr) : nullptr; element;
         element = root->NextChildElement(element)) {
        if (String(element->GetName().Text()).EqualsText("RecruitInfo")) {
            RecruitInfo info;
            for (XML::XMLElement* field = element->NextChildElement(nullptr); field;
                 field = element->NextChildElement(field)) {
                // Field names are compared in lower case, while the names of the outer elements
                // must match exactly.
                String key(field->GetName().Text());
                key.MakeLower();
                if (key.EqualsText("name")) info.name = ElementText(field);
                if (key.EqualsText("short_desc")) info.shortDesc = ElementText(field);
                if (key.EqualsText("long_desc")) info.longDesc = ElementText(field);
                if (key.EqualsText("image")) info.image = ElementText(field);
            }
            if (info.name.IsEmpty())
                LogWrite("[ERROR] StationWorkWindow::LoadRecruitsInfo - xml parametr <name> is empty!!!\n");
            // Counts the descriptions alone, not the other elements. Saved offers refer to this
            // number, so reordering the file changes which description an older save finds. An
            // entry without a name is logged but still takes its number and joins the pool.
            info.sequence = sequence++;
            state.pool.push_back(info);
        } else if (String(element->GetName().Text()).EqualsText("RecruitsDefs")) {
            // A field that is absent leaves the limit as it was before the read, not at its
            // default.
            auto read = [element](const char* name, int32_t& value) {
                if (XML::XMLElement* field = element->NextNamedChildElement(nullptr, name))
                    value = ScanInt(ElementText(field).Text());
            };
            read("teams_min", state.teamsMin);
            read("teams_max", state.teamsMax);
            read("count_min", state.countMin);
            read("count_max", state.countMax);
            state.teamsMin = std::max(state.teamsMin, 1);
            state.countMin = std::max(state.countMin, 1);
            // The maximum itself is not drawn, so it must lie above the minimum. With teams_min 5
            // and teams_max 5 the maximum becomes 6, and each draw then gives 5.
            if (state.teamsMax <= 0 || state.teamsMax <= state.teamsMin) state.teamsMax = state.teamsMin + 1;
            if (state.countMax <= 0 || state.countMax <= state.countMin) state.countMax = state.countMin + 1;
        }
    }
    return 1;
}

int32_t DrawBetween(int32_t low, int32_t high) {
    // Scripts may set a minimum at or above the maximum: the range is then the minimum alone.
    if (high <= low) return low;
    return low + Random::Next() % (high - low);
}

int32_t DrawOfferCount() {
    return DrawBetween(State().teamsMin, State().teamsMax);
}

void GenerateRecruitOffers(int32_t count) {
    RecruitOfferState& state = State();
    state.offers.clear();
    // Cleared even when no offer comes out of the loop, so an empty result counts as generated.
    state.regenerate = 0;
    // Puts back the descriptions used by earlier offers and applies the file's limits again before
    // the recruit counts are drawn.
    LoadRecruitsInfo();
    for (int32_t i = 0; i < count; ++i) {
        auto contract = std::make_unique<RecruitContract>();
        String name;
        // After two hires the first offer is "Recruit_2_0". Batches drawn without a hire between
        // them reuse the same names.
        name.Format("Recruit_%i_%i", state.hireCounter, i);
        const int32_t recruits = DrawBetween(state.countMin, state.countMax);
        const int32_t cost = contract->Offer(recruits, name.Text());
        // Such an offer is skipped without a replacement, so the list can end up shorter than
        // count; the unused contract is freed here.
        if (cost <= 0 || state.pool.empty()) continue;
        const size_t pick = static_cast<size_t>(Random::Next()) % state.pool.size();
        auto offer = std::make_unique<RecruitOffer>();
        offer->price = cost;
        // Copied before the erase below, which shifts the later elements. Taking the description
        // out of the pool keeps two offers of one batch from sharing it.
        offer->info = state.pool[pick];
        offer->hasInfo = 1;
        offer->contract = std::move(contract);
        state.pool.erase(state.pool.begin() + static_cast<std::ptrdiff_t>(pick));
        state.offers.push_back(std::move(offer));
    }
}

int32_t HasPendingRecruitChoice() {
    RecruitManager* manager = Root::GetRecruitManager();
    if (manager && manager->GetCurrentContract()) return 1;
    for (const auto& offer : State().offers)
        if (offer->chosen) return 1;
    return 0;
}

void ClearRecruitChoices() {
    for (const auto& offer : State().offers) {
        offer->chosen = 0;
        offer->position = 0;
    }
}

void Choose(RecruitOffer* offer) {
    if (!offer) return;
    // Earlier marks go first, so at most one offer stays chosen. A null offer returns before this
    // and leaves the earlier choice standing.
    ClearRecruitChoices();
    offer->chosen = 1;
    RecruitManager::recruitGroupName = offer->info.image;
}

int32_t ApplyChosenRecruit() {
    RecruitOfferState& state = State();
    auto chosen = state.offers.end();
    for (auto it = state.offers.begin(); it != state.offers.end(); ++it)
        if ((*it)->chosen) chosen = it;
    if (chosen == state.offers.end()) return 0;
    RecruitOffer& offer = **chosen;
    RecruitManager* manager = Root::GetRecruitManager();
    if (manager && offer.contract) {
        // Kept as a separate string because the contract may be moved to the manager below, and
        // its name is still needed for ProcessLocation.
        const String name = offer.contract->GetName();
        if (offer.contract->offered && !offer.contract->accepted) {
            offer.contract->accepted = 1;
            // Ownership passes to the manager only when the location was marked; otherwise the
            // contract stays in the offer and is destroyed with it.
            if (offer.contract->MarkLocationProcessed(*manager)) manager->Register(std::move(offer.contract));
        }
        manager->ProcessLocation(name.Text());
    }
    if (GamePlayer* player = RecruitOffersPlayer()) player->SetCredits(player->GetCredits() - offer.price);
    LogInfo("StationWorkWindow: recruits hired for %d\n", offer.price);
    // Destroys the offer, so its price must be used before this. The raised counter then gives the
    // next batch new contract names.
    state.offers.erase(chosen);
    ++state.hireCounter;
    return 1;
}

String PriceText(int32_t price) {
    if (price == -1) return String("#UI_NotInitialized");
    GameUIHost* host = GameUIHost::Get();
    // Without a host the price is written as a plain number.
    const String format = host ? host->GetSystemText("GAME_MONEY_FORMAT") : String("%d");
    char text[256];
    FormatChecked(text, sizeof(text), format.Text(), static_cast<int>(price));
    return String(text);
}

String Expand(const String& key, const RecruitOffer& offer) {
    String count;
    // Counts the contract's recruits as they are now; an offer without a contract shows 0.
    count.Format("%i", offer.contract ? static_cast<int>(offer.contract->recruits.size()) : 0);
    const std::map<std::string, String> values{{"PRICE", PriceText(offer.price)}, {"COUNT", count}};
    return Dialog::ExpandText(GUILocalize(key), values);
}

int SaveRecruitOffers(OutputStream& stream) {
    RecruitOfferState& state = State();
    int result = WriteInt32(stream, static_cast<int32_t>(state.offers.size()));
    for (const auto& offer : state.offers) {
        // The loader numbers descriptions from 0, so -1 matches none and the offer comes back
        // without a description.
        result &= WriteInt32(stream, offer->hasInfo ? offer->info.sequence : -1);
        // Stands in for an absent contract, so that each number in the stream is followed by a
        // contract, as the loader expects.
        RecruitContract empty;
        result &= (offer->contract ? *offer->contract : empty).SaveState(stream);
    }
    return result;
}

int LoadRecruitOffers(InputStream& stream) {
    RecruitOfferState& state = State();
    int32_t count = 0;
    if (!ReadInt32(stream, count)) return 0;
    // Returns before anything is cleared, so regenerate keeps its value. After ClearForReload it
    // is still 1, and new offers are due.
    if (count <= 0) return 1;
    // A count the rest of the stream cannot hold is damage: nothing is read on from it.
    if (count > SavedBytesLeft(stream) / kSavedOfferBytes) return 0;
    state.offers.clear();
    LoadRecruitsInfo();
    for (int32_t i = 0; i < count; ++i) {
        int32_t sequence = 0;
        auto contract = std::make_unique<RecruitContract>();
        if (!ReadInt32(stream, sequence) || !contract->LoadState(stream)) return 0;
        auto offer = std::make_unique<RecruitOffer>();
        auto info = std::find_if(state.pool.begin(), state.pool.end(),
                                 [sequence](const RecruitInfo& entry) { return entry.sequence == sequence; });
        if (info != state.pool.end()) {
            offer->info = *info;
            offer->hasInfo = 1;
            // A description serves one offer, so a repeated number in the stream finds nothing the
            // second time and leaves hasInfo at 0.
            state.pool.erase(info);
        }
        // The price is not in the stream; it is worked out again from the loaded contract.
        offer->price = contract->GetTotalCost();
        offer->contract = std::move(contract);
        state.offers.push_back(std::move(offer));
    }
    // Keeps the loaded offers from being replaced by newly drawn ones. It is reached only after
    // each offer was read.
    state.regenerate = 0;
    return 1;
}

void InstallOfferStore() {
    RecruitOfferStore::Install(&g_store);
}

void RemoveOfferStore() {
    RecruitOfferStore::Install(nullptr);
}

}  // namespace RecruitOffers
