// One frame of the scene graph's work: the update start over the whole tree, then a cull of every node's
// world bound sphere against a camera frustum and the interpolated matrix of every node in view. The trees
// have 10 nodes under the root and 10 under each node below, the last level 9: 100 nodes (two levels), 1,010
// (three), 10,110 (four) and 101,110 (five). "per_node" is the time per node and frame; "recomputed" counts
// the nodes per frame whose world sphere or drawing matrix had to be built again.
//
// The reference, BM_FlatArrayReference, runs the same frustum test over the same nodes' world spheres kept in
// a flat array, reading the drawing matrix (from a second flat array) of every sphere in view.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchSizes.h"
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

// Levels below the root for the benchmark's argument: 3, 4 or 5.
void Build(Scene& scene, int levels) {
    std::vector<SceneNode*> level{scene.root.get()};
    for (int depth = 0; depth < levels; ++depth) {
        const int fanOut = depth == levels - 1 ? 9 : 10;
        std::vector<SceneNode*> next;
        for (SceneNode* parent : level) {
            for (int i = 0; i < fanOut; ++i) {
                SceneNode* node = new BoundNode(1.0f);
                const float angle = static_cast<float>(next.size()) * 0.37f;
                const float reach = 400.0f / static_cast<float>(1 << depth);
                const float height = 0.1f * static_cast<float>(i);
                node->SetPosition({reach * std::cos(angle), height, reach * std::sin(angle)});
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

// One frame: the update start, movedPerFrame leaves moved, then the cull; counts into the totals. Never
// inlined, so that a profile counts a frame's instructions by its calls.
[[gnu::noinline]] void Frame(Scene& scene, int movedPerFrame, Totals& totals) {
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
    Build(scene, static_cast<int>(state.range(0)));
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
BENCHMARK(BM_SceneGraphStill)->Apply(benchsizes::Sizes<2, 3, 4, 5>);

// One leaf in a hundred moves every frame, at least one.
void BM_SceneGraphSomeMoving(benchmark::State& state) {
    int64_t leaves = 9;
    for (int64_t level = 1; level < state.range(0); ++level) leaves *= 10;
    RunFrames(state, static_cast<int>(std::max<int64_t>(1, leaves / 100)));
}
BENCHMARK(BM_SceneGraphSomeMoving)->Apply(benchsizes::Sizes<2, 3, 4, 5>);

// The reference's frame, as Frame is for the tree.
[[gnu::noinline]] void FlatFrame(const ViewFrustum& frustum, const std::vector<Sphere>& spheres,
                                 const std::vector<Matrix4>& matrices, int64_t& visible, float& sink) {
    for (size_t i = 0; i < spheres.size(); ++i) {
        if (frustum.IsSphereOutside(spheres[i].centre, spheres[i].radius)) continue;
        ++visible;
        sink += matrices[i].m[12];
    }
}

void BM_FlatArrayReference(benchmark::State& state) {
    Scene scene;
    Build(scene, static_cast<int>(state.range(0)));
    std::vector<Sphere> spheres(scene.nodes.size());
    std::vector<Matrix4> matrices(scene.nodes.size());
    for (size_t i = 0; i < scene.nodes.size(); ++i) {
        scene.nodes[i]->GetWorldBoundingSphere(spheres[i]);
        matrices[i] = scene.nodes[i]->GetWorldMatrix();
    }
    scene.root.reset();  // only the arrays stay in memory
    int64_t visible = 0, frames = 0;
    float sink = 0.0f;
    for (auto _ : state) {
        FlatFrame(scene.frustum, spheres, matrices, visible, sink);
        ++frames;
    }
    benchmark::DoNotOptimize(sink);
    const double nodes = static_cast<double>(spheres.size());
    state.counters["nodes"] = nodes;
    state.counters["per_node"] = benchmark::Counter(
        nodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["visible"] = static_cast<double>(visible) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_FlatArrayReference)->Apply(benchsizes::Sizes<2, 3, 4, 5>);

}  // namespace
