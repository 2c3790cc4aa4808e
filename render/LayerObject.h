#pragma once
// The base of everything kept in the numbered layers. Until the layer system is built it carries only the
// virtual destructor through which the layer manager deletes its objects.
class LayerObject {
public:
    LayerObject() = default;
    virtual ~LayerObject() = default;
    LayerObject(const LayerObject&) = delete;
    LayerObject& operator=(const LayerObject&) = delete;
};
