// The task tree: which sub-task a strategy makes current for the commands and enemies of one update, which
// sub-task takes over when one ends, and the saved sub-task coming back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "AIFixture.h"
#include "PointMassOwner.h"
#include "core/MemoryStream.h"
#include "core/String.h"
#include "world/Command.h"

namespace {

// The fixture sets the search, positioning and evasion limits and makes two fighters: enemy, which
// stays alive until a test deletes it, and gone, which is told to delete itself before the test
// body starts.
class TaskTreeTest : public AIFixture {
protected:
    void SetUp() override {
        AIFixture::SetUp();
        // The tests move the owner's clock on by 2.0 before the update that has to notice an
        // enemy. A value above that step would leave the search not yet due.
        parameters->m_enemySearchFrequency = 1.0f;
        parameters->m_smallShipPositioningAccuracy = 2.0f;
        parameters->m_maxUnderAttackTime = 3.0f;
        parameters->m_possibleDistanceToEnemy = 300.0f;
        enemy = RTTI_cast<ShipCarcass>(modules->CreateCarcass("fighter"));
        gone = RTTI_cast<ShipCarcass>(modules->CreateCarcass("fighter"));
        // The pointer is kept after this call, so a command can still name a ship that no longer
        // exists. It must not be dereferenced here.
        gone->DeleteThis();
        body.clock = 10.0f;
    }

    // Joins the class names from the given task down to its deepest current sub-task, separated by
    // backslashes. The copy into std::string makes EXPECT_EQ compare text rather than pointers.
    static std::string Path(const Task& task) {
        String path;
        task.GetPath(path);
        return path.Text();
    }

    PointMassOwner body;
    ShipCarcass* enemy = nullptr;
    ShipCarcass* gone = nullptr;
};

// One update of a strategy just started, with the commands queued and the owner as the case sets it up.
TEST_F(TaskTreeTest, EachStrategyChoosesItsSubTaskByTheCommandsAndEnemiesOfTheUpdate) {
    struct Case {
        const char* name;
        std::function<Strategy*(PointMassOwner&)> start;  // the strategy, started
        // Runs after the strategy's start and before its update; nullptr leaves the owner as
        // constructed.
        std::function<void(PointMassOwner&)> setUp;
        std::string path;
        // Whether that one update must leave the command queue empty.
        bool queueCleared;
    };
    // The strategies outlive all rows and are captured by reference, while every row has its own
    // owner. A row must therefore go through SetOwner before Start.
    Stand stand;
    Move move;
    Patrol patrol;
    ActLikeMe actLikeMe;
    Repair repair;
    auto standing = [&](int32_t engage) {
        // engage is captured by value because the parameter is gone once standing returns; a
        // reference to it would dangle when the row runs.
        return [&stand, engage](PointMassOwner& owner) -> Strategy* {
            stand.SetOwner(&owner);
            stand.Start(engage);
            return &stand;
        };
    };
    auto moving = [&](int32_t engage) {
        return [&move, engage](PointMassOwner& owner) -> Strategy* {
            move.SetOwner(&owner);
            move.Start({0, 0, 500}, engage);
            return &move;
        };
    };
    auto patrolling = [&](PointMassOwner& owner) -> Strategy* {
        patrol.SetOwner(&owner);
        patrol.Start({{0, 0, 300}, {300, 0, 300}}, 0, 0);
        return &patrol;
    };
    auto acting = [&](PointMassOwner& owner) -> Strategy* {
        actLikeMe.SetOwner(&owner);
        actLikeMe.Start();
        return &actLikeMe;
    };
    auto push = [](Command* command) {
        // The command is created once, while the table is built, and this closure pushes that same
        // object. Running the closure twice would queue one command twice, so a setup shared by
        // rows has to create its command inside, as shot does.
        return [command](PointMassOwner& owner) { owner.queue->Push(command); };
    };
    auto shot = [](PointMassOwner& owner) { owner.queue->Push(new CommandIShootYou(7)); };
    auto hostile = [this](PointMassOwner& owner) { owner.hostiles = {enemy}; };
    const Case cases[] = {
        {"stand holds level", standing(1), nullptr, "Stand\\KeepLevel", true},
        {"stand evades when shot at", standing(1), shot, "Stand\\UnderAttack", true},
        {"a fearless pilot does not", standing(1),
         [&](PointMassOwner& owner) {
             // The shot is still taken from the queue, as the row's true demands; only the switch
             // to UnderAttack is suppressed.
             shot(owner);
             owner.fearless = 1;
         },
         "Stand\\KeepLevel", true},
        {"a bombardment overrides the evasion", standing(1),
         [&](PointMassOwner& owner) {
             shot(owner);
             owner.queue->Push(new CommandIBombardYou({0, 0, 900}, 7));
         },
         "Stand\\MissileResponse\\ComeTo", true},
        {"an engaged fighter takes on an enemy", standing(1), hostile,
         "Stand\\DestroyTarget\\Destroy fighter with fighter\\Attack", true},
        {"a fighter told not to engage holds", standing(0), hostile, "Stand\\KeepLevel", true},
        {"a big ship always engages", standing(0),
         [&](PointMassOwner& owner) {
             hostile(owner);
             // The engage flag is 0 here, as in the row above that holds level, so bigShip alone
             // makes the difference.
             owner.bigShip = 1;
         },
         "Stand\\DestroyTarget\\Destroy anything with big ship", true},
        {"the player's mothership never searches", standing(1),
         [&](PointMassOwner& owner) {
             hostile(owner);
             owner.bigShip = 1;
             // Engage flag, enemy and bigShip would each favour a fight; mothership outranks them
             // all.
             owner.mothership = 1;
         },
         "Stand\\KeepLevel", true},
        {"moving", moving(0), hostile, "Move\\ComeTo", true},
        {"moving engaged", moving(1), hostile, "Move\\DestroyTarget\\Destroy fighter with fighter\\Attack",
         true},
        {"a patrol engages whatever its flag", patrolling, hostile,
         "Patrol\\DestroyTarget\\Destroy fighter with fighter\\Attack", true},
        {"a patrol answers a bombardment", patrolling, push(new CommandIBombardYou({0, 0, 900}, 7)),
         "Patrol\\MissileResponse\\ComeTo", true},
        {"a wingman follows", acting, nullptr, "ActLikeMe\\FollowLeader", true},
        {"support and stop in one frame: support wins", acting,
         [&](PointMassOwner& owner) {
             // Both commands are waiting when the update runs, the stop first, and both must be
             // consumed.
             owner.queue->Push(new CommandStopSupport());
             owner.queue->Push(new CommandSupportMe(enemy));
         },
         "ActLikeMe\\DestroyTarget\\Destroy fighter with fighter\\Attack", true},
        {"support against the gone is dropped", acting, push(new CommandSupportMe(gone)),
         "ActLikeMe\\FollowLeader", true},
        {"a repairer leaves the queue to the AI",
         [&](PointMassOwner& owner) -> Strategy* {
             // The support command must neither change the sub-task nor leave the queue, hence the
             // false at the end of this row.
             repair.SetOwner(&owner);
             repair.Start();
             return &repair;
         },
         push(new CommandSupportMe(enemy)), "Repair\\FollowLeader", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new owner per row keeps flags, enemies and clock of one row from reaching the next.
        PointMassOwner owner;
        owner.clock = 10.0f;
        Strategy* strategy = c.start(owner);
        // Calling an empty std::function throws, so rows with nullptr are skipped here.
        if (c.setUp) c.setUp(owner);
        owner.clock += 2.0f;  // past the first search
        strategy->Update(0.05f);
        EXPECT_EQ(c.path, Path(*strategy));
        EXPECT_EQ(c.queueCleared, owner.queue->GetCount() == 0);
        // Stop comes while the owner is still alive, since the strategy was given its address and
        // the owner ends with this iteration.
        strategy->Stop();
        owner.queue->Clear();
    }
}

// What takes over when a sub-task ends: the strategy's own way of going on.
TEST_F(TaskTreeTest, AnEndedSubTaskHandsBackToTheStrategysOwnPurpose) {
    // One owner serves all three strategies in turn, so its clock and its list of hostiles carry
    // over from one part to the next.
    PointMassOwner owner;
    owner.clock = 10.0f;
    // Evasion runs out of time: back to holding level.
    Stand stand;
    stand.SetOwner(&owner);
    stand.Start(1);
    owner.queue->Push(new CommandIShootYou(7));
    stand.Update(0.05f);
    // Without this check a Stand that never evaded would already be at KeepLevel and pass the
    // final comparison.
    ASSERT_EQ("Stand\\UnderAttack", Path(stand));
    // At most 100 updates of 0.05 make 5.0, beyond the limit of 3.0 set in the fixture. The bound
    // keeps a never-ending evasion from hanging the test; the check below then reports it.
    for (int i = 0; i < 100 && Path(stand) != "Stand\\KeepLevel"; ++i) stand.Update(0.05f);
    EXPECT_EQ("Stand\\KeepLevel", Path(stand));

    // A target that dies: Move flies on to its destination, a wingman follows again.
    Move move;
    move.SetOwner(&owner);
    move.Start({0, 0, 500}, 1);
    owner.hostiles = {enemy};
    owner.clock += 2.0f;
    move.Update(0.05f);
    ASSERT_EQ("Move\\DestroyTarget\\Destroy fighter with fighter\\Attack", Path(move));
    // The list is emptied before the ship is deleted, so the next update finds neither a stale
    // pointer nor another target.
    owner.hostiles.clear();
    enemy->DeleteThis();
    move.Update(0.05f);
    EXPECT_EQ("Move\\ComeTo", Path(move));
    // The end of the fight must not count as the end of the Move itself.
    EXPECT_FALSE(move.IsOver());

    // Switching to the same member restarts it; nothing is made or deleted.
    ShipCarcass* second = RTTI_cast<ShipCarcass>(modules->CreateCarcass("fighter"));
    ActLikeMe wingman;
    wingman.SetOwner(&owner);
    wingman.Start();
    // The owner's list of hostiles is empty by now, so the target can only come from this command.
    owner.queue->Push(new CommandSupportMe(second));
    wingman.Update(0.05f);
    // Sub-tasks are members of the strategy, so the address identifies which one is current, and
    // comparing it later is valid after the fight has ended.
    const Task* fighting = wingman.GetSubTask();
    second->DeleteThis();
    wingman.Update(0.05f);
    EXPECT_EQ("ActLikeMe\\FollowLeader", Path(wingman));
    EXPECT_NE(fighting, wingman.GetSubTask());
}

TEST_F(TaskTreeTest, StrategiesAreTasksAndTacticsAreNoStrategies) {
    Stand stand;
    ComeTo comeTo;
    KeepLevel keepLevel;
    LeadToHangar lead;
    for (const Task* task : std::initializer_list<const Task*>{&stand, &comeTo, &keepLevel, &lead}) {
        // Stand is the only strategy among the four; the other three must be tasks without being
        // strategies.
        const bool strategy = task == &stand;
        EXPECT_TRUE(task->Is_A(Task::kClassID));
        EXPECT_EQ(strategy, task->Is_A(Strategy::kClassID) != 0) << *task->GetClassID();
    }
}

// The saved sub-task comes back as the member of that class; ComeToHangar takes its tactic back for any id
// but -1.
TEST_F(TaskTreeTest, TheSavedSubTaskIsFoundAgainAmongTheMembers) {
    // One id is written into both saved objects. Stand accepts only ids of its own members: 138
    // gives KeepLevel, 153 MissileResponse, while 150 and 147 leave it without a sub-task.
    struct Case {
        int32_t saved;
        std::string stand;
        std::string comeToHangar;
    } cases[] = {
        {138, "Stand\\KeepLevel", "ComeToHangar\\LeadToHangar\\Approaching"},
        {153, "Stand\\MissileResponse\\ComeTo", "ComeToHangar\\LeadToHangar\\Approaching"},
        {150, "Stand\\no_sub_task_defined", "ComeToHangar\\LeadToHangar\\Approaching"},
        {147, "Stand\\no_sub_task_defined", "ComeToHangar\\LeadToHangar\\Approaching"},
        {-1, "Stand\\no_sub_task_defined", "ComeToHangar\\no subtask selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        Stand stand;
        ComeToHangar toHangar;
        MemoryStream stream;
        // Both objects go into one stream, Stand first. The patching relies on this order: Stand's
        // id is located from the front, ComeToHangar's from the back.
        ASSERT_TRUE(stand.SaveState(stream) && toHangar.SaveState(stream));
        std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetSize()));
        stream.Read(bytes.data(), static_cast<int>(bytes.size()));
        // Stand: separator, engage flag, its four members, the search time, then the sub-task id.
        MemoryStream measure;
        WriteInt32(measure, 0);
        WriteInt32(measure, 0);
        DestroyTarget().SaveState(measure);
        UnderAttack().SaveState(measure);
        KeepLevel().SaveState(measure);
        MissileResponse().SaveState(measure);
        WriteFloat(measure, 0.0f);
        const size_t standAt = static_cast<size_t>(measure.GetSize());
        std::memcpy(&bytes[standAt], &c.saved, 4);
        // ComeToHangar: the four bytes before its two lines.
        MemoryStream lines;
        OrderPointers().Save(lines);
        // Counted from the end: with 200 bytes in all and lines taking 40, the id would start at
        // 200 - 4 - 40 = 156.
        std::memcpy(&bytes[bytes.size() - 4 - static_cast<size_t>(lines.GetSize())], &c.saved, 4);
        MemoryStream patched;
        patched.Write(bytes.data(), static_cast<int>(bytes.size()));
        Stand loadedStand;
        ComeToHangar loadedHangar;
        // Loading in saving order also checks lengths: if Stand read too much or too little,
        // ComeToHangar would start at the wrong byte.
        ASSERT_TRUE(loadedStand.LoadState(patched) && loadedHangar.LoadState(patched));
        EXPECT_EQ(c.stand, Path(loadedStand));
        EXPECT_EQ(c.comeToHangar, Path(loadedHangar));
    }
}

}  // namespace
