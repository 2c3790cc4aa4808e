#include "render/FlareList.h"

#include "render/LayerManager.h"
#include "render/SceneRoot.h"

FlareList::FlareList(SceneRoot* owner) : LayerObject(LAYER_PARTICLES), m_owner(owner) {}

FlareList::~FlareList() {
    if (m_owner) m_owner->ForgetFlareList(this);
}
