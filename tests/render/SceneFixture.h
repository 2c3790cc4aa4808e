#pragma once
// The engine fixture with the resource managers in Root and helpers to write texture and mesh files: what
// the resource, material layer, scene root and mesh tests share.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "core/PathResolver.h"
#include "core/VFS.h"
#include "platform/d3d/DdsFile.h"
#include "platform/d3d/GfxTypes.h"
#include "platform/d3d/Image.h"
#include "render/MaterialManager.h"
#include "render/MeshManager.h"
#include "render/PlaneSymbol.h"
#include "render/TextureManager.h"
#include "support/PatternTexture.h"
#include "support/TestRoot.h"
#include "tools/mesh/ImdWriter.h"

class SceneFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        textures = new TextureManager();
        meshes = new MeshManager();
        materials = new MaterialManager();
        root.Set(&Root::g_TextureManager, textures);
        root.Set(&Root::g_MeshManager, meshes);
        root.Set(&Root::g_MaterialManager, materials);
        root.Set(&Root::g_VFS, VFS::Instance());
    }

    void TearDown() override {
        // The resources go while the kernel that made their device objects still exists, and after the
        // engine's screen-text label has given back its font.
        if (engine) engine->ReleaseDeviceObjects();
        // As the program ends: the managers are layers and go with the others in ascending order, after the
        // effects whose textures they hold.
        layers.DeleteAllLayers();
        root->g_TextureManager = nullptr;
        root->g_MeshManager = nullptr;
        root->g_MaterialManager = nullptr;
        EngineFixture::TearDown();
    }

    // The textures in the manager apart from the engine's screen-text font.
    int32_t TestTextures() const {
        const PlaneSymbol* label = engine ? engine->GetFpsLabel() : nullptr;
        return textures->GetObjectCount() - (label && label->GetTexture() ? 1 : 0);
    }

    // An ARGB_8888 DDS file of the size under "data/texture/".
    void WriteTexture(const std::string& name, uint32_t width, uint32_t height) {
        const std::string bytes = testsupport::PatternDds(width, height);
        ASSERT_FALSE(bytes.empty());
        WriteFile("data/texture/" + name, bytes);
    }

    // A file of the program folder, seen at once by the file system.
    void WriteFile(const std::string& relative, const std::string& bytes) {
        files.Write(relative, bytes);
        PathResolver::ForgetListings();
    }

    // "data/object/<name>.imd" (lower case on disk; the engine asks in its own case).
    void WriteMesh(const std::string& name, const imd::Mesh& mesh) {
        WriteFile("data/object/" + name + ".imd", imd::WriteImd(mesh));
    }
    // One opaque material and one triangle in the plane z = 0 facing -z (towards a camera at -z).
    static imd::Mesh Triangle() {
        imd::Mesh mesh;
        mesh.materials.emplace_back();
        mesh.materials[0].name = "plain";
        imd::SubMesh sub;
        sub.vertices = {{0, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {1, 0, 0, 1, 0}};
        sub.faces = {{0, 1, 2}};
        mesh.subMeshes.push_back(sub);
        return mesh;
    }

    // The last value each texture stage state of the commands since the last Clear was set to, by
    // "<stage> <state>" ("0 ColorOp").
    std::map<std::string, uint32_t> StageStates() { return StageStates(Matching("SetTextureStageState ")); }
    // The same over some of the device's lines (others among them are left out).
    static std::map<std::string, uint32_t> StageStates(const std::vector<std::string>& lines) {
        std::map<std::string, uint32_t> states;
        for (const std::string& line : lines) {
            if (line.rfind("SetTextureStageState ", 0) != 0) continue;
            const size_t valueAt = line.rfind(' ');
            const std::string key = line.substr(21, valueAt - 21);
            states[key] = static_cast<uint32_t>(std::stoul(line.substr(valueAt + 1), nullptr, 0));
        }
        return states;
    }

    TextureManager* textures = nullptr;
    MeshManager* meshes = nullptr;
    MaterialManager* materials = nullptr;
};
