// A pilot's skills from its values, perks and special effects, through the built-in and the script perk
// processor; the effect modifiers; and the trade of properties through the per-pilot script functions.
#include <gtest/gtest.h>

#include <algorithm>

#include "PilotFixture.h"
#include "crew/PerkProcessor.h"
#include "crew/PropertyTransaction.h"
#include "crew/actions/ActionKinds.h"

namespace {

class PilotSkillsTest : public PilotFixture {
protected:
    // The plain pilot (piloting 10, guns 10, rockets 4, electronic warfare 6) with the perks.
    GamePilot* PilotWith(std::initializer_list<const char*> perks) {
        GamePilot* pilot = MakePilot();
        for (const char* perk : perks) EXPECT_EQ(1, pilot->AddPerk(perk)) << perk;
        return pilot;
    }
    // An effect of the kind lasting the time.
    template <class Effect>
    static Effect* Make(typename Effect::Values values, float time = 10.0f) {
        return new Effect(time, values);
    }
    int Calls(const std::string& name) const {
        return static_cast<int>(std::count(scripts.calls.begin(), scripts.calls.end(), name));
    }

    FakeScripts scripts;
};

TEST_F(PilotSkillsTest, TheBuiltInProcessorScalesPilotingAndGunneryByPerks) {
    struct Case {
        std::initializer_list<const char*> perks;
        float piloting;
        float gunnery;
    } cases[] = {
        {{}, 8.0f, 8.0f},
        {{"Piloting_2"}, 10.0f, 8.0f},
        {{"Piloting_1"}, 10.0f, 8.0f},
        {{"Piloting_1", "Elite"}, 13.5f, 11.5f},
        {{"Gunnery_1", "Gunnery_2"}, 8.0f, 12.0f},
        {{"Piloting_1", "Piloting_2", "Piloting_3", "Piloting_4", "Piloting_5", "Elite"}, 23.0f, 11.5f},
    };
    for (const Case& c : cases) {
        GamePilot* pilot = PilotWith(c.perks);
        EXPECT_FLOAT_EQ(c.piloting, pilot->GetPiloting());
        EXPECT_FLOAT_EQ(c.gunnery, pilot->GetGunnery());
        // Rockets and electronic warfare are the values whatever the perks.
        EXPECT_FLOAT_EQ(4.0f, pilot->GetRockets());
        EXPECT_FLOAT_EQ(6.0f, pilot->GetElectronicWarfare());
        pilot->DeleteThis();
    }
    // An inactive perk does not count.
    GamePilot* pilot = PilotWith({"Piloting_1"});
    pilot->GetPerks().GetAt(0).SetActive(0);
    EXPECT_FLOAT_EQ(8.0f, pilot->GetPiloting());
}

TEST_F(PilotSkillsTest, ALoneWolfCountsAsAloneOnceItsDeadWingmanIsPurged) {
    GamePilot* wolf = PilotWith(
        {"Piloting_1", "Piloting_2", "Piloting_3", "Piloting_4", "Piloting_5", "Elite", "Lone_Wolf"});
    EXPECT_FLOAT_EQ(23.0f, wolf->GetPiloting());  // no flight: no bonus
    ShipFlight* flight = teams->CreateTeam("T")->CreateGroup("G")->CreateFlight("");
    GamePilot* wingman = MakePilot();
    flight->AddPilot(wolf);
    flight->AddPilot(wingman);
    EXPECT_FLOAT_EQ(23.0f, wolf->GetPiloting());
    wingman->DeleteThis();
    EXPECT_FLOAT_EQ(25.0f, wolf->GetPiloting());  // 2.5 times
}

TEST_F(PilotSkillsTest, EffectsModifySkillsAndValues) {
    GamePilot* pilot = PilotWith({"Gunnery_1"});
    ShipFlight* flight = teams->CreateTeam("T")->CreateGroup("G")->CreateFlight("");
    flight->AddPilot(pilot);
    pilot->GetEffects().Add(Make<FinesseImplementation>({20.0f, 50.0f}));   // Finesse
    flight->GetGroup()->GetEffects().Add(Make<InspireImplementation>({}));  // Inspire on the group
    EXPECT_FLOAT_EQ(10.0f * 1.2f + 5.0f, pilot->GetGunnery());
    EXPECT_FLOAT_EQ(8.0f + 5.0f, pilot->GetPiloting());
    EXPECT_FLOAT_EQ(15.0f, pilot->ModifyDamage(10.0f));
    pilot->GetEffects().Add(Make<CoupDeGraceImplementation>({20.0f}));  // Coup de grace on top
    EXPECT_FLOAT_EQ(18.0f, pilot->ModifyDamage(10.0f));
    pilot->GetEffects().Add(Make<SnakeAttackImplementation>({2.0f, 3.0f, 4.0f}));  // Snake attack
    pilot->GetEffects().Add(Make<BoostImplementation>({1.5f}));                    // Boost
    EXPECT_FLOAT_EQ(30.0f, pilot->ModifySpeed(10.0f));
    EXPECT_FLOAT_EQ(30.0f, pilot->ModifySteeringPower(10.0f));
    EXPECT_FLOAT_EQ(8.0f * 4.0f + 5.0f, pilot->GetPiloting());
    pilot->GetEffects().Add(Make<MissleSalvoImplementation>({25.0f, 10.0f}));  // Missile salvo
    pilot->GetEffects().Add(Make<WeakSpotImplementation>({50.0f, 20.0f}));     // Weak spot
    EXPECT_FLOAT_EQ(7.5f, pilot->ModifyReloadTime(10.0f));
    EXPECT_FLOAT_EQ(13.2f, pilot->ModifyAntiJammer(10.0f));
    EXPECT_FLOAT_EQ(15.0f, pilot->ModifyRocketDamage(10.0f));
    EXPECT_EQ(1, pilot->IsFearless());  // the group is inspired
    // An expired effect changes nothing; the update removes run-out effects.
    pilot->GetEffects().Add(Make<SnakeAttackImplementation>({2.0f, 3.0f, 4.0f}, 0.0f));
    EXPECT_FLOAT_EQ(13.0f, pilot->GetPiloting());
    pilot->GetEffects().Add(Make<JinxedImplementation>({}, 1.0f));  // Jinxed
    EXPECT_EQ(1, pilot->IsJinxedOrHacked());
    pilot->Update2(1.0f);
    EXPECT_EQ(0, pilot->IsJinxedOrHacked());
}

TEST_F(PilotSkillsTest, FearlessNeedsAGroup) {
    GamePilot* pilot = PilotWith({"Fearless"});
    EXPECT_EQ(0, pilot->IsFearless());
    teams->CreateTeam("T")->CreateGroup("G")->CreateFlight("")->AddPilot(pilot);
    EXPECT_EQ(1, pilot->IsFearless());
    pilot->GetPerks().GetAt(0).SetActive(0);
    EXPECT_EQ(0, pilot->IsFearless());
}

TEST_F(PilotSkillsTest, TheScriptProcessorAsksItsFunctionsAndMissingOnesGiveZero) {
    LUAPerkProcessor processor;
    GamePilot* pilot = MakePilot();
    scripts.functions["CalculatePiloting"] = [pilot](const std::vector<ScriptParam::Value>& arguments) {
        EXPECT_EQ(ScriptParam::kPilotClass, arguments.at(0).scriptClass);
        EXPECT_EQ(pilot->GetObjectUniqID(), arguments.at(0).id);
        return std::vector<double>{arguments.at(1).number * 3.0};
    };
    EXPECT_FLOAT_EQ(30.0f, processor.GetPiloting(*pilot));
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(0.0f, processor.GetGunnery(*pilot));
    EXPECT_EQ(3, static_cast<int>(
                     std::count_if(log.Lines().begin(), log.Lines().end(), [](const std::string& line) {
                         return line.find("CalculateGunsSkill not exist") != std::string::npos;
                     })));
    // Fearless through the script when the script processor is in use.
    PilotSkills::SetUsesScriptPerks(1);
    teams->CreateTeam("T")->CreateGroup("G")->CreateFlight("")->AddPilot(pilot);
    scripts.Answer("PilotIsFearless", 1.0);
    EXPECT_EQ(1, pilot->IsFearless());
    PilotSkills::SetUsesScriptPerks(0);
}

TEST_F(PilotSkillsTest, ExperienceIsWhatTheScriptMakesOfIt) {
    GamePilot* pilot = MakePilot();
    pilot->AddExperience(5.0f);  // no function: nothing gained
    EXPECT_FLOAT_EQ(10.0f, pilot->points.Get());
    scripts.functions["ModifyGainedExperience"] = [](const std::vector<ScriptParam::Value>& arguments) {
        return std::vector<double>{arguments.at(1).number * 2.0};
    };
    pilot->AddExperience(5.0f);
    EXPECT_FLOAT_EQ(20.0f, pilot->points.Get());
}

TEST_F(PilotSkillsTest, PropertiesAreBoughtWithPointsThroughThePilotsFunctions) {
    GamePilot* pilot = MakePilot();             // 10 points
    EXPECT_EQ(0, pilot->BuyProperty("Elite"));  // no CanAddProperty_Plain: nothing to buy
    scripts.Answer("CanAddProperty_Plain", 1.0);
    EXPECT_EQ(0, pilot->BuyProperty("Elite"));  // no cost function: -1
    scripts.Answer("GetPropertyCost_Plain", 10.0);
    EXPECT_EQ(1, pilot->BuyProperty("Elite"));  // the whole 10 points
    EXPECT_FLOAT_EQ(0.0f, pilot->points.Get());
    EXPECT_EQ(1, pilot->HasProperty("Elite"));
    // Buying what the pilot has fails before any script is asked.
    const size_t calls = scripts.calls.size();
    EXPECT_EQ(0, pilot->BuyProperty("Elite"));
    EXPECT_EQ(calls, scripts.calls.size());
    EXPECT_EQ(0, pilot->BuyProperty("Gunnery_1"));  // too dear now
    // A special action becomes an ability.
    pilot->points.Set(10.0f);
    EXPECT_EQ(1, pilot->BuyProperty("Hack"));
    EXPECT_EQ(1, pilot->HasProperty("Hack"));
    EXPECT_EQ(0, pilot->GetPerks().FindPerkByString("Hack") != nullptr);
    EXPECT_EQ(0, pilot->BuyProperty("Nothing"));
    // Refunds: at the given cost, or the current one.
    EXPECT_EQ(1, pilot->RefundProperty(4, "Elite"));
    EXPECT_FLOAT_EQ(4.0f, pilot->points.Get());
    EXPECT_EQ(0, pilot->HasProperty("Elite"));
    EXPECT_EQ(1, pilot->RefundProperty(-1, "Hack"));
    EXPECT_FLOAT_EQ(14.0f, pilot->points.Get());
    // A special action the pilot does not hold: nothing to take back, and the cost is paid.
    EXPECT_EQ(1, pilot->RefundProperty(1, "Hack"));
    EXPECT_FLOAT_EQ(15.0f, pilot->points.Get());
    EXPECT_EQ(0, pilot->RefundProperty(1, "Nothing"));
}

TEST_F(PilotSkillsTest, ATransactionUndoesAtThePricePaidOrAllAtTheCurrentPrice) {
    GamePilot* pilot = MakePilot();
    pilot->points.Set(100.0f);
    scripts.Answer("CanAddProperty_Plain", 1.0);
    scripts.Answer("GetPropertyCost_Plain", 10.0);
    PropertyTransaction transaction(pilot);
    EXPECT_EQ(1, transaction.Buy("Elite"));
    EXPECT_EQ(1, transaction.Buy("Fearless"));
    EXPECT_EQ(1, transaction.Buy("Gunnery_1"));
    EXPECT_EQ(0, transaction.Buy("Elite"));
    EXPECT_EQ(3, transaction.GetCount());
    EXPECT_FLOAT_EQ(70.0f, pilot->points.Get());
    scripts.Answer("GetPropertyCost_Plain", 4.0);
    EXPECT_EQ(1, transaction.Undo("Elite"));  // the price paid
    EXPECT_FLOAT_EQ(80.0f, pilot->points.Get());
    EXPECT_EQ(0, transaction.Undo("Elite"));
    transaction.UndoAll();  // the price now
    EXPECT_FLOAT_EQ(88.0f, pilot->points.Get());
    EXPECT_EQ(0, transaction.GetCount());
    EXPECT_EQ(0, pilot->GetPerks().GetCount());
}

TEST_F(PilotSkillsTest, GrantedPerksAreCheckedAndReported) {
    GamePilot* pilot = MakePilot();
    EXPECT_EQ(1, pilot->AddPerk("Elite"));
    EXPECT_EQ(0, pilot->AddPerk("Elite"));  // active: refused quietly
    pilot->GetPerks().GetAt(0).SetActive(0);
    EXPECT_EQ(0, pilot->AddPerk("Elite"));
    EXPECT_EQ(0, pilot->AddPerk("Nothing"));
    EXPECT_EQ(0, pilot->AddPerk("Selfish"));
    EXPECT_EQ(1, pilot->GetPerks().GetCount());
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("GamePilot::AddPerk('Elite') - "));
    EXPECT_NE(std::string::npos, text.find("GamePilot::AddPerk('Nothing') - "));
    EXPECT_NE(std::string::npos, text.find("GamePilot(Plain)::AddPerk(Selfish) - "));
    // AddProperty gives a perk, else a special action, without cost.
    EXPECT_EQ(1, pilot->AddProperty("Fearless"));
    EXPECT_EQ(1, pilot->AddProperty("Hack"));
    EXPECT_EQ(0, pilot->AddProperty("Nothing"));
    EXPECT_FLOAT_EQ(10.0f, pilot->points.Get());
}

}  // namespace
