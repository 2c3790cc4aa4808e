// The component framework: messages going up from a flight through its group to its team, components that
// stop them, observers at every level, and the unlinking of hosts and observers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CrewFixture.h"
#include "core/MemoryStream.h"

namespace {

// Writes "<name>:<kind>" for every message it hears and "<name>:gone" when its host goes.
class RecordingObserver : public ObserverLink {
public:
    RecordingObserver(std::vector<std::string>& heard, const char* name) : m_heard(heard), m_name(name) {}
    void OnMessage(ComponentMessage& message) override {
        m_heard.push_back(m_name + ":" + std::to_string(message.kind));
        if (detachOnMessage) delete this;
    }
    void OnHostGone() override { m_heard.push_back(m_name + ":gone" + (GetHost() ? "(host set)" : "")); }
    bool detachOnMessage = false;

private:
    std::vector<std::string>& m_heard;
    std::string m_name;
};

class ComponentHostTest : public CrewFixture {
protected:
    void SetUp() override {
        CrewFixture::SetUp();
        flight = MakeFlight("Pirates", "Raiders", {"one"});
        group = flight->GetGroup();
        team = group->GetOwner();
    }

    ShipFlight* flight = nullptr;
    ShipGroup* group = nullptr;
    GameTeam* team = nullptr;
};

// A component that stops every message when told to.
template <int32_t Kind>
class Gate : public KindComponent<Kind> {
public:
    int32_t HandleMessage(ComponentMessage&) override { return open; }
    int32_t open = 1;
};

TEST_F(ComponentHostTest, AMessageOfAFlightReachesTheObserversOfItsGroupAndTeam) {
    std::vector<std::string> heard;
    RecordingObserver atFlight(heard, "flight"), atGroup(heard, "group"), atTeam(heard, "team");
    flight->AddObserver(atFlight);
    group->AddObserver(atGroup);
    team->AddObserver(atTeam);

    ComponentMessage message;
    message.kind = kMessageShipLost;
    EXPECT_EQ(1, flight->HandleMessage(message));
    EXPECT_EQ((std::vector<std::string>{"flight:9", "group:9", "team:9"}), heard);
    EXPECT_EQ(static_cast<ComponentHost*>(group), message.sender) << "the last to pass it on";

    // The flight's membership pulse marks the group changed on its way up.
    heard.clear();
    ComponentMessage pulse;
    pulse.kind = kMessageMembershipPulse;
    flight->HandleMessage(pulse);
    EXPECT_EQ(ShipGroup::kChanged, group->GetChangeFlags() & 3);
    EXPECT_EQ((std::vector<std::string>{"flight:1", "group:1", "team:1"}), heard);
}

TEST_F(ComponentHostTest, AComponentThatStopsAMessageKeepsItFromTheObserversAndTheHostsAbove) {
    // A host of a game object, with a gate as either component.
    struct Host : GameObjectHost {
        Host() { SetComponents(first, second); }
        int32_t Forward(ComponentMessage&) override { return ++forwarded; }
        Gate<6>* first = new Gate<6>();
        Gate<7>* second = new Gate<7>();
        int32_t forwarded = 0;
    };
    struct Case {
        int32_t firstOpen, secondOpen;
        int32_t result, heard, forwarded;
    } cases[] = {{1, 1, 1, 1, 1}, {0, 1, 0, 0, 0}, {1, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        Host host;
        std::vector<std::string> heard;
        RecordingObserver observer(heard, "o");
        host.AddObserver(observer);
        host.first->open = c.firstOpen;
        host.second->open = c.secondOpen;
        ComponentMessage message;
        EXPECT_EQ(c.result, host.HandleMessage(message));
        EXPECT_EQ(c.heard, static_cast<int32_t>(heard.size()));
        EXPECT_EQ(c.forwarded, host.forwarded);
        EXPECT_EQ(host.first, host.GetFirst());
        EXPECT_TRUE(host.first->IsKind(6) && host.first->IsKind(kComponentVar) && !host.first->IsKind(0));
        EXPECT_EQ(host.first->GetOwner(), &host);
    }
}

TEST_F(ComponentHostTest, PostingThroughAComponentReachesTheHostsForwardTwice) {
    struct Host : GameObjectHost {
        Host() { SetComponents(first, nullptr); }
        int32_t Forward(ComponentMessage&) override { return ++forwarded; }
        VarComponent* first = new KindComponent<10>();
        int32_t forwarded = 0;
    };
    Host host;
    ComponentMessage message;
    EXPECT_EQ(2, host.first->Post(message));
    EXPECT_EQ(2, host.forwarded);
    KindComponent<11> orphan;
    EXPECT_EQ(0, orphan.Post(message)) << "no host, nothing delivered";
    EXPECT_EQ(2, host.forwarded);
}

TEST_F(ComponentHostTest, HostAndObserversUnlinkWhicheverGoesFirst) {
    std::vector<std::string> heard;
    auto* early = new RecordingObserver(heard, "early");
    auto* late = new RecordingObserver(heard, "late");
    auto* after = new RecordingObserver(heard, "after");
    {
        ComponentHost host;
        host.AddObserver(*early);
        host.AddObserver(*late);
        delete early;  // leaves the host's list
        EXPECT_EQ(1, host.GetObserverCount());
        // An observer may leave while it hears a message; the others still hear it.
        auto* leaving = new RecordingObserver(heard, "leaving");
        leaving->detachOnMessage = true;
        host.AddObserver(*leaving);
        host.AddObserver(*after);
        ComponentMessage message;
        message.kind = 2;
        EXPECT_EQ(1, host.HandleMessage(message)) << "the plain host has no handler of its own";
        EXPECT_EQ((std::vector<std::string>{"late:2", "leaving:2", "after:2"}), heard);
        heard.clear();
    }
    // The host went first: its observers heard it with their host already cleared.
    EXPECT_EQ((std::vector<std::string>{"late:gone", "after:gone"}), heard);
    EXPECT_EQ(nullptr, late->GetHost());
    delete late;  // touches no host
    delete after;
}

TEST_F(ComponentHostTest, AGroupOrFlightWithoutALiveOwnerForwardsNothing) {
    ComponentMessage message;
    EXPECT_EQ(1, group->Forward(message));
    EXPECT_EQ(1, flight->Forward(message));
    team->DeleteThis();  // takes its groups and their flights with it
    EXPECT_EQ(nullptr, group->GetOwner());
    EXPECT_EQ(0, group->Forward(message));
    EXPECT_EQ(0, flight->Forward(message));
    EXPECT_EQ(1, group->IsDeleted());
    EXPECT_EQ(1, flight->IsDeleted());
    EXPECT_EQ(nullptr, group->GetFirst()) << "a deleted host's components take no more messages";
    // Their stored variables stay with the object until it goes.
    MemoryStream stream;
    EXPECT_EQ(1, team->SaveState(stream));
    EXPECT_EQ(1, group->SaveState(stream));
}

TEST_F(ComponentHostTest, PathsAndKinds) {
    EXPECT_STREQ("Pirates", team->GetPath().Text());
    EXPECT_STREQ("Pirates/Raiders", group->GetPath().Text());
    EXPECT_STREQ("Pirates/Raiders/Flight1", flight->GetPath().Text());
    EXPECT_TRUE(team->IsKind(3) && team->IsKind(1) && !team->IsKind(5));
    EXPECT_TRUE(group->IsKind(5) && group->IsKind(1) && !group->IsKind(3));
    EXPECT_EQ(kComponentTeamColour, team->GetFirst()->GetKind());
    EXPECT_EQ(kComponentGroupVisibility, group->GetFirst()->GetKind());
    EXPECT_EQ(kComponentFlightSelection, flight->GetSecond()->GetKind());
}

}  // namespace
