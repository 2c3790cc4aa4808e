/*
 * Maps the numeric ids of saved classes to their names, parent ids and creator functions, and
 * answers lookups and kind checks on them. The first call from anywhere builds one shared registry
 * from the built-in table; later registrations add to it or overwrite its entries. Names are
 * looked up in an ordered map, while kind checks climb parent ids, mostly through a flat vector
 * that mirrors the map. Creators sit in a map of their own, so a class can be known without being
 * creatable. Nothing here locks the registry.
 */
#include "core/ClassRegistry.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <vector>

#include "core/String.h"

namespace {

// One built-in class. A parent of -1 marks the root of a hierarchy. Rows may name a parent that
// comes later, as 56 does with 57, because parents are resolved by id at query time and not while
// the table is loaded.
struct ClassRow {
    int32_t id;
    const char* name;
    int32_t parent;
};

// Every saved class: id, name, parent id. The ids 64, 74, 90 to 94, 130, 198 and 202 are not in use.
constexpr ClassRow kClassTable[] = {
    {0, "GameObject", -1},
    {1, "AbstractModule", 0},
    {2, "BaseCarcass", 1},
    {3, "ShipCarcass", 2},
    {4, "BigCarcass", 3},
    {5, "BigShip", 4},
    {6, "Interceptor", 3},
    {7, "Corvette", 3},
    {8, "Station", 4},
    {9, "TradeStation", 8},
    {10, "SpaceCarcass", 2},
    {11, "NullCarcass", 2},
    {12, "RocketCarcass", 2},
    {13, "Portal", 10},
    {14, "BaseModule", 1},
    {15, "WeaponModule", 14},
    {16, "GunModule", 15},
    {17, "BigGun", 16},
    {18, "SmallGun", 16},
    {19, "SimpleBigGun", 17},
    {20, "LaserGun", 17},
    {21, "TurretModule", 16},
    {22, "GKGun", 16},
    {23, "CommonGK", 22},
    {24, "LaserGK", 22},
    {25, "TurretGK", 16},
    {26, "RocketModule", 15},
    {27, "SimpleRocket", 26},
    {28, "HomingRocket", 26},
    {29, "MIRVModule", 26},
    {30, "MultiRocket", 26},
    {31, "SystemModule", 14},
    {32, "RadarModule", 31},
    {33, "CloakingModule", 31},
    {34, "FlightCloakingModule", 33},
    {35, "ShieldModule", 31},
    {36, "MovingForceModule", 31},
    {37, "RepairerModule", 31},
    {38, "FlightRepairerModule", 37},
    {39, "JammerModule", 31},
    {40, "FlightAMSModule", 31},
    {41, "WeaponBoosterModule", 31},
    {42, "LimitedRepairerModule", 31},
    {43, "LimitedEngineBoosterModule", 36},
    {44, "ConstWeaponBoosterModule", 31},
    {45, "ImproveManeuverabilityModule", 31},
    {46, "LaserDissipatorModule", 31},
    {47, "CargoExpanderModule", 31},
    {48, "QuestObject", 14},
    {49, "RescuePodModule", 14},
    {50, "RocketDetonator", 0},
    {51, "RocketSeeker", 0},
    {52, "ImpactDetonator", 50},
    {53, "DistanceDetonator", 52},
    {54, "MIRVDetonator", 53},
    {55, "PoisonDetonator", 53},
    {56, "HomingSeeker", 57},
    {57, "SimpleSeeker", 51},
    {58, "ShipFlight", 0},
    {59, "ShipGroup", 0},
    {60, "GameTeam", 0},
    {61, "GamePlayer", 60},
    {62, "GamePilot", 0},
    {63, "PilotAI", -1},
    {65, "Trigger", 0},
    {66, "TriggerInsideVolume", 65},
    {67, "Explosion", 0},
    {68, "TriggerObjectAlive", 65},
    {69, "TriggerObjectDied", 68},
    {70, "TriggerInsideObjectVolume", 65},
    {71, "TriggerItemInInventory", 65},
    {72, "TriggerItemInHungar", 65},
    {73, "TriggerSideInsideObjectVolume", 65},
    {75, "TriggerOnTime", 65},
    {76, "TriggerSideInsideVolume", 65},
    {77, "TriggerFlightInsideVolume", 65},
    {78, "TriggerFlightInsideObjectVolume", 65},
    {79, "TriggerFlightDied", 65},
    {80, "TriggerCameraRotate", 65},
    {81, "TriggerCameraReach", 65},
    {82, "TriggerOnFocus", 65},
    {83, "TriggerOnHealth", 65},
    {84, "TriggerOnCameraSwitch", 65},
    {85, "TriggerOnEscort", 65},
    {86, "TriggerOnPilotIntoBase", 65},
    {87, "TriggerOnUseSpecial", 65},
    {88, "TriggerHandler", 0},
    {89, "RecruitDeadHandler", 88},
    {95, "MothershipDeadHandler", 88},
    {96, "Command", -1},
    {97, "CommandAmbush", 96},
    {98, "CommandAttack", 96},
    {99, "CommandAttackFrontalFail", 96},
    {100, "CommandAttackFrontalWin", 96},
    {101, "CommandSupportAttackMissile", 96},
    {102, "CommandAttackMissle", 96},
    {103, "CommandStopMissleAttack", 96},
    {104, "CommandAttackNotify", 96},
    {105, "CommandChaseSwitch", 96},
    {106, "CommandCollide", 96},
    {107, "CommandComeToHangar", 96},
    {108, "CommandDefend", 96},
    {109, "CommandDockWingman", 96},
    {110, "CommandEscort", 96},
    {111, "CommandFlightShipTaskSwitch", 96},
    {112, "CommandILeaveYou", 96},
    {113, "CommandIShootYou", 96},
    {114, "CommandManeuver", 96},
    {115, "CommandRoundPatrol", 96},
    {116, "CommandStop", 96},
    {117, "CommandStopSupport", 96},
    {118, "CommandSupportMe", 96},
    {119, "CommandPlaceToHangarNotification", 96},
    {120, "CommandIBombardYou", 96},
    {121, "CommandComeToPortal", 96},
    {122, "CommandComeToTradeStation", 96},
    {123, "CommandGroupRelationUpdated", 96},
    {124, "Task", -1},
    {125, "Strategy", 124},
    {126, "Stand", 125},
    {127, "Destruction", 125},
    {128, "Move", 125},
    {129, "ActLikeMe", 125},
    {131, "Cloaking", 125},
    {132, "MissileDefence", 125},
    {133, "Repair", 125},
    {134, "Defend", 125},
    {135, "ComeToHangar", 125},
    {136, "DockWingman", 125},
    {137, "Escort", 125},
    {138, "KeepLevel", 124},
    {139, "UnderAttack", 124},
    {140, "Chase", 124},
    {141, "Attack", 124},
    {142, "FalseAttack", 124},
    {143, "DestroyTarget", 124},
    {144, "DestroyFighterWithFighter", 124},
    {145, "DestroyBigShipWithFighter", 124},
    {146, "DestroyAnythingWithBigShip", 124},
    {147, "ComeTo", 124},
    {148, "FollowLeader", 124},
    {149, "Bombardment", 124},
    {150, "LeadToHangar", 124},
    {151, "Dock", 124},
    {152, "AvoidCollision", 124},
    {153, "MissileResponse", 124},
    {154, "LongRangeAttack", 125},
    {155, "Patrol", 125},
    {156, "LeadToPortal", 124},
    {157, "LeadToTradeStation", 124},
    {158, "ComeToPortal", 125},
    {159, "ComeToTradeStation", 125},
    {160, "RetreatingFromShip", 124},
    {161, "ApproachingShip", 124},
    {162, "BaseSpecialAction", -1},
    {163, "CoupDeGrace", 164},
    {164, "SimpleSpecialAction", 162},
    {165, "ComplexSpecialAction", 162},
    {166, "Boost", 164},
    {167, "Burst", 164},
    {168, "Finesse", 164},
    {169, "Inspire", 164},
    {170, "Lucky", 164},
    {171, "MissleSalvo", 164},
    {172, "SnakeAttack", 164},
    {173, "WeakSpot", 164},
    {174, "Depolarization", 165},
    {175, "Polarization", 165},
    {176, "Jinxed", 165},
    {177, "SnipeOut", 164},
    {178, "HackShip", 165},
    {179, "HackBerserk", 165},
    {180, "SummonNAVY", 164},
    {181, "SummonBerserk", 164},
    {182, "AbstractPrerequisite", -1},
    {183, "AtLeast", 182},
    {184, "AtMost", 182},
    {185, "Parent", 182},
    {186, "BaseSpecialImplementation", -1},
    {187, "BoostImplementation", 186},
    {188, "BurstImplementation", 186},
    {189, "CoupDeGraceImplementation", 186},
    {190, "FinesseImplementation", 186},
    {191, "InspireImplementation", -1},
    {192, "LuckyImplementation", 186},
    {193, "MissleSalvoImplementation", 186},
    {194, "SnakeAttackImplementation", 186},
    {195, "WeakSpotImplementation", 186},
    {196, "JinxedImplementation", 186},
    {197, "HackShipImplementation", 186},
    {199, "MapRadarInterface", -1},
    {200, "MapRadar", 199},
    {201, "ShipAttachedRadar", 199},
    {203, "SummonPREC", 164},
    {204, "TriggerGroupRelation", 65},
    {205, "SummonKFNI", 164},
    {206, "TriggerAttackCarcass", 65},
    {207, "TriggerGroupInsideVolume", 65},
    {208, "TriggerGroupInsideObjectVolume", 65},
    {209, "TriggerGroupInsideGroupVolume", 65},
    {210, "SpeedAndSteeringPowerModule", 31},
};

// Given as the name of an id without an entry. It is not stored in the map, so looking this text
// up as a class name does not lead back to such an id.
const char* const kUnknownClassName = "non-initialized extra class metadata";

// The map's value for one id. It owns a copy of the name, so the text passed at registration need
// not outlive the call.
struct ClassInfo {
    String name;
    int32_t parent = -1;
};

// Marks an id without an entry in the flat table of parents.
constexpr int32_t kNoEntry = INT32_MIN;
// Ids below this have their parent in the flat table too: the frame's many kind checks walk it, not the map.
constexpr int32_t kFlatIds = 1024;

// Each parent id below kFlatIds is held twice, in classes and in parents. Set writes both, so
// changing either directly would let names and kind checks disagree.
struct Registry {
    std::map<int32_t, ClassInfo> classes;
    std::map<int32_t, ClassRegistry::Creator> creators;
    // Sized here because member initialisers run before the constructor's body, where Fill already
    // writes by index.
    std::vector<int32_t> parents = std::vector<int32_t>(kFlatIds, kNoEntry);

    Registry() { Fill(); }
    // Blanks the flat table, then loads the built-in rows. The map is not emptied here: a caller
    // that wants run-time registrations gone must clear it first, or the two would differ.
    void Fill() {
        std::fill(parents.begin(), parents.end(), kNoEntry);
        for (const ClassRow& row : kClassTable) Set(row.id, row.name, row.parent);
    }
    // Adds the id or replaces its entry, so the last registration wins. A creator already
    // registered for the id stays.
    void Set(int32_t id, const char* name, int32_t parent) {
        ClassInfo& info = classes[id];
        info.name = name;
        info.parent = parent;
        // Negative ids and those from 1024 up live in the map alone; without this test they would
        // index outside the vector.
        if (id >= 0 && id < kFlatIds) parents[static_cast<size_t>(id)] = parent;
    }
    // The parent id; kNoEntry when the id has no entry.
    int32_t ParentOf(int32_t id) const {
        // With the built-in table, 63 gives -1 (a root) and 64 gives kNoEntry (no such class). Id
        // 1024 takes the slower map lookup below.
        if (id >= 0 && id < kFlatIds) return parents[static_cast<size_t>(id)];
        const auto found = classes.find(id);
        return found == classes.end() ? kNoEntry : found->second.parent;
    }
};

// Built on first use, so registrations from static initialisers of any library find it ready.
Registry& TheRegistry() {
    // The language makes this construction happen once even if threads race to it; later reads and
    // writes get no such protection.
    static Registry registry;
    return registry;
}

// The pointer refers into the map, so it survives later insertions but not a reset.
const ClassInfo* Find(int32_t classId) {
    const auto& classes = TheRegistry().classes;
    const auto found = classes.find(classId);
    return found == classes.end() ? nullptr : &found->second;
}

}  // namespace

// The parent need not be registered yet, since the chain is followed only when a kind is asked
// for.
void ClassRegistry::RegisterClass(const char* name, int32_t classId, int32_t parentId) {
    TheRegistry().Set(classId, name, parentId);
}

void ClassRegistry::RegisterCreator(int32_t classId, Creator creator) {
    // A null creator may be stored; the lookups treat it as none, so registering null withdraws an
    // earlier one.
    TheRegistry().creators[classId] = creator;
}

int ClassRegistry::IsRegistered(int32_t classId) {
    return Find(classId) != nullptr;
}

String ClassRegistry::GetClassName(int32_t classId) {
    const ClassInfo* info = Find(classId);
    return info ? info->name : String(kUnknownClassName);
}

// Empty when the id has no creator. An id with a creator but no class entry yields the placeholder
// name instead.
String ClassRegistry::GetCreatableClassName(int32_t classId) {
    const auto& creators = TheRegistry().creators;
    const auto found = creators.find(classId);
    if (found == creators.end() || !found->second) return String();
    return GetClassName(classId);
}

// Scans every entry in ascending id order, so of two classes with the same name the lower id is
// found. The comparison is case-sensitive.
int32_t ClassRegistry::FindClassID(const char* name) {
    // strcmp must not be given a null pointer.
    const char* wanted = name ? name : "";
    for (const auto& [id, info] : TheRegistry().classes) {
        if (std::strcmp(info.name.Text(), wanted) == 0) return id;
    }
    return -1;
}

// Climbs from classId towards its root until baseId turns up. For 4 and base 0 the path is 4, 3,
// 2, 1, 0, giving 1; for 63 and base 0 the parent is -1 at once, giving 0.
int ClassRegistry::IsKindOf(int32_t classId, int32_t baseId) {
    // Equal ids match even when neither is registered.
    if (classId == baseId) return 1;
    // Bounded by the entry count, so a parent cycle made by a bad registration cannot hang the caller.
    const Registry& registry = TheRegistry();
    // Enough for any chain without a cycle: n entries take at most n steps, even when the last one
    // names an unregistered parent.
    const size_t limit = registry.classes.size();
    int32_t id = classId;
    for (size_t step = 0; step < limit; ++step) {
        const int32_t parent = registry.ParentOf(id);
        // Stops before comparing, so a root class does not count as a kind of -1.
        if (parent == kNoEntry || parent == -1) return 0;
        id = parent;
        if (id == baseId) return 1;
    }
    return 0;
}

// Depends on the creator alone; the id needs no class entry. Null when there is no creator, so
// callers must check the result.
Serializable* ClassRegistry::CreateInstance(int32_t classId) {
    const auto& creators = TheRegistry().creators;
    const auto found = creators.find(classId);
    if (found == creators.end() || !found->second) return nullptr;
    return found->second();
}

// Returns the classes to the built-in table. Creators are dropped and not restored, including
// those registered at static initialisation, so a test must register the ones it needs again.
void ClassRegistry::ResetForTests() {
    Registry& registry = TheRegistry();
    registry.classes.clear();
    registry.creators.clear();
    // Must follow the clearing of the map, which would otherwise wipe the freshly loaded rows and
    // leave only their parents.
    registry.Fill();
}
