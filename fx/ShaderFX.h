#pragma once
// Shader effects: texture layers that an effect file adds to a mesh's materials, kept in the mesh's effect
// list. Until the visual effects are built this stand-in keeps its properties' file name and changes nothing
// on the mesh. Main thread only.
#include <cstdint>

#include "core/String.h"
#include "render/MeshFXList.h"

class InputStream;
class MeshObject;
class OutputStream;

struct ShaderFXProperties {
    String file;
    // Records the load from "data/pfx/" (the stand-in reads nothing); 1.
    static int32_t Load(ShaderFXProperties& properties, const char* file);
};

class ShaderFX : public MeshFX {
public:
    explicit ShaderFX(MeshObject* mesh) : m_mesh(mesh) {}
    // Runs while its mesh exists.
    int32_t Update(float timeStep) override { return 1; }
    // Takes the properties; 1.
    static int32_t Apply(ShaderFX* effect, const ShaderFXProperties& properties);
    // The saved form: the properties' file name; the AND of the transfers.
    int SaveState(OutputStream& stream) const;
    int LoadState(InputStream& stream);
    MeshObject* GetMesh() const { return m_mesh; }
    const ShaderFXProperties& GetProperties() const { return m_properties; }

private:
    MeshObject* m_mesh;
    ShaderFXProperties m_properties;
};

// The first shader effect of a mesh's effect list; null when none.
ShaderFX* FindShaderFX(MeshFXList& list);
