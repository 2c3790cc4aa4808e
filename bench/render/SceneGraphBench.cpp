// One frame of the scene graph's work: the update start over the whole tree, then a cull of every node's
// world bound sphere against a camera frustum and the interpolated matrix of every node in view. The tree
// has four levels below the root (10, 100, 1000 and 9000 nodes). "per_node" is the time per node and frame;
// "recomputed" counts the nodes per frame whose world sphere or drawing matrix had to be built again.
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
                node->SetPosition(
                    {reach * std::cos(angle), 0.1f * static_cast<float>(i), reach * std::sin(angle)});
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
}

struct Totals {
    int64_t recomputed = 0, visible = 0;
    float sink = 0.0f;
    size_t next = 0;
};

// One frame: the update start, movedPerFrame leaves moved, then the cull; counts into the totals.
void Frame(Scene& scene, int movedPerFrame, Totals& totals) {
    scene.root->BeginUpdate();
    for (int i = 0; i < movedPerFrame; ++i) {
        scene.leaves[totals.next]->Translate({0.01f, 0.0f, 0.0f});
        totals.next = (totals.next + 1) % scene.leaves.size();
    }
    for (SceneNode* node : scene.nodes) {
        bool rebuilt = !(node->GetFlags() & SceneNode::kWorldBoundValid);
        Sphere sphere;
        node->GetWorldBoundingSphere(sphere);
        if (!scene.frustum.IsSphereOutside(sphere.centre, sphere.radius)) {
            ++totals.visible;
            rebuilt = rebuilt || !(node->GetFlags() & SceneNode::kInterpolatedValid);
            totals.sink += node->GetInterpolatedWorldMatrix(0.5f).m[12];
        }
        if (rebuilt) ++totals.recomputed;
    }
}

void RunFrames(benchmark::State& state, int movedPerFrame) {
    Scene scene;
    Build(scene);
    Totals warmUp;
    Frame(scene, movedPerFrame, warmUp);  // builds every cache once
    Totals totals;
    int64_t frames = 0;
    for (auto _ : state) {
        Frame(scene, movedPerFrame, totals);
        ++frames;
    }
    benchmark::DoNotOptimize(totals.sink);
    const double nodes = static_cast<double>(scene.nodes.size());
    state.counters["nodes"] = nodes;
    // Seconds per node and frame (printed with an SI prefix: "30n" is 30 ns).
    state.counters["per_node"] = benchmark::Counter(
        nodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    const double n = frames ? static_cast<double>(frames) : 1.0;
    state.counters["recomputed"] = static_cast<double>(totals.recomputed) / n;
    state.counters["visible"] = static_cast<double>(totals.visible) / n;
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
