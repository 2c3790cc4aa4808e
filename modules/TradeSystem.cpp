/*
 * Keeps the shops, each with a white and a black market, and runs the trade sessions held with
 * them. A market stores two states for each goods: the base, which prices are rolled around, and
 * the current one, which is offered. Opening a session copies both markets' offers to the partner;
 * closing it takes the partner's lists back as the new current states. Shop and goods names go
 * through KeyOf, so lookups ignore the case of ASCII letters. Saving and loading walk the same
 * fields in the same order, so a change to one side needs the same change on the other.
 */
#include "modules/TradeSystem.h"

#include <cmath>

#include "core/CheckedNumbers.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/UniqID.h"
#include "platform/window/Clock.h"
#include "render/LayerManager.h"

namespace {

// A draw of the engine's generator as a swing between -1 and 1.
float Swing() {
    // A draw of 0 gives -1, 16383 gives 0 and 32766 gives 1.
    return static_cast<float>(Random::Next()) / 16383.0f - 1.0f;
}

int WriteState(OutputStream& stream, const GoodsState& state) {
    // The &= lets the later writes run after a failed one, while the result still reports the
    // failure.
    int ok = WriteInt32(stream, state.kind);
    ok &= WriteInt32(stream, state.price);
    ok &= WriteFloat(stream, state.factor1);
    ok &= WriteFloat(stream, state.factor2);
    return ok;
}

int ReadState(InputStream& stream, GoodsState& state) {
    int ok = ReadInt32(stream, state.kind);
    ok &= ReadInt32(stream, state.price);
    ok &= ReadFloat(stream, state.factor1);
    ok &= ReadFloat(stream, state.factor2);
    return ok;
}

int WriteKey(OutputStream& stream, const std::string& key) {
    return String(key.data(), static_cast<int>(key.size())).WriteToStream(stream);
}

int ReadKey(InputStream& stream, std::string& key) {
    String text;
    if (!text.ReadFromStream(stream)) return 0;
    key.assign(text.Text(), static_cast<size_t>(text.Length()));
    return 1;
}

}  // namespace

Market::Market() : LayerObject(LAYER_MARKETS) {
    UniqID id;
    id.Generate();
    // A fresh id for a new market; LoadState replaces it with the saved one.
    m_id = static_cast<int32_t>(id.Get());
}

int32_t Market::SetGoodsState(const GoodsState& state, const char* name, int32_t mode) {
    const std::string key = TradeSystem::KeyOf(name);
    auto found = m_goods.find(key);
    if (found != m_goods.end()) {
        // Each test excludes the opposite mode, so a mode that is neither kSetCurrent nor kSetBase
        // writes both states.
        if (mode != kSetCurrent) found->second.base = state;
        if (mode != kSetBase) found->second.current = state;
        return 1;
    }
    // Goods new to the market still need both states. The one not asked for takes the same kind
    // and factors with price 0: kSetBase at price 120 gives a base of 120 and a current price of 0
    // until prices are rolled.
    GoodsState offOffer = state;
    offOffer.price = 0;
    Entry entry;
    entry.base = mode == kSetCurrent ? offOffer : state;
    entry.current = mode == kSetBase ? offOffer : state;
    m_goods.emplace(key, entry);
    return 1;
}

void Market::ClearGoodsState(const char* name) {
    m_goods.erase(TradeSystem::KeyOf(name));
}

int32_t Market::GetGoodsState(const char* name, GoodsState& state) const {
    // Only the current state is reported. Unknown goods leave the caller's state untouched, while
    // known goods at price 0 still return 1.
    auto found = m_goods.find(TradeSystem::KeyOf(name));
    if (found == m_goods.end()) return 0;
    state = found->second.current;
    return 1;
}

void Market::ClearCurrentPrices() {
    // The entries stay, since their base states are what a later roll starts from.
    for (auto& [name, entry] : m_goods) entry.current.price = 0;
}

int32_t Market::CopyOffer(GoodsList* offer) const {
    if (!offer) return 0;
    offer->clear();
    for (const auto& [name, entry] : m_goods) {
        GoodsState state = entry.current;
        // The common factors scale the copy handed out, not the stored state. Goods at price 0 are
        // listed too.
        state.factor1 *= m_commonFactor1;
        state.factor2 *= m_commonFactor2;
        offer->emplace_back(String(name.data(), static_cast<int>(name.size())), state);
    }
    return 1;
}

void Market::RollPrices(int32_t drift) {
    for (auto& [name, entry] : m_goods) {
        GoodsState& current = entry.current;
        const GoodsState& base = entry.base;
        double target = base.price;
        if (drift) {
            // 35% of the way back toward the base price, the move truncated toward zero.
            const double move = -0.3499999940395355 * (static_cast<double>(base.price) - current.price);
            // For base 200 and current 100 the move is -34.9999994, cut to -34, so the target is
            // 134 and not 135. A gap of 2 gives a move below 1, which is cut to 0, so drift leaves
            // such a price where it is.
            target = static_cast<double>(current.price) - std::trunc(move);
        }
        current.kind = base.kind;
        const auto p = static_cast<float>(target);
        // Swings the target by up to 9% either way: 134 lands between about 122 and 146.
        current.price = TradeSystem::PriceOf(p + Swing() * (p * 0.09f));
        // The factors swing by up to 2.5% around the base, not around their last values, so
        // repeated rolls can't carry them away: a base of 1.0 stays between 0.975 and 1.025.
        current.factor2 = base.factor2 + Swing() * (base.factor2 * 0.025f);
        current.factor1 = base.factor1 + Swing() * (base.factor1 * 0.025f);
    }
}

int Market::SaveState(OutputStream& stream) const {
    int ok = WriteInt32(stream, m_id);
    ok &= WriteFloat(stream, m_defaultFactor1);
    ok &= WriteFloat(stream, m_defaultFactor2);
    ok &= WriteInt32(stream, static_cast<int32_t>(m_goods.size()));
    for (const auto& [name, entry] : m_goods) {
        ok &= WriteKey(stream, name);
        ok &= WriteState(stream, entry.base);
        ok &= WriteState(stream, entry.current);
    }
    return ok;
}

int Market::LoadState(InputStream& stream) {
    int32_t id = 0;
    int32_t count = 0;
    if (!ReadInt32(stream, id) || !ReadFloat(stream, m_defaultFactor1) ||
        !ReadFloat(stream, m_defaultFactor2) || !ReadInt32(stream, count))
        return 0;
    m_id = id;
    // Markets made after the load draw ids past the ones read.
    if (id > 0) UniqID().InitFromExistUniqID(static_cast<uint32_t>(id));
    m_goods.clear();
    // Nothing is made ahead of what is read: a damaged count ends where the stream does.
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        Entry entry;
        if (!ReadKey(stream, name) || !ReadState(stream, entry.base) || !ReadState(stream, entry.current))
            return 0;
        // A name met twice keeps its first entry. When a read fails, the goods already added
        // remain.
        m_goods.emplace(std::move(name), entry);
    }
    return 1;
}

// One open trade. The shop is held by key and not by pointer, so it may be destroyed meanwhile;
// the offered lists are filled on opening, the returned ones on closing.
struct TradeSystem::Session {
    std::string shop;
    TradePartner* partner = nullptr;  // not owned
    GoodsList whiteOffered;
    GoodsList whiteReturned;
    GoodsList blackOffered;
    GoodsList blackReturned;
};

TradeSystem::TradeSystem() {
    // The layer is made before any shop, because markets are objects of that layer and FindMarket
    // searches it.
    if (LayerManager* layers = Root::GetLayerManager())
        layers->CreateLayer(LAYER_MARKETS, nullptr, nullptr, 0, 0, 0);
}

TradeSystem::~TradeSystem() {
    Clear();
}

std::string TradeSystem::KeyOf(const char* name) {
    // A null name gets the same key as an empty one. Only A to Z are lowered, so "Laser" and
    // "LASER" meet, and other bytes stay as they are.
    std::string key = name ? name : "";
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

int32_t TradeSystem::PriceOf(double value) {
    // Scripts can give any number: out of range it is held at the nearest end, and said.
    return CheckedInt32(value, "TradeSystem: a price");
}

int32_t TradeSystem::CreateShop(const char* name) {
    const std::string key = KeyOf(name);
    if (m_shops.count(key)) return 0;
    Shop& shop = m_shops[key];
    // Both markets are made at once, because rolling, saving and opening a session use them
    // without a null test.
    shop.white = std::make_unique<Market>();
    shop.black = std::make_unique<Market>();
    return 1;
}

void TradeSystem::DestroyShop(const char* name) {
    auto found = m_shops.find(KeyOf(name));
    if (found == m_shops.end()) return;
    found->second.white.reset();
    found->second.black.reset();
    m_shops.erase(found);
}

Market* TradeSystem::GetMarket(const char* name, int32_t kind) {
    // The market returned still belongs to the shop, so the pointer ends with DestroyShop, Clear
    // or a load.
    auto found = m_shops.find(KeyOf(name));
    if (found == m_shops.end()) return nullptr;
    if (kind == kWhiteMarket) return found->second.white.get();
    if (kind == kBlackMarket) return found->second.black.get();
    return nullptr;
}

Market* TradeSystem::FindMarket(int32_t id) {
    LayerManager* layers = Root::GetLayerManager();
    Layer* markets = layers ? layers->GetLayer(LAYER_MARKETS) : nullptr;
    if (!markets) return nullptr;
    for (int32_t i = 0; i < markets->GetObjectCount(); ++i) {
        LayerObject* object = markets->GetObjectAt(i);
        if (!object) break;
        // The search goes through the layer and not the shops, so the cast passes over objects
        // that are no markets.
        auto* market = dynamic_cast<Market*>(object);
        if (market && market->GetId() == id) return market;
    }
    return nullptr;
}

void TradeSystem::Clear() {
    // An open session is dropped without asking the partner for its goods.
    m_session.reset();
    // Each shop's markets go before the shop, as DestroyShop takes them; the keys are not looked up again.
    for (auto& [key, shop] : m_shops) {
        shop.white.reset();
        shop.black.reset();
    }
    m_shops.clear();
}

void TradeSystem::UpdatePrices(int32_t drift) {
    // Reseeding makes each update differ; RollPrices called directly draws from the generator as
    // it stands.
    Random::SeedFromClock(static_cast<uint64_t>(platform::PerformanceCounter()));
    RollPrices(drift);
}

void TradeSystem::RollPrices(int32_t drift) {
    for (auto& [name, shop] : m_shops) {
        shop.white->RollPrices(drift);
        shop.black->RollPrices(drift);
    }
}

int32_t TradeSystem::OpenTradeSession(const char* shopName, TradePartner* partner) {
    // One session at a time: a second open fails until the first is closed or cleared.
    if (m_session) return 0;
    auto found = m_shops.find(KeyOf(shopName));
    if (found == m_shops.end()) return 0;
    m_session = std::make_unique<Session>();
    m_session->shop = found->first;
    m_session->partner = partner;
    const Shop& shop = found->second;
    shop.white->CopyOffer(&m_session->whiteOffered);
    shop.black->CopyOffer(&m_session->blackOffered);
    if (partner) {
        partner->SetPriceFactors(shop.white->GetDefaultPriceFactor1(), shop.white->GetDefaultPriceFactor2(),
                                 kWhiteMarket);
        partner->SetPriceFactors(shop.black->GetDefaultPriceFactor1(), shop.black->GetDefaultPriceFactor2(),
                                 kBlackMarket);
        partner->SetGoods(m_session->whiteOffered, kWhiteMarket);
        partner->SetGoods(m_session->blackOffered, kBlackMarket);
    }
    return 1;
}

int32_t TradeSystem::CloseTradeSession() {
    if (!m_session) return 0;
    Session& session = *m_session;
    if (session.partner) {
        session.partner->GetGoods(session.whiteReturned, kWhiteMarket);
        session.partner->GetGoods(session.blackReturned, kBlackMarket);
    }
    // The shop is found again by name: a script may have destroyed it while the session was open, and then
    // the goods have no market to go back to.
    auto found = m_shops.find(session.shop);
    if (found != m_shops.end()) {
        const std::pair<Market*, const GoodsList*> sides[] = {
            {found->second.white.get(), &session.whiteReturned},
            {found->second.black.get(), &session.blackReturned}};
        for (const auto& [market, returned] : sides) {
            // Zeroing first marks whatever the partner doesn't return as off offer. If ore at 50
            // and fuel at 30 were offered and only ore comes back, at 45, ore is now 45 and fuel
            // 0, with both base prices unchanged.
            market->ClearCurrentPrices();
            for (const auto& [name, state] : *returned)
                market->SetGoodsState(state, name.Text(), Market::kSetCurrent);
        }
    }
    m_session.reset();
    return 1;
}

int TradeSystem::SaveState(OutputStream& stream) const {
    int ok = WriteInt32(stream, static_cast<int32_t>(m_shops.size()));
    for (const auto& [name, shop] : m_shops) {
        ok &= WriteKey(stream, name);
        ok &= shop.white->SaveState(stream);
        ok &= shop.black->SaveState(stream);
    }
    return ok;
}

int TradeSystem::LoadState(InputStream& stream) {
    // The old shops and any open session are gone even if the load then fails, and a failure
    // midway keeps the shops read before it.
    Clear();
    int32_t count = 0;
    if (!ReadInt32(stream, count)) return 0;
    // Nothing is made ahead of what is read: a damaged count ends where the stream does.
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        if (!ReadKey(stream, name)) return 0;
        Shop shop;
        shop.white = std::make_unique<Market>();
        shop.black = std::make_unique<Market>();
        // White is read before black, as SaveState writes them. The shop joins the map only once
        // both are complete.
        if (!shop.white->LoadState(stream) || !shop.black->LoadState(stream)) return 0;
        // A name met twice keeps its first shop.
        m_shops.emplace(std::move(name), std::move(shop));
    }
    return 1;
}
