// 1,000 lit, textured meshes of 500 triangles each, one draw per mesh, drawn for 100 frames: by the GL back
// end under X (a private Xvfb with Mesa's software rasteriser when DISPLAY is unset), and the same calls on
// the null back end, which is the share of the frame that checking and recording the calls costs. Counters:
// fps; for GL the time inside the device calls (our code and the driver's vertex work) against the time in
// Present (where the driver rasterises), and the GL state changes per frame. And the interface's kind of
// frame on GL: small batches of screen-space quads from a dynamic buffer, a texture change before each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSizes.h"
#include "platform/d3d/Device.h"
#include "platform/d3d/NullDevice.h"
#include "platform/d3d/Resource.h"
#include "platform/d3d/gl/GlDevice.h"
#include "platform/d3d/gl/GlSystem.h"
#include "platform/window/Window.h"
#include "tests/support/XDisplay.h"

using namespace platform::gfx;

namespace {

// Measures what drawing costs on the device interface, with two workloads and two back ends.
// Scene::Build creates the meshes, texture and depth surface and sets the states that stay on the
// device; Scene::Draw then issues one frame's calls, the same for BM_GlMeshes and BM_NullMeshes.
// BM_GlScreenQuads has its own data and streams new vertices every frame. The GL runs get window,
// system and device from OpenGlDevice, draw one untimed frame, then time the calls and Present
// separately.
constexpr int kMeshes = 1000;
constexpr int kColumns = 25, kRows = 10;  // quads per mesh: 250, so 500 triangles
// Shared by the back buffer, the window's inner area, the depth surface and the projection's
// aspect, which have to agree.
constexpr uint32_t kWidth = 800, kHeight = 600;

// The fields follow the order that kFvf declares: position, normal, one pair of texture
// coordinates. Eight floats make a stride of 32 bytes; a change here needs the matching change in
// kFvf.
struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};
constexpr uint32_t kFvf = Fvf::Xyz | Fvf::Normal | Fvf::Tex1;

// Each mesh owns its own copy of identical vertices and indices, so each draw has to switch
// buffers as it would with different models.
struct Mesh {
    std::unique_ptr<VertexBuffer> vertices;
    std::unique_ptr<IndexBuffer> indices;
    Matrix world;
};

// A small curved sheet per mesh, spread over a block in front of the camera.
struct Scene {
    std::vector<Mesh> meshes;
    std::unique_ptr<Texture> texture;
    // The device is only given a pointer to this surface; the scene keeps ownership.
    std::unique_ptr<Surface> depth;
    // One pair of counts serves all meshes, since they are copies of the same grid.
    uint32_t vertexCount = 0, primitiveCount = 0;

    // Meant to run once per scene, as the meshes are appended. It stops with false at the first
    // failed call, possibly half built, and the callers then skip the benchmark without drawing.
    bool Build(Device& device) {
        std::vector<Vertex> grid;
        for (int r = 0; r <= kRows; ++r)
            for (int c = 0; c <= kColumns; ++c) {
                // The angle runs from 0 to 3 radians, a little short of a half circle, on a radius
                // of 0.5; the height runs from -0.5 to 0.5. The cosine and sine without the radius
                // are already a unit normal, pointing away from the axis.
                const float a = float(c) / kColumns * 3.0f, y = float(r) / kRows - 0.5f;
                grid.push_back({std::cos(a) * 0.5f, y, std::sin(a) * 0.5f, std::cos(a), 0, std::sin(a),
                                float(c) / kColumns, float(r) / kRows});
            }
        std::vector<uint16_t> indices;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                // A row has kColumns + 1 = 26 vertices, one more than its quads. For r = 1 and c =
                // 2, i is 28 and below is 54, giving the triangles 28, 29, 54 and 29, 55, 54. The
                // highest index is 285, well within 16 bits.
                const uint16_t i = uint16_t(r * (kColumns + 1) + c), below = uint16_t(i + kColumns + 1);
                for (uint16_t index :
                     {i, uint16_t(i + 1), below, uint16_t(i + 1), uint16_t(below + 1), below})
                    indices.push_back(index);
            }
        vertexCount = uint32_t(grid.size());
        primitiveCount = uint32_t(indices.size() / 3);
        for (int m = 0; m < kMeshes; ++m) {
            Mesh mesh;
            const uint32_t vbBytes = uint32_t(grid.size() * sizeof(Vertex));
            const uint32_t ibBytes = uint32_t(indices.size() * sizeof(uint16_t));
            void* data = nullptr;
            // The || matters: Lock is reached only when the buffer was created, so a failed
            // creation never leads to a call through an empty pointer.
            if (Failed(device.CreateVertexBuffer(vbBytes, Usage::WriteOnly, kFvf, Pool::Managed,
                                                 mesh.vertices)) ||
                Failed(mesh.vertices->Lock(0, 0, &data, 0)))
                return false;
            std::memcpy(data, grid.data(), vbBytes);
            mesh.vertices->Unlock();
            if (Failed(device.CreateIndexBuffer(ibBytes, Usage::WriteOnly, Format::Index16, Pool::Managed,
                                                mesh.indices)) ||
                Failed(mesh.indices->Lock(0, 0, &data, 0)))
                return false;
            std::memcpy(data, indices.data(), ibBytes);
            mesh.indices->Unlock();
            mesh.world = Matrix::Identity();
            // The translation sits in the last row, and the meshes fill a 10 x 10 x 10 block
            // centred on the view axis. Mesh 347 is column 7, row 4, layer 3: x = 11.2 - 7.2 = 4,
            // y = 4.8 - 5.4 = -0.6, z = 12 + 6 = 18.
            mesh.world.m[3][0] = float(m % 10) * 1.6f - 7.2f;
            mesh.world.m[3][1] = float((m / 10) % 10) * 1.2f - 5.4f;
            mesh.world.m[3][2] = 12.0f + float(m / 100) * 2.0f;
            meshes.push_back(std::move(mesh));
        }
        // A level count of 0 asks, as in Direct3D, for the full mip chain, so the loop below goes
        // by the count the texture reports.
        if (Failed(device.CreateTexture(64, 64, 0, 0, Format::A8R8G8B8, Pool::Managed, texture)))
            return false;
        for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
            LockedRect lr;
            if (Failed(texture->LockRect(level, lr, nullptr, 0))) return false;
            SurfaceDesc desc;
            texture->GetLevelDesc(level, desc);
            // Each level gets its own checkerboard of 8-pixel squares instead of a reduced copy;
            // levels of 8 pixels and below come out in the darker colour alone. The pitch is in
            // bytes, hence the division by 4 to step in pixels.
            for (uint32_t y = 0; y < desc.height; ++y)
                for (uint32_t x = 0; x < desc.width; ++x)
                    static_cast<uint32_t*>(lr.bits)[y * uint32_t(lr.pitch) / 4 + x] =
                        ((x ^ y) & 8) ? 0xFFC0C0C0u : 0xFF406080u;
            texture->UnlockRect(level);
        }
        if (Failed(device.CreateDepthStencilSurface(kWidth, kHeight, Format::D24X8, MultiSample::None, 0,
                                                    true, depth)))
            return false;
        device.SetDepthStencilSurface(depth.get());

        // A left-handed perspective with w = z. The vertical field of view is 0.75 * 1.2 = 0.9
        // radians, so m[1][1] is 1 / tan(0.45), about 2.07, and m[0][0] about 1.55. Depth 1 maps
        // to 0 and depth 1000 to 1, which keeps the whole block, from about z = 12 to 30, between
        // the planes.
        Matrix projection{};
        const float aspect = float(kHeight) / float(kWidth), h = 1.2f, v = aspect * h;
        projection.m[1][1] = 1.0f / std::tan(v / 2.0f);
        projection.m[0][0] = aspect * projection.m[1][1];
        projection.m[2][2] = 1000.0f / 999.0f;
        projection.m[2][3] = 1.0f;
        projection.m[3][2] = -1000.0f / 999.0f;
        device.SetTransform(TransformKind::Projection, projection);
        device.SetTransform(TransformKind::View, Matrix::Identity());
        Material material;
        material.diffuse = material.ambient = {1, 1, 1, 1};
        device.SetMaterial(material);
        Light sun;
        sun.diffuse = {1, 1, 1, 1};
        sun.direction = {0.5f, -0.3f, 0.8f};
        device.SetLight(0, sun);
        device.LightEnable(0, true);
        // Draw sets none of these states again; it relies on the device keeping them from frame to
        // frame.
        device.SetRenderState(RenderState::ZEnable, ZBuffer::On);
        device.SetRenderState(RenderState::Ambient, 0xFF303030u);
        // The sheets are open and curved, so both faces can be in view; without culling the
        // winding of the triangles does not matter.
        device.SetRenderState(RenderState::CullMode, Cull::None);
        for (SamplerState s : {SamplerState::MinFilter, SamplerState::MagFilter, SamplerState::MipFilter})
            device.SetSamplerState(0, s, Filter::Linear);
        return true;
    }

    // Everything of one frame before Present.
    void Draw(Device& device) const {
        device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0);
        device.BeginScene();
        device.SetTexture(0, texture.get());
        device.SetFVF(kFvf);
        // Four device calls per mesh, 4,000 a frame; texture and vertex format are the same for
        // all and stay outside the loop.
        for (const Mesh& mesh : meshes) {
            device.SetTransform(TransformKind::World, mesh.world);
            device.SetStreamSource(0, mesh.vertices.get(), 0, sizeof(Vertex));
            device.SetIndices(mesh.indices.get());
            device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, vertexCount, 0, primitiveCount);
        }
        device.EndScene();
    }
};

// Without immediate presentation the display's refresh rate would cap the frames and the fps
// counter would report that instead.
PresentParameters Immediate() {
    PresentParameters pp;
    pp.backBufferFormat = Format::X8R8G8B8;
    pp.backBufferWidth = kWidth;
    pp.backBufferHeight = kHeight;
    pp.presentationInterval = PresentInterval::Immediate;  // frames as fast as they come
    return pp;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// An 800 x 600 window with a GL device on it; false, with the benchmark skipped, where none can be had.
bool OpenGlDevice(benchmark::State& state, std::unique_ptr<platform::Window>& window,
                  std::unique_ptr<GlSystem>& system, std::unique_ptr<Device>& device) {
    std::string why;
    if (!testsupport::EnsureXDisplay(why)) {
        state.SkipWithError(("no X server: " + why).c_str());
        return false;
    }
    // Has to be set before the window is made; the 1 replaces any value already in the
    // environment.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    window = platform::NewSdlWindow();
    platform::WindowCreateParams wp;
    // The frame and caption are added on top, so that the area inside them is 800 x 600, the size
    // of the back buffer.
    wp.width = int32_t(kWidth) + 2 * window->GetSystemMetric(platform::SystemMetric::DialogFrameX);
    wp.height = int32_t(kHeight) + 2 * window->GetSystemMetric(platform::SystemMetric::DialogFrameY) +
                window->GetSystemMetric(platform::SystemMetric::CaptionHeight);
    wp.openGL = true;
    system = GlSystem::Create();
    PresentParameters pp = Immediate();
    // Evaluated left to right: the window must exist before its native handle is asked for, and
    // the system must be non-null before it is used.
    if (!window->Create(wp) || !system ||
        Failed(system->CreateDevice(0, DeviceType::Hal, window->NativeHandle(),
                                    CreateFlags::MixedVertexProcessing, pp, device))) {
        state.SkipWithError("no GL device");
        return false;
    }
    window->Show(true);
    return true;
}

void BM_GlMeshes(benchmark::State& state) {
    // The order of declaration sets the order of destruction: the scene's resources go first, then
    // the device, the system and last the window.
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<GlSystem> system;
    std::unique_ptr<Device> device;
    if (!OpenGlDevice(state, window, system, device)) return;
    Scene scene;
    if (!scene.Build(*device)) {
        state.SkipWithError("scene not built");
        return;
    }
    scene.Draw(*device);  // first uploads
    device->Present();
    // A copy taken after the warm-up frame. Subtracting it from the final counts leaves only the
    // timed frames, so the first uploads do not show in the averages.
    const GlStats start = static_cast<GlDevice&>(*device).Stats();
    std::chrono::steady_clock::duration calls{}, present{};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        scene.Draw(*device);
        const auto t1 = std::chrono::steady_clock::now();
        device->Present();
        const auto t2 = std::chrono::steady_clock::now();
        calls += t1 - t0;
        present += t2 - t1;
    }
    const GlStats& end = static_cast<GlDevice&>(*device).Stats();
    const double frames = double(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["calls_ms"] = Seconds(calls) * 1000.0 / frames;
    state.counters["present_ms"] = Seconds(present) * 1000.0 / frames;
    state.counters["gl_states"] = double(end.stateCalls - start.stateCalls) / frames;
    state.counters["gl_draws"] = double(end.drawCalls - start.drawCalls) / frames;
    // The scene's data never changes after Build, so a value above zero means that buffers or
    // textures are being sent again.
    state.counters["uploads"] =
        double(end.bufferUploads - start.bufferUploads + end.textureUploads - start.textureUploads) / frames;
}
// Wall-clock time, because the X server is a separate process whose work this process's CPU time
// would not include. The fps rate is computed from the same clock.
BENCHMARK(BM_GlMeshes)->Apply(benchsizes::Repeats<100>)->Unit(benchmark::kMillisecond)->UseRealTime();

// The interface's draws: 60 batches a frame of two screen-space quads each, written into a dynamic vertex
// buffer used as a ring (discarded when it wraps) and drawn through one index buffer of quads, each batch
// with the next of four textures.
void BM_GlScreenQuads(benchmark::State& state) {
    // Positions are already in pixels, so no matrix applies to them. The fields must keep the
    // order of kScreenFvf, 28 bytes in all.
    struct ScreenVertex {
        float x, y, z, rhw;
        uint32_t color;
        float u, v;
    };
    constexpr uint32_t kScreenFvf = Fvf::XyzRhw | Fvf::Diffuse | Fvf::Tex1;
    // A batch takes 8 vertices and a frame 480, so the ring holds 250 batches and wraps in the
    // fifth frame.
    constexpr int kBatches = 60, kQuads = 2, kRing = 2000;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<GlSystem> system;
    std::unique_ptr<Device> device;
    if (!OpenGlDevice(state, window, system, device)) return;
    std::unique_ptr<VertexBuffer> ring;
    std::unique_ptr<IndexBuffer> quads;
    std::unique_ptr<Texture> textures[4];
    bool made =
        Succeeded(device->CreateVertexBuffer(kRing * sizeof(ScreenVertex), Usage::Dynamic | Usage::WriteOnly,
                                             kScreenFvf, Pool::Default, ring)) &&
        Succeeded(device->CreateIndexBuffer(kQuads * 6 * sizeof(uint16_t), Usage::WriteOnly, Format::Index16,
                                            Pool::Managed, quads));
    void* data = nullptr;
    if (made && Succeeded(quads->Lock(0, 0, &data, 0))) {
        for (int q = 0; q < kQuads; ++q) {
            // Quad 1 gets the indices 4, 5, 6 and 5, 7, 6. They are relative to the batch, so
            // these two quads serve every position in the ring through the draw's base vertex.
            const uint16_t first = uint16_t(4 * q);
            const uint16_t corners[6] = {first,
                                         uint16_t(first + 1),
                                         uint16_t(first + 2),
                                         uint16_t(first + 1),
                                         uint16_t(first + 3),
                                         uint16_t(first + 2)};
            std::memcpy(static_cast<uint16_t*>(data) + 6 * q, corners, sizeof corners);
        }
        quads->Unlock();
    }
    for (int t = 0; made && t < 4; ++t) {
        made = Succeeded(device->CreateTexture(64, 64, 1, 0, Format::A8R8G8B8, Pool::Managed, textures[t]));
        LockedRect lr;
        if (made && Succeeded(textures[t]->LockRect(0, lr, nullptr, 0))) {
            // Light squares are partly transparent, so blending has something to do. The others
            // gain 0x10 of red per texture: 0xFF406080 for the first, 0xFF706080 for the fourth.
            for (uint32_t y = 0; y < 64; ++y)
                for (uint32_t x = 0; x < 64; ++x)
                    static_cast<uint32_t*>(lr.bits)[y * uint32_t(lr.pitch) / 4 + x] =
                        ((x ^ y) & 8) ? 0xC0C0C0C0u : 0xFF406080u + uint32_t(t) * 0x100000u;
            textures[t]->UnlockRect(0);
        }
    }
    if (!made) {
        state.SkipWithError("no buffers");
        return;
    }
    // The quads overlay by drawing order alone, and this benchmark makes no depth surface.
    device->SetRenderState(RenderState::ZEnable, ZBuffer::Off);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    // Lives outside the frame, so each frame goes on in the ring where the last one stopped.
    uint32_t written = 0;
    auto frame = [&] {
        device->Clear(ClearFlags::Target, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        device->SetFVF(kScreenFvf);
        device->SetStreamSource(0, ring.get(), 0, sizeof(ScreenVertex));
        device->SetIndices(quads.get());
        for (int b = 0; b < kBatches; ++b) {
            const uint32_t count = 4 * kQuads;
            // A batch that ends exactly at the end still fits: 1992 + 8 is not above 2000. The
            // next one, at 2000, starts again from 0.
            const bool wrap = written + count > kRing;
            if (wrap) written = 0;
            ScreenVertex* v = nullptr;
            // NoOverwrite promises that vertices of earlier draws are left alone, so the device
            // need not wait for them. After a wrap that would be untrue, so Discard gives up the
            // old contents instead.
            if (Failed(ring->Lock(written * sizeof(ScreenVertex), count * sizeof(ScreenVertex),
                                  reinterpret_cast<void**>(&v),
                                  wrap ? LockFlags::Discard : LockFlags::NoOverwrite)))
                return;
            for (int q = 0; q < kQuads; ++q) {
                // Batches stand ten to a row. Batch 23, quad 1 starts at left = 3 * 80 + 40 = 280
                // and top = 2 * 90 = 180. The furthest corner, 796 by 530, is still inside the
                // window.
                const float left = float((b % 10) * 80 + q * 40), top = float((b / 10) * 90);
                const float corners[4][2] = {
                    {left, top}, {left + 36, top}, {left, top + 80}, {left + 36, top + 80}};
                // Bit 0 of c means right and bit 1 means bottom, both in the corner table and in
                // the texture coordinates; the index pattern counts on this order.
                for (int c = 0; c < 4; ++c)
                    v[4 * q + c] = {corners[c][0], corners[c][1], 0.5f,         1.0f,
                                    0xFFFFFFFFu,   float(c & 1),  float(c >> 1)};
            }
            ring->Unlock();
            // Batch 59 uses texture 3 and the next frame starts with 0, so the texture changes
            // across frames as well.
            device->SetTexture(0, textures[b % 4].get());
            device->DrawIndexedPrimitive(PrimitiveType::TriangleList, int32_t(written), 0, count, 0,
                                         2 * kQuads);
            // Advanced only after the draw, which uses the old value as its base vertex.
            written += count;
        }
        device->EndScene();
    };
    frame();  // first uploads
    device->Present();
    std::chrono::steady_clock::duration calls{}, present{};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        const auto t1 = std::chrono::steady_clock::now();
        device->Present();
        const auto t2 = std::chrono::steady_clock::now();
        calls += t1 - t0;
        present += t2 - t1;
    }
    const double frames = double(state.iterations());
    state.counters["calls_ms"] = Seconds(calls) * 1000.0 / frames;
    state.counters["present_ms"] = Seconds(present) * 1000.0 / frames;
}
BENCHMARK(BM_GlScreenQuads)->Apply(benchsizes::Repeats<100>)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NullMeshes(benchmark::State& state) {
    NullSystem system;
    system.Control().Log().SetEnabled(false);  // as the GL back end runs it
    std::unique_ptr<Device> device;
    PresentParameters pp = Immediate();
    Scene scene;
    // The null back end needs no window, so the handle is null and this run works without an X
    // server.
    if (Failed(system.CreateDevice(0, DeviceType::Hal, nullptr, CreateFlags::MixedVertexProcessing, pp,
                                   device)) ||
        !scene.Build(*device)) {
        state.SkipWithError("no null device");
        return;
    }
    // The same Draw and Present as in BM_GlMeshes, so the frame times of the two can be compared
    // directly.
    for (auto _ : state) {
        scene.Draw(*device);
        device->Present();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NullMeshes)->Apply(benchsizes::Repeats<100>)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
