#include "mission/Trigger.h"

#include "render/LayerManager.h"

Trigger::Trigger() {
    JoinLayer(LAYER_TRIGGERS);
}
