// Member walks: the positions of the plain iterator, the slots the filtered kinds visit, and walks that go
// on safely while ships and pilots die or leave under them.
#include <gtest/gtest.h>

#include <vector>

#include "CrewFixture.h"

namespace {

using MemberIteratorTest = CrewFixture;

template <class Iterator>
std::vector<int32_t> Forward(EngineList* list) {
    std::vector<int32_t> visited;
    for (Iterator walk = BeginOf<Iterator>(list); !walk.Equals(MemberIterator::End()); walk.Next())
        visited.push_back(walk.GetPosition());
    return visited;
}

template <class Iterator>
std::vector<int32_t> Backward(EngineList* list) {
    std::vector<int32_t> visited;
    for (Iterator walk = LastOf<Iterator>(list); walk.GetPosition() != MemberIterator::kBefore; walk.Prev())
        visited.push_back(walk.GetPosition());
    return visited;
}

TEST_F(MemberIteratorTest, PositionsOfThePlainIterator) {
    EngineList empty;
    MemberIterator walk(&empty, MemberIterator::kBefore);
    walk.Next();
    EXPECT_TRUE(walk.Equals(MemberIterator::End())) << "begin equals end on an empty list";
    walk.Prev();
    EXPECT_EQ(MemberIterator::kBefore, walk.GetPosition());

    EngineList two;
    int a = 0, b = 0;
    two.Append(&a);
    two.Append(&b);
    EXPECT_EQ((std::vector<int32_t>{0, 1}), Forward<MemberIterator>(&two));
    EXPECT_EQ((std::vector<int32_t>{1, 0}), Backward<MemberIterator>(&two));
    MemberIterator onTwo(&two, 1), onEmpty(&empty, 1);
    EXPECT_TRUE(onTwo.Equals(onEmpty)) << "positions decide, not lists";
    onEmpty.Assign(MemberIterator(&two, 0));
    EXPECT_EQ(0, onEmpty.GetPosition());
    EXPECT_EQ(&empty, onEmpty.GetList());
}

TEST_F(MemberIteratorTest, FilteredKindsStepOverMissingPilotsAndShips) {
    ShipFlight* flight = MakeFlight("Side", "Group", {"a", "b", "c", "d"});
    // b's pilot is deleted, c's ship is deleted, d has no ship at all.
    GamePilot* b = flight->GetMember(1)->GetPilot();
    GamePilot* c = flight->GetMember(2)->GetPilot();
    GamePilot* d = flight->GetMember(3)->GetPilot();
    // A deleted ship takes its pilot with it: the ships let c and d go first, so that only the ships are
    // missing.
    c->GetShip()->pilot.Release();
    c->GetShip()->DeleteThis();
    d->GetShip()->pilot.Release();
    d->ship.DeleteObject();
    b->DeleteThis();
    const int32_t heldBefore = b->GetRefCount();
    EngineList* slots = flight->PilotsBegin().GetList();

    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3}), Forward<SlotIterator>(slots));
    EXPECT_EQ((std::vector<int32_t>{0, 2, 3}), Forward<LivePilotIterator>(slots));
    EXPECT_EQ((std::vector<int32_t>{0}), Forward<ShipListIterator>(slots));
    EXPECT_EQ((std::vector<int32_t>{3, 2, 0}), Backward<LivePilotIterator>(slots));
    EXPECT_EQ((std::vector<int32_t>{0}), Backward<ShipListIterator>(slots));
    EXPECT_EQ(heldBefore - 1, b->GetRefCount()) << "the deleted pilot was released by the walk";
    EXPECT_EQ(flight->GetMember(0)->GetShip(), flight->ShipsBegin().GetShip());
    EXPECT_EQ(0, flight->ShipsLast().GetPosition());
}

// The walk over a flight's ships while the ships die: destroyed outright (the world's purge), marked
// deleted, or their pilots taken out of the flight. No slot, pilot or ship is reached after it is gone.
TEST_F(MemberIteratorTest, AWalkGoesOnSafelyWhileShipsDieUnderIt) {
    enum Death { kShipDestroyed, kShipDeleted, kPilotRemoved, kFlightPurged };
    for (Death death : {kShipDestroyed, kShipDeleted, kPilotRemoved, kFlightPurged}) {
        SCOPED_TRACE(death);
        ShipFlight* flight = MakeFlight("Side", "Group", {"a", "b", "c"});
        ShipCarcass* first = flight->GetMember(0)->GetShip();
        ShipCarcass* second = flight->GetMember(1)->GetShip();
        ShipCarcass* third = flight->GetMember(2)->GetShip();
        GamePilot* secondPilot = flight->GetMember(1)->GetPilot();
        std::vector<ShipCarcass*> visited;
        for (auto walk = flight->ShipsBegin(); !walk.Equals(ShipFlight::ShipsEnd()); walk.Next()) {
            visited.push_back(walk.GetShip());
            if (visited.size() != 1) continue;
            // While on the first ship, the second one dies.
            switch (death) {
                case kShipDestroyed:
                    delete second;  // as a clear of the world's layers would, while the pilot still holds it
                    break;
                case kShipDeleted:
                    second->DeleteThis();
                    break;
                case kPilotRemoved:
                    flight->RemovePilot(secondPilot);
                    break;
                case kFlightPurged:
                    secondPilot->DeleteThis();
                    flight->PurgeDeadMembers();
                    break;
            }
        }
        EXPECT_EQ((std::vector<ShipCarcass*>{first, third}), visited);
        flight->GetGroup()->GetOwner()->DeleteThis();
    }
}

}  // namespace
