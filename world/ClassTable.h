#pragma once
// The creators of the world's classes of hulls and quest objects in the class registry (the registry holds
// every class's name and parent; only classes with a creator can be made by name or restored from a saved
// game), and the names that effect and scene nodes are given. The program registers the creators once at
// start-up, before Root is made; tests register them where they need them.
namespace ClassTable {

// Hulls (big ships, interceptors, corvettes, stations, trade stations, space objects, containers, rockets,
// portals), quest objects and the commands.
void RegisterWorldClasses();

}  // namespace ClassTable

// Name prefixes of the effect nodes on a hull: attached at a script's request (saved with the hull), auras
// ("AURAFX@<name>") and broken-engine particles ("BROCKENENGINE@<name>"); the environment's nodes carry
// "ENVIRONMENT_ITEM".
namespace EffectNodeNames {
constexpr const char* kScript = "@Script@";
constexpr const char* kAura = "AURAFX";
constexpr const char* kBrokenEngine = "BROCKENENGINE";
constexpr const char* kEngineBoost = "ENGINEBOOST";
constexpr const char* kEnvironmentItem = "ENVIRONMENT_ITEM";
}  // namespace EffectNodeNames
