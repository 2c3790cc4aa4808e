// One frame of the scene graph's work: the update start over the whole tree, then a cull of every node's
// world bound sphere against a camera frustum and the interpolated matrix of every node in view. The tree
// has four levels below the root (10, 100, 1000 and 9000 nodes). "ns_per_node" is the cost per node and
// frame; "recomputed" counts the nodes per frame whose world matrix had to be built again.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/Matrix4.h"
#include "core/Sphere.h"
#include "render/SceneNode.h"
#include "render/ViewFrustum.h"

namespace {

class BoundNode : public SceneNode {
public:
    explicit BoundNode(float radius) { SetBoundSphere(radius, Vec3::Zero); }
};

struct Scene {
    std::unique_ptr<SceneNode> root = std::make_unique<SceneNode>();
    std::vector<SceneNode*> nodes;   // every node below the root
    std::vector<SceneNode*> leaves;  // the last level
    ViewFrustum frustum;
};

void Build(Scene& scene) {
    const int fanOut[4] = {10, 10, 10, 9};
    std::vector<SceneNode*> level{scene.root.get()};
    for (int depth = 0; depth < 4; ++depth) {
        std::vector<SceneNode*> next;
        for (SceneNode* parent : level) {
            for (int i = 0; i < fanOut[depth]; ++i) {
                SceneNode* node = new BoundNode(1.0f);
                const float angle = static_cast<float>(next.size()) * 0.37f;
                const float reach = 400.0f / static_cast<float>(1 << depth);
                node->SetPosition({reach * std::cos(angle), 0.1f * static_cast<float>(i), reach * std::sin(angle)});
                node->SetRotation(Quaternion::FromAxisAngle(Vec3::AxisY, angle));
                node->AttachTo(parent, Transform::InheritFull);
                next.push_back(node);
                scene.nodes.push_back(node);
            }
        }
        level.swap(next);
    }
    scene.leaves = level;

    Matrix4 p;
    for (float& e : p.m) e = 0.0f;
    const float a = 0.75f, v = a * 60.0f * 0.017453292f;
    p.At(1, 1) = 1.0f / std::tan(v * 0.5f);
    p.At(0, 0) = a * p.At(1, 1);
    p.At(2, 2) = 1000.0f / (1000.0f - 0.1f);
    p.At(2, 3) = 1.0f;
    p.At(3, 2) = -0.1f * 1000.0f / (1000.0f - 0.1f);
    ViewFrustum::FromMatrix(p, scene.frustum);
    Transform camera;
    camera.position = {0.0f, 50.0f, -600.0f};
    ViewFrustum::Transform(scene.frustum, camera);
    scene.root->BeginUpdate();
}

void RunFrames(benchmark::State& state, int movedPerFrame) {
    Scene scene;
    Build(scene);
    int64_t recomputed = 0, frames = 0, visible = 0;
    size_t next = 0;
    float sink = 0.0f;
    for (auto _ : state) {
        scene.root->BeginUpdate();
        for (int i = 0; i < movedPerFrame; ++i) {
            SceneNode* leaf = scene.leaves[next];
            next = (next + 1) % scene.leaves.size();
            leaf->Translate({0.01f, 0.0f, 0.0f});
        }
        for (SceneNode* node : scene.nodes) {
            if (!(node->GetFlags() & SceneNode::kWorldMatrixValid)) ++recomputed;
            Sphere sphere;
            node->GetWorldBoundingSphere(sphere);
            if (scene.frustum.IsSphereOutside(sphere.centre, sphere.radius)) continue;
            ++visible;
            sink += node->GetInterpolatedWorldMatrix(0.5f).m[12];
        }
        ++frames;
    }
    benchmark::DoNotOptimize(sink);
    const double nodes = static_cast<double>(scene.nodes.size());
    state.counters["nodes"] = nodes;
    state.counters["ns_per_node"] =
        benchmark::Counter(nodes * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["recomputed"] = frames ? static_cast<double>(recomputed) / static_cast<double>(frames) : 0.0;
    state.counters["visible"] = frames ? static_cast<double>(visible) / static_cast<double>(frames) : 0.0;
}

void BM_SceneGraphStill(benchmark::State& state) {
    RunFrames(state, 0);
}
BENCHMARK(BM_SceneGraphStill);

// One leaf in a hundred moves every frame.
void BM_SceneGraphSomeMoving(benchmark::State& state) {
    RunFrames(state, 90);
}
BENCHMARK(BM_SceneGraphSomeMoving);

}  // namespace
