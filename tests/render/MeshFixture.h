#pragma once
// The scene fixture with the engine started, a scene root and the fallback mesh, and helpers that write
// ".imd" files with the mesh tool's writer: what the mesh, flare and line tests share.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "render/SceneRoot.h"

class MeshFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_EQ(0, InitEngine());
        WriteMesh("empty_mesh", EmptyMesh());
        scene = std::make_unique<SceneRoot>();
    }

    void TearDown() override {
        scene.reset();
        SceneFixture::TearDown();
    }

    // A mesh file of one triangle with the reference points.
    void WriteWithPoints(const std::string& name, const std::vector<imd::RefPoint>& points) {
        imd::Mesh mesh = Triangle();
        mesh.refPoints = points;
        WriteMesh(name, mesh);
    }

    void WriteMeshBytes(const std::string& name, const std::string& bytes) {
        WriteFile("data/object/" + name + ".imd", bytes);
    }

    // The fallback mesh: no geometry, a bound sphere of radius 1.
    static imd::Mesh EmptyMesh() {
        imd::Mesh mesh;
        mesh.hasBound = true;
        mesh.bound = {0.0f, 0.0f, 0.0f, 1.0f};
        return mesh;
    }

    static imd::RefPoint Point(const std::string& name, const Vec3& position = Vec3::Zero) {
        imd::RefPoint point;
        point.name = name;
        point.matrix[12] = position.x;
        point.matrix[13] = position.y;
        point.matrix[14] = position.z;
        return point;
    }

    std::unique_ptr<SceneRoot> scene;
};
