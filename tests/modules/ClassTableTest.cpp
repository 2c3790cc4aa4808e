// The class table: every class of hulls, modules and rocket parts is made by name and by id, answers Is_A
// for exactly its ancestors, and comes back from a memory stream with every field equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ClassRegistry.h"
#include "core/MemoryStream.h"
#include "modules/ModuleClasses.h"
#include "render/MeshFixture.h"
#include "world/AbstractModule.h"
#include "world/ClassTable.h"
#include "world/GamePointer.h"

namespace {

// An expected entry of the class table. The test below takes the rows one by one and holds the
// registry, a fresh instance and its reloaded copy against them, so a row is the full statement of
// what a class must answer.
struct Row {
    const char* name;
    int32_t id;
    // False for a class that has a name and an id but must yield null from CreateInstance. Such a
    // row ends there in the test, so its own chain is not checked, though its id is still asked of
    // the creatable classes.
    bool creatable;
    std::vector<int32_t> chain;  // the ids Is_A answers 1 for, most derived first
};

// A new class needs a row here and, if it is creatable, a higher count at the end of the test. Its
// id is then also asked of the other creatable classes, which must deny it unless their chain
// lists it. Order carries no meaning: HomingSeeker (56) descends from SimpleSeeker (57).
const Row kTable[] = {
    {"AbstractModule", 1, false, {1, 0}},
    {"BaseCarcass", 2, false, {2, 1, 0}},
    {"ShipCarcass", 3, false, {3, 2, 1, 0}},
    {"BigCarcass", 4, false, {4, 3, 2, 1, 0}},
    {"BigShip", 5, true, {5, 4, 3, 2, 1, 0}},
    {"Interceptor", 6, true, {6, 3, 2, 1, 0}},
    {"Corvette", 7, true, {7, 3, 2, 1, 0}},
    {"Station", 8, true, {8, 4, 3, 2, 1, 0}},
    {"TradeStation", 9, true, {9, 8, 4, 3, 2, 1, 0}},
    {"SpaceCarcass", 10, true, {10, 2, 1, 0}},
    {"NullCarcass", 11, true, {11, 2, 1, 0}},
    {"RocketCarcass", 12, true, {12, 2, 1, 0}},
    {"Portal", 13, true, {13, 10, 2, 1, 0}},
    {"BaseModule", 14, false, {14, 1, 0}},
    {"WeaponModule", 15, false, {15, 14, 1, 0}},
    {"GunModule", 16, false, {16, 15, 14, 1, 0}},
    {"BigGun", 17, false, {17, 16, 15, 14, 1, 0}},
    {"SmallGun", 18, true, {18, 16, 15, 14, 1, 0}},
    {"SimpleBigGun", 19, true, {19, 17, 16, 15, 14, 1, 0}},
    {"LaserGun", 20, true, {20, 17, 16, 15, 14, 1, 0}},
    {"TurretModule", 21, true, {21, 16, 15, 14, 1, 0}},
    {"GKGun", 22, false, {22, 16, 15, 14, 1, 0}},
    {"CommonGK", 23, true, {23, 22, 16, 15, 14, 1, 0}},
    {"LaserGK", 24, true, {24, 22, 16, 15, 14, 1, 0}},
    {"TurretGK", 25, true, {25, 16, 15, 14, 1, 0}},
    {"RocketModule", 26, false, {26, 15, 14, 1, 0}},
    {"SimpleRocket", 27, true, {27, 26, 15, 14, 1, 0}},
    {"HomingRocket", 28, true, {28, 26, 15, 14, 1, 0}},
    {"MIRVModule", 29, true, {29, 26, 15, 14, 1, 0}},
    {"MultiRocket", 30, true, {30, 26, 15, 14, 1, 0}},
    {"SystemModule", 31, false, {31, 14, 1, 0}},
    {"RadarModule", 32, true, {32, 31, 14, 1, 0}},
    {"CloakingModule", 33, true, {33, 31, 14, 1, 0}},
    {"FlightCloakingModule", 34, true, {34, 33, 31, 14, 1, 0}},
    {"ShieldModule", 35, true, {35, 31, 14, 1, 0}},
    {"MovingForceModule", 36, true, {36, 31, 14, 1, 0}},
    {"RepairerModule", 37, true, {37, 31, 14, 1, 0}},
    {"FlightRepairerModule", 38, true, {38, 37, 31, 14, 1, 0}},
    {"JammerModule", 39, true, {39, 31, 14, 1, 0}},
    {"FlightAMSModule", 40, true, {40, 31, 14, 1, 0}},
    {"WeaponBoosterModule", 41, true, {41, 31, 14, 1, 0}},
    {"LimitedRepairerModule", 42, true, {42, 31, 14, 1, 0}},
    {"LimitedEngineBoosterModule", 43, true, {43, 36, 31, 14, 1, 0}},
    {"ConstWeaponBoosterModule", 44, true, {44, 31, 14, 1, 0}},
    {"ImproveManeuverabilityModule", 45, true, {45, 31, 14, 1, 0}},
    {"LaserDissipatorModule", 46, true, {46, 31, 14, 1, 0}},
    {"CargoExpanderModule", 47, true, {47, 31, 14, 1, 0}},
    {"QuestObject", 48, true, {48, 14, 1, 0}},
    {"RescuePodModule", 49, true, {49, 14, 1, 0}},
    {"RocketDetonator", 50, false, {50, 0}},
    {"RocketSeeker", 51, false, {51, 0}},
    {"ImpactDetonator", 52, true, {52, 50, 0}},
    {"DistanceDetonator", 53, true, {53, 52, 50, 0}},
    {"MIRVDetonator", 54, true, {54, 53, 52, 50, 0}},
    {"PoisonDetonator", 55, true, {55, 53, 52, 50, 0}},
    {"HomingSeeker", 56, true, {56, 57, 51, 0}},
    {"SimpleSeeker", 57, true, {57, 51, 0}},
    {"SpeedAndSteeringPowerModule", 210, true, {210, 31, 14, 1, 0}},
};

// Fills the registry before a test and empties it afterwards. The registry is reached through
// static calls, so its entries would otherwise outlive the fixture.
class ClassTableTest : public MeshFixture {
protected:
    void SetUp() override {
        MeshFixture::SetUp();
        ClassTable::RegisterWorldClasses();
        ClassTable::RegisterModuleClasses();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the registry is reset before the base fixture goes.
        ClassRegistry::ResetForTests();
        MeshFixture::TearDown();
    }
};

// Distinct values for every stored variable after the id (first: 1), nested records included; the mesh is
// the fallback mesh, which exists.
void Fill(VarStruct& object, int first = 1) {
    // Starting at 1 leaves member 0 alone, which holds the id in a top-level object; overwriting
    // it would break the later comparison with the row's id.
    for (int i = first; i < object.GetMemberCount(); ++i) {
        StoredVariable* member = object.GetMember(i);
        switch (member->GetType()) {
            case StoredVariable::kStruct:
                // A nested record is filled from 0, because its first variable is ordinary data
                // and not an id.
                Fill(*static_cast<VarStruct*>(member), 0);
                break;
            case StoredVariable::kInt:
                // The value follows the index, member 3 getting 103, so two integers loaded in
                // swapped order are noticed.
                static_cast<StoredInt*>(member)->Set(100 + i);
                break;
            case StoredVariable::kFloat:
                // Member 3 gets 3.5. Halves this small are exact in binary, so the later
                // comparison needs no tolerance.
                static_cast<StoredFloat*>(member)->Set(0.5f + static_cast<float>(i));
                break;
            case StoredVariable::kBool:
                // With two possible values a bool cannot be distinct; two swapped bools would go
                // unnoticed.
                static_cast<StoredBool*>(member)->Set(1);
                break;
            case StoredVariable::kVector:
                // The index goes into z, which is the component ExpectSameMembers compares.
                static_cast<StoredVector*>(member)->Set({1.0f, 2.0f, static_cast<float>(i)});
                break;
            case StoredVariable::kString: {
                const bool mesh = member->GetName().EqualsText("mesh_name");
                // The mesh field is recognised by its member name alone; another string at index 5
                // gets "v5".
                static_cast<StoredString*>(member)->Set(mesh ? String("empty_mesh")
                                                             : String(("v" + std::to_string(i)).c_str()));
                break;
            }
            case StoredVariable::kUniqID: {
                UniqID id;
                // A fixed number instead of a generated one: member 3 gets 503, distinct from its
                // neighbours.
                id.InitFromExistUniqID(static_cast<uint32_t>(500 + i));
                static_cast<StoredUniqID*>(member)->Set(id);
                break;
            }
            default:
                // A kind without a case fails loudly instead of staying unfilled. A new kind needs
                // a case here and another in ExpectSameMembers.
                ADD_FAILURE() << "member " << i << " of kind " << member->GetType();
        }
    }
}

// Both objects' stored variables hold the same values, nested records included.
void ExpectSameMembers(VarStruct& a, VarStruct& b, const char* name) {
    // A failed ASSERT leaves this helper, not the calling test. It has to come first, since the
    // loop indexes b by a's count.
    ASSERT_EQ(a.GetMemberCount(), b.GetMemberCount()) << name;
    for (int i = 0; i < a.GetMemberCount(); ++i) {
        StoredVariable* x = a.GetMember(i);
        StoredVariable* y = b.GetMember(i);
        // The casts below choose y's type from x's kind, so the kinds must agree before either is
        // read.
        ASSERT_EQ(x->GetType(), y->GetType()) << name << " " << i;
        switch (x->GetType()) {
            case StoredVariable::kInt:
                // The loop runs from 0, so the id that Fill skipped is compared as well.
                EXPECT_EQ(static_cast<StoredInt*>(x)->Get(), static_cast<StoredInt*>(y)->Get()) << name << i;
                break;
            case StoredVariable::kFloat:
                EXPECT_EQ(static_cast<StoredFloat*>(x)->Get(), static_cast<StoredFloat*>(y)->Get())
                    << name << i;
                break;
            case StoredVariable::kBool:
                EXPECT_EQ(static_cast<StoredBool*>(x)->Get(), static_cast<StoredBool*>(y)->Get())
                    << name << i;
                break;
            case StoredVariable::kVector:
                EXPECT_EQ(static_cast<StoredVector*>(x)->Get().z, static_cast<StoredVector*>(y)->Get().z)
                    << name << i;
                break;
            case StoredVariable::kString:
                EXPECT_STREQ(static_cast<StoredString*>(x)->Get().Text(),
                             static_cast<StoredString*>(y)->Get().Text())
                    << name << i;
                break;
            case StoredVariable::kUniqID:
                EXPECT_EQ(static_cast<StoredUniqID*>(x)->Get().Get(),
                          static_cast<StoredUniqID*>(y)->Get().Get())
                    << name << i;
                break;
            case StoredVariable::kStruct:
                // The outer object's name is passed on, so a failure inside a record prints the
                // class name with the index within that record.
                ExpectSameMembers(*static_cast<VarStruct*>(x), *static_cast<VarStruct*>(y), name);
                break;
            default:
                ADD_FAILURE() << name << " member " << i;
        }
    }
}

std::vector<uint8_t> SaveObject(GameObject& object) {
    MemoryStream stream;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(1, Serializable::SaveObject(stream, &object));
    // The size is taken before the read because GetSize counts what is still unread; the test
    // relies on the same when it expects 0 after a load.
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetSize()));
    stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

TEST_F(ClassTableTest, EveryClassIsMadeByNameAndIdAndRoundTripsThroughAStream) {
    // 0 is the root that ends each chain but has no row of its own, so it is added by hand.
    std::vector<int32_t> ids{0};
    for (const Row& row : kTable) ids.push_back(row.id);
    int32_t creatable = 0;
    for (const Row& row : kTable) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.id, ClassRegistry::FindClassID(row.name));
        Serializable* made = ClassRegistry::CreateInstance(row.id);
        if (!row.creatable) {
            EXPECT_EQ(nullptr, made);
            // Nothing to fill or save without an instance.
            continue;
        }
        ++creatable;
        ASSERT_NE(nullptr, made);
        // The cast is unchecked and holds only while each creatable class derives from GameObject.
        auto* object = static_cast<GameObject*>(made);
        EXPECT_EQ(row.id, *object->GetClassID());
        for (int32_t id : ids) {
            // For Portal the chain is 13, 10, 2, 1, 0, so Is_A(10) must give 1 while Is_A(3), a
            // ShipCarcass, must give 0. A missing ancestor and a wrongly claimed one both fail.
            const bool ancestor = std::find(row.chain.begin(), row.chain.end(), id) != row.chain.end();
            EXPECT_EQ(ancestor ? 1 : 0, object->Is_A(id)) << id;
        }
        // Creation by name is two steps, name to id and id to instance, and the result is a second
        // object to be freed separately.
        Serializable* byName = ClassRegistry::CreateInstance(ClassRegistry::FindClassID(row.name));
        ASSERT_NE(nullptr, byName);
        EXPECT_EQ(row.id, *byName->GetClassID());
        delete byName;

        Fill(*object);
        object->SetName(row.name);
        object->SetScriptName("label");
        // Rows with 1 in their chain take InitInstance, which runs after Fill and so works on the
        // filled values. Detonators and seekers do not descend from AbstractModule and get just a
        // unique id.
        if (auto* module = RTTI_cast<AbstractModule>(object)) {
            module->InitInstance();
        } else {
            object->GenerateUniqID();
        }
        const std::vector<uint8_t> bytes = SaveObject(*object);
        // SaveObject has drained its own stream, so the bytes are put into a fresh one.
        MemoryStream stream;
        stream.Write(bytes.data(), static_cast<int>(bytes.size()));
        // LoadObject is not told the class: it makes the object itself from what the stream holds,
        // and the caller deletes it.
        auto* loaded = static_cast<GameObject*>(Serializable::LoadObject(stream));
        ASSERT_NE(nullptr, loaded);
        // Bytes left over would mean that loading reads less than saving wrote.
        EXPECT_EQ(0, stream.GetSize());
        EXPECT_EQ(row.id, *loaded->GetClassID());
        EXPECT_EQ(object->GetName(), loaded->GetName());
        EXPECT_EQ(object->GetScriptName(), loaded->GetScriptName());
        ExpectSameMembers(*object, *loaded, row.name);
        // Saving the copy must repeat the first bytes exactly, which also covers written state
        // that is not in the member list.
        EXPECT_EQ(bytes, SaveObject(*loaded));
        delete object;
        delete loaded;
    }
    // 58 rows less the 13 marked false leave 45.
    EXPECT_EQ(45, creatable);
    // The opposite lookup, id to name, tried on the id that lies outside the run from 1 to 57.
    EXPECT_STREQ("SpeedAndSteeringPowerModule", ClassRegistry::GetClassName(210).Text());
}

}  // namespace
