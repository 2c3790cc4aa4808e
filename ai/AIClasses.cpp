/*
 * Ties each AI class id to a function that makes the object, so that the registry can build one
 * from the id alone. RegisterAIClasses runs Register once per class, and each call hands over one
 * creator.
 */
#include "ai/AIClasses.h"

#include "ai/pilot/PilotAI.h"
#include "ai/tactics/FightTactics.h"
#include "ai/tactics/LeadInTactics.h"
#include "ai/tactics/MovementTactics.h"
#include "core/ClassRegistry.h"

namespace {

template <class T>
void Register() {
    // The creator passes no arguments, so a class added below needs a default constructor besides
    // its kClassID.
    ClassRegistry::RegisterCreator(T::kClassID, []() -> Serializable* { return new T(); });
}

}  // namespace

void ClassTable::RegisterAIClasses() {
    Register<PilotAI>();
    Register<ComeToPortal>();
    Register<ComeToTradeStation>();
    Register<KeepLevel>();
    Register<UnderAttack>();
    Register<DestroyTarget>();
    Register<ComeTo>();
    Register<FollowLeader>();
    Register<Bombardment>();
    Register<LeadToHangar>();
    Register<Dock>();
    Register<AvoidCollision>();
    Register<MissileResponse>();
    Register<LeadToPortal>();
    Register<LeadToTradeStation>();
    Register<Chase>();
    Register<Attack>();
    Register<FalseAttack>();
    Register<DestroyFighterWithFighter>();
    Register<DestroyBigShipWithFighter>();
    Register<DestroyAnythingWithBigShip>();
    Register<RetreatingFromShip>();
    Register<ApproachingShip>();
}
