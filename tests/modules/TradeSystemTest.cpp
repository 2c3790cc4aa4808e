// The trade system: shops and goods named in any letter case, the price rolls with their swing and drift,
// trade sessions with the shop screen, and the saved section byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/MemoryStream.h"
#include "core/Random.h"
#include "core/UniqID.h"
#include "modules/TradeSystem.h"
#include "render/LayerManager.h"
#include "support/TestRoot.h"

namespace {

// Generator states whose next draw is 0, 16383 (no swing) and 32767.
constexpr uint32_t kNextDrawsZero = 2708534849u;
constexpr uint32_t kNextDrawsMiddle = 2954622529u;
constexpr uint32_t kNextDrawsTop = 4028364353u;

GoodsState State(int32_t kind, int32_t price, float factor1, float factor2) {
    GoodsState state;
    state.kind = kind;
    state.price = price;
    state.factor1 = factor1;
    state.factor2 = factor2;
    return state;
}

// Kind and price must match exactly, while the factors may differ by float rounding. None of the
// checks stops the test, so one call reports each field that differs.
void ExpectState(const GoodsState& expected, const GoodsState& actual) {
    EXPECT_EQ(expected.kind, actual.kind);
    EXPECT_EQ(expected.price, actual.price);
    EXPECT_FLOAT_EQ(expected.factor1, actual.factor1);
    EXPECT_FLOAT_EQ(expected.factor2, actual.factor2);
}

using Bytes = std::string;

// Writes the lowest byte first whatever the machine's own order, so the expected bytes can be
// compared with a saved section: 103 becomes 67 00 00 00 in hex. The shift works on the unsigned
// value, so negative counts such as -3 come out as their two's complement bytes.
Bytes Int32(int32_t value) {
    Bytes bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xff);
    return bytes;
}

// Goes through the bit pattern, not the numeric value: 1.0f becomes 00 00 80 3f in hex. The memcpy
// reads the bits without breaking the aliasing rules.
Bytes Float(float value) {
    int32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return Int32(bits);
}

// A four-byte length and then the characters, with no terminating zero, so "alpha" takes 9 bytes.
Bytes Text(const std::string& text) {
    return Int32(static_cast<int32_t>(text.size())) + text;
}

// Sixteen bytes in the order of the saved section; a goods entry holds two of these, the base
// state before the current one.
Bytes Saved(const GoodsState& state) {
    return Int32(state.kind) + Int32(state.price) + Float(state.factor1) + Float(state.factor2);
}

Bytes Take(MemoryStream& stream) {
    Bytes bytes(static_cast<size_t>(stream.GetSize()), '\0');
    stream.Read(bytes.data(), stream.GetSize());
    return bytes;
}

// Saves into a fresh stream, so the result holds this one section and two results can be compared
// directly.
Bytes SavedBody(const TradeSystem& trade) {
    MemoryStream stream;
    EXPECT_EQ(1, trade.SaveState(stream));
    return Take(stream);
}

// A shop screen that records what it is given and hands back what the test says.
class RecordingPartner : public TradePartner {
public:
    // The kind here is the market, 0 for white and 1 for black, and not the kind inside a
    // GoodsState. It indexes the two-element arrays, so no other value may arrive.
    void SetGoods(const GoodsList& goods, int32_t kind) override {
        calls.push_back("goods " + std::to_string(kind));
        offered[kind] = goods;
    }
    // A list the test leaves unset goes back empty, which the market takes as everything having
    // been sold.
    void GetGoods(GoodsList& goods, int32_t kind) override {
        calls.push_back("return " + std::to_string(kind));
        goods = returned[kind];
    }
    // std::to_string prints six decimals, hence texts such as "factors 0 0.500000 1.500000" in the
    // expected calls.
    void SetPriceFactors(float factor1, float factor2, int32_t kind) override {
        calls.push_back("factors " + std::to_string(kind) + " " + std::to_string(factor1) + " " +
                        std::to_string(factor2));
    }

    // One log shared by the three callbacks, so a test can check their order across both markets
    // as well as their number.
    std::vector<std::string> calls;
    GoodsList offered[2];
    GoodsList returned[2];
};

class TradeSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed start makes the ids predictable: the first shop created gets 100 for its white
        // market and 101 for its black one.
        UniqID::SetNextValueForTests(100);
        root.Make(&Root::g_LayerManager);
        trade = &root.Make(&Root::g_TradeSystem);
    }

    // The shop must have been created before. The market belongs to its shop, so the reference
    // ends when the shop is destroyed or another state is loaded.
    Market& White(const char* shop) {
        Market* market = trade->GetMarket(shop, kWhiteMarket);
        EXPECT_NE(nullptr, market);
        return *market;
    }

    testsupport::TestRoot root;
    TradeSystem* trade = nullptr;
};

TEST_F(TradeSystemTest, ShopsAndGoodsAreNamedInAnyLetterCase) {
    EXPECT_EQ(1, trade->CreateShop("Station"));
    // A name that differs only in letter case counts as the same shop, so nothing is created and 0
    // comes back.
    EXPECT_EQ(0, trade->CreateShop("STATION"));
    Market* white = trade->GetMarket("station", kWhiteMarket);
    Market* black = trade->GetMarket("StAtIoN", kBlackMarket);
    ASSERT_NE(nullptr, white);
    ASSERT_NE(nullptr, black);
    EXPECT_NE(white, black);
    // The market kinds are 0 and 1, so 2 is the first value out of range and finds nothing.
    EXPECT_EQ(nullptr, trade->GetMarket("station", 2));
    EXPECT_EQ(nullptr, trade->GetMarket("elsewhere", kWhiteMarket));
    // Each market takes the next id of the counter, and is found by it.
    EXPECT_EQ(100, white->GetId());
    EXPECT_EQ(101, black->GetId());
    // 102 and not 104: the refused second CreateShop above drew no ids.
    EXPECT_EQ(102u, UniqID::GetNextValue());
    EXPECT_EQ(white, TradeSystem::FindMarket(100));
    EXPECT_EQ(black, TradeSystem::FindMarket(101));
    EXPECT_EQ(nullptr, TradeSystem::FindMarket(7));

    EXPECT_EQ(1, white->SetGoodsState(State(1, 500, 1.0f, 2.0f), "Fighter", Market::kSetBase));
    GoodsState state;
    ASSERT_EQ(1, white->GetGoodsState("FIGHTER", state));
    ExpectState(State(1, 0, 1.0f, 2.0f), state);  // a new entry's base only: not on offer yet
    EXPECT_EQ(0, white->GetGoodsState("gun", state));
    white->ClearGoodsState("fIGHTER");
    EXPECT_TRUE(white->GetGoods().empty());

    trade->DestroyShop("STATION");
    EXPECT_EQ(nullptr, trade->GetMarket("station", kWhiteMarket));
    // Destroying the shop also ends the lookup by id, so an id kept by someone else finds nothing
    // instead of a dead market.
    EXPECT_EQ(nullptr, TradeSystem::FindMarket(100));
    // The name is free again once its shop is gone.
    EXPECT_EQ(1, trade->CreateShop("station"));
}

TEST_F(TradeSystemTest, SetGoodsStateFillsTheStatesItTargets) {
    ASSERT_EQ(1, trade->CreateShop("s"));
    Market& market = White("s");
    const GoodsState given = State(0, 300, 1.5f, 0.5f);
    // What the untargeted state of a new entry receives: the kind and factors given, but price 0,
    // which means not on offer.
    const GoodsState offOffer = State(0, 0, 1.5f, 0.5f);
    const struct {
        int32_t mode;
        GoodsState base, current;
    } fresh[] = {{0, given, offOffer}, {1, offOffer, given}, {2, given, given}, {7, given, given}};
    // Clearing first makes the entry new in each round. Mode 7 is none of the named ones and fills
    // both states, as mode 2 does.
    for (const auto& c : fresh) {
        market.ClearGoods();
        market.SetGoodsState(given, "x", c.mode);
        const Market::Entry& entry = market.GetGoods().at("x");
        ExpectState(c.base, entry.base);
        ExpectState(c.current, entry.current);
    }
    // An existing entry: only the targeted states change.
    const GoodsState old = State(1, 10, 1.0f, 1.0f);
    const struct {
        int32_t mode;
        GoodsState base, current;
    } existing[] = {{0, given, old}, {1, old, given}, {2, given, given}};
    for (const auto& c : existing) {
        market.ClearGoods();
        market.SetGoodsState(old, "x", 2);
        // The capital letter must reach the entry made a line earlier; otherwise a second entry
        // would appear and "x" would keep its old states.
        market.SetGoodsState(given, "X", c.mode);
        const Market::Entry& entry = market.GetGoods().at("x");
        ExpectState(c.base, entry.base);
        ExpectState(c.current, entry.current);
    }
}

TEST_F(TradeSystemTest, PricesSwingAroundTheirBaseAndDriftBackTowardIt) {
    ASSERT_EQ(1, trade->CreateShop("s"));
    Market& market = White("s");
    // With drift the price moves 35% of the way from the current price to the target, and the move
    // is truncated toward zero. From 1100 toward 1000 the move is a hair under 35, so 34 is taken
    // off and 1066 remains; from 0 it is a hair under 350, which gives 349.
    const struct {
        int32_t base, current, drift;
        uint32_t draws;
        int32_t price;
    } cases[] = {
        {100, 0, 0, kNextDrawsZero, 91},        // -9%, truncated after the float sum
        {100, 0, 0, kNextDrawsTop, 109},        // +9%
        {100, 55, 0, kNextDrawsMiddle, 100},    // without drift the base is the target
        {1000, 0, 1, kNextDrawsMiddle, 349},    // off offer: back at 35% of the base
        {1000, 990, 1, kNextDrawsMiddle, 993},  // 35% of the way, the move truncated
        {1000, 1100, 1, kNextDrawsMiddle, 1066},
    };
    for (const auto& c : cases) {
        market.ClearGoods();
        market.SetGoodsState(State(1, c.base, 2.0f, 4.0f), "x", Market::kSetBase);
        // The current state deliberately gets another kind and zero factors, so the checks below
        // pass only if the roll takes kind and factors from the base.
        market.SetGoodsState(State(0, c.current, 0.0f, 0.0f), "x", Market::kSetCurrent);
        // Set right before the roll, because the first draw decides the price; any draw in between
        // would shift the result.
        Random::SetState(c.draws);
        market.RollPrices(c.drift);
        const GoodsState& current = market.GetGoods().at("x").current;
        EXPECT_EQ(c.price, current.price) << c.base << " " << c.current << " " << c.drift;
        EXPECT_EQ(1, current.kind);
        // The factors swing by at most 2.5%, the second factor first.
        EXPECT_NEAR(4.0f, current.factor2, 0.1001f);
        // 2.5% of 2 is 0.05 and of 4 is 0.1; the extra 0.0001 leaves room for float rounding.
        EXPECT_NEAR(2.0f, current.factor1, 0.0501f);
    }
}

TEST_F(TradeSystemTest, UpdatePricesRollsEveryMarketOfEveryShop) {
    // Two shops with two markets of 20 goods each give 80 entries, set by base only, so their
    // current prices start at 0.
    for (const char* shop : {"a", "b"}) {
        ASSERT_EQ(1, trade->CreateShop(shop));
        for (int32_t kind : {kWhiteMarket, kBlackMarket})
            for (int32_t i = 1; i <= 20; ++i)
                trade->GetMarket(shop, kind)
                    ->SetGoodsState(State(0, 1000 * i, 1.0f, 1.0f), std::to_string(i).c_str(),
                                    Market::kSetBase);
    }
    trade->UpdatePrices(0);
    for (const auto& [name, shop] : trade->GetShops())
        for (const Market* market : {shop.white.get(), shop.black.get()})
            for (const auto& [goods, entry] : market->GetGoods()) {
                // A price still at 0 would mean that this market was passed over.
                EXPECT_NE(0, entry.current.price) << name << " " << goods;
                // Without drift the price stays within 9% of the base, and the 1 allows for
                // truncation: a base of 1000 may end up to 91 away.
                EXPECT_LE(std::abs(entry.current.price - entry.base.price), entry.base.price * 9 / 100 + 1);
            }
}

TEST_F(TradeSystemTest, AnOfferCarriesTheCommonFactors) {
    ASSERT_EQ(1, trade->CreateShop("s"));
    Market& market = White("s");
    // "b" goes in before "a", so the order checked below comes from the names and not from the
    // order of insertion.
    market.SetGoodsState(State(1, 50, 2.0f, 3.0f), "b", 2);
    market.SetGoodsState(State(0, 70, 1.0f, 1.0f), "a", 2);
    market.SetCommonPriceFactors(0.5f, 4.0f);
    // Without a list to fill, the call returns 0.
    EXPECT_EQ(0, market.CopyOffer(nullptr));
    // The list starts with an entry of its own, which must be gone afterwards: CopyOffer replaces
    // the contents and does not append.
    GoodsList offer{{String("stale"), GoodsState()}};
    ASSERT_EQ(1, market.CopyOffer(&offer));
    ASSERT_EQ(2u, offer.size());
    EXPECT_STREQ("a", offer[0].first.Text());
    ExpectState(State(0, 70, 0.5f, 4.0f), offer[0].second);
    EXPECT_STREQ("b", offer[1].first.Text());
    // Each factor is multiplied by its common one: 2 * 0.5 = 1 and 3 * 4 = 12. Kind and price pass
    // through unchanged.
    ExpectState(State(1, 50, 1.0f, 12.0f), offer[1].second);
}

TEST_F(TradeSystemTest, ATradeSessionHandsTheGoodsToTheShopScreenAndTakesBackWhatRemains) {
    ASSERT_EQ(1, trade->CreateShop("Shop"));
    Market& white = White("shop");
    Market& black = *trade->GetMarket("shop", kBlackMarket);
    white.SetDefaultPriceFactors(0.5f, 1.5f);
    black.SetDefaultPriceFactors(2.0f, 3.0f);
    white.SetGoodsState(State(1, 100, 1.0f, 1.0f), "ship", 2);
    white.SetGoodsState(State(0, 20, 1.0f, 1.0f), "gun", 2);
    black.SetGoodsState(State(0, 900, 1.0f, 1.0f), "bomb", 2);

    RecordingPartner partner;
    EXPECT_EQ(0, trade->OpenTradeSession("nowhere", &partner));
    ASSERT_EQ(1, trade->OpenTradeSession("SHOP", &partner));
    // Only one session can be open at a time, even for the same shop and partner.
    EXPECT_EQ(0, trade->OpenTradeSession("shop", &partner));
    const std::vector<std::string> opened = {"factors 0 0.500000 1.500000", "factors 1 2.000000 3.000000",
                                             "goods 0", "goods 1"};
    // The screen hears the default factors of both markets before any goods. Exactly four calls
    // also shows that neither refused opening reached the partner.
    EXPECT_EQ(opened, partner.calls);
    ASSERT_EQ(2u, partner.offered[0].size());
    ASSERT_EQ(1u, partner.offered[1].size());

    // The player bought the gun and the bomb; the ship's price went up.
    partner.calls.clear();
    // Only the ship comes back to the white market, under another letter case, and the black
    // market's list stays empty.
    partner.returned[0] = {{String("Ship"), State(1, 120, 1.0f, 1.0f)}};
    ASSERT_EQ(1, trade->CloseTradeSession());
    EXPECT_EQ((std::vector<std::string>{"return 0", "return 1"}), partner.calls);
    GoodsState state;
    ASSERT_EQ(1, white.GetGoodsState("ship", state));
    EXPECT_EQ(120, state.price);
    ASSERT_EQ(1, white.GetGoodsState("gun", state));
    // Goods that do not come back keep their entry but fall to price 0, off offer.
    EXPECT_EQ(0, state.price);
    ASSERT_EQ(1, black.GetGoodsState("bomb", state));
    EXPECT_EQ(0, state.price);
    // The base price survives the sale, so a later price roll can put the gun on offer again.
    EXPECT_EQ(20, white.GetGoods().at("gun").base.price);
    EXPECT_EQ(0, trade->CloseTradeSession());
    EXPECT_EQ(0, trade->IsTradeSessionOpen());
}

TEST_F(TradeSystemTest, AShopDestroyedDuringASessionLeavesTheCloseNothingToWriteInto) {
    ASSERT_EQ(1, trade->CreateShop("shop"));
    White("shop").SetGoodsState(State(0, 20, 1.0f, 1.0f), "gun", 2);
    RecordingPartner partner;
    ASSERT_EQ(1, trade->OpenTradeSession("shop", &partner));
    trade->DestroyShop("shop");
    // The screen still returns the gun, so the close has goods in hand but no market to put them
    // in; it must drop them and still end the session.
    partner.returned[0] = partner.offered[0];
    EXPECT_EQ(1, trade->CloseTradeSession());
    EXPECT_EQ(0, trade->IsTradeSessionOpen());
    // Clear ends an open session too.
    ASSERT_EQ(1, trade->CreateShop("shop"));
    ASSERT_EQ(1, trade->OpenTradeSession("shop", &partner));
    trade->Clear();
    EXPECT_EQ(0, trade->IsTradeSessionOpen());
    EXPECT_TRUE(trade->GetShops().empty());
}

TEST_F(TradeSystemTest, TheSavedSectionKeepsIdsDefaultFactorsAndBothStatesByteForByte) {
    // Created first, yet written second and in lower case: the section lists shops by their
    // lowered names.
    ASSERT_EQ(1, trade->CreateShop("Beta"));
    ASSERT_EQ(1, trade->CreateShop("alpha"));
    Market& alpha = White("alpha");  // ids: beta 100 and 101, alpha 102 and 103
    alpha.SetDefaultPriceFactors(0.25f, 1.75f);
    // These values appear nowhere in the expected bytes: common factors last only as long as the
    // running game.
    alpha.SetCommonPriceFactors(3.0f, 5.0f);
    alpha.SetGoodsState(State(1, 700, 1.5f, 0.5f), "Ship", Market::kSetBase);
    alpha.SetGoodsState(State(1, 650, 1.25f, 0.75f), "ship", Market::kSetCurrent);
    alpha.SetGoodsState(State(0, 40, 1.0f, 2.0f), "gun", 2);

    // An empty market is its id, its two default factors of 1 and a goods count of 0, 16 bytes in
    // all.
    const Bytes emptyMarket103 = Int32(103) + Float(1.0f) + Float(1.0f) + Int32(0);
    // The layout is the shop count, then for each shop its name, white market and black market. A
    // market is id, two default factors, goods count and the goods, each as name, base state and
    // current state.
    const Bytes expected = Int32(2) + Text("alpha") + Int32(102) + Float(0.25f) + Float(1.75f) + Int32(2) +
                           Text("gun") + Saved(State(0, 40, 1.0f, 2.0f)) + Saved(State(0, 40, 1.0f, 2.0f)) +
                           Text("ship") + Saved(State(1, 700, 1.5f, 0.5f)) +
                           Saved(State(1, 650, 1.25f, 0.75f)) + emptyMarket103 + Text("beta") + Int32(100) +
                           Float(1.0f) + Float(1.0f) + Int32(0) + Int32(101) + Float(1.0f) + Float(1.0f) +
                           Int32(0);
    const Bytes saved = SavedBody(*trade);
    EXPECT_EQ(expected, saved);

    // Read back: the same bytes again, the ids as saved, the common factors back at 1.
    MemoryStream in;
    in.Write(saved.data(), static_cast<int>(saved.size()));
    ASSERT_EQ(1, trade->LoadState(in));
    EXPECT_EQ(saved, SavedBody(*trade));
    // Fetched again because loading replaces the shops, so the earlier reference may no longer be
    // used.
    Market& loaded = White("alpha");
    EXPECT_EQ(102, loaded.GetId());
    EXPECT_EQ(&loaded, TradeSystem::FindMarket(102));
    EXPECT_FLOAT_EQ(1.0f, loaded.GetCommonPriceFactor1());
    EXPECT_FLOAT_EQ(1.0f, loaded.GetCommonPriceFactor2());
    // Markets made later draw ids past the ones read.
    EXPECT_GT(UniqID::GetNextValue(), 103u);
}

TEST_F(TradeSystemTest, ADamagedSectionIsRefusedWithoutHarm) {
    ASSERT_EQ(1, trade->CreateShop("a"));
    White("a").SetGoodsState(State(0, 40, 1.0f, 2.0f), "gun", 2);
    const Bytes good = SavedBody(*trade);
    // A load drops the existing shops before it reads, even if it then fails. Shops read whole
    // before the failure stay, which is why the huge shop count leaves 1. In the goods count case,
    // 4 + 5 + 12 = 21 skips the shop count, the name "a", the id and two factors, so the white
    // market's count is what gets replaced.
    const struct {
        const char* what;
        Bytes bytes;
        int result;
        size_t shops;
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 5), 0, 0},
        {"no count", Bytes(), 0, 0},
        {"huge shop count", Int32(0x7fffffff) + good.substr(4), 0, 1},
        {"huge goods count", good.substr(0, 4 + 5 + 12) + Int32(0x7fffffff) + good.substr(4 + 5 + 16), 0, 0},
        {"negative shop count", Int32(-3), 1, 0},
        {"shop named twice", Int32(2) + good.substr(4) + good.substr(4), 1, 1},
    };
    // The cases run on the same trade system, so each load also has to replace whatever the one
    // before it left.
    for (const auto& c : cases) {
        MemoryStream in;
        in.Write(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(c.result, trade->LoadState(in)) << c.what;
        EXPECT_EQ(c.shops, trade->GetShops().size()) << c.what;
    }
}

}  // namespace
