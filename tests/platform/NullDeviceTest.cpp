/*
 * Drives the null graphics back end through the device interface and checks its results, its
 * stored state and the text of its command log. The fixture owns one NullSystem whose control
 * object is the shared channel: tests read the log there, plan failures, put the device into the
 * lost state and count live resources. A fixture test starts with a new device and a log emptied
 * after the creation, so log comparisons begin with the test's own calls. The last tests build
 * their own systems to check adapter answers, present parameters and the choice of back end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/d3d/Device.h"
#include "platform/d3d/NullDevice.h"
#include "platform/d3d/Resource.h"

using namespace platform::gfx;

namespace {

uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Writes a hash the way the log's draw lines do, as eight hex digits with leading zeros, so the
// text can be pasted behind "h=". The buffer has room for the eight digits and the terminator.
std::string HashText(const void* data, size_t bytes) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", CommandLog::Hash(data, bytes));
    return text;
}

class NullDeviceTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use device without
    // checking it first.
    void SetUp() override { ASSERT_EQ(Create(false), kOk); }

    // Replaces the fixture's device with a windowed one that has no window handle. The old device
    // is destroyed before the new one is made, and the log is cleared last, so whatever the
    // creation wrote there does not show up in a test's expected text. A test may call this again
    // for a device with a depth buffer.
    Result Create(bool autoDepth) {
        PresentParameters pp;
        pp.presentationInterval = PresentInterval::Immediate;
        pp.enableAutoDepthStencil = autoDepth;
        pp.autoDepthStencilFormat = Format::D16;
        device.reset();
        Result r =
            system.CreateDevice(0, DeviceType::Hal, nullptr, CreateFlags::MixedVertexProcessing, pp, device);
        Log().Clear();
        return r;
    }

    CommandLog& Log() { return system.Control().Log(); }
    NullControl& Control() { return system.Control(); }

    // The default format 0x142 is position, diffuse colour and one texture coordinate pair: 12 + 4
    // + 8 = 24 bytes. That is why the tests use a stride of 24 and buffer sizes such as 72 for
    // three vertices.
    std::unique_ptr<VertexBuffer> MakeVertexBuffer(uint32_t bytes, uint32_t usage, Pool pool,
                                                   uint32_t fvf = 0x142) {
        std::unique_ptr<VertexBuffer> vb;
        EXPECT_EQ(device->CreateVertexBuffer(bytes, usage, fvf, pool, vb), kOk);
        return vb;
    }

    // Declared before the device, so it is destroyed after it; the log and the counters behind
    // Control() are still there while the device goes away.
    NullSystem system;
    std::unique_ptr<Device> device;
};

// Code that caches device states relies on these starting values, and a reset brings them back, so
// a changed default here also changes what callers may leave unset.
TEST_F(NullDeviceTest, StartsWithTheDeviceModelDefaults) {
    struct {
        RenderState state;
        uint32_t value;
    } const renderStates[] = {
        {RenderState::ZEnable, ZBuffer::Off},
        {RenderState::ZWriteEnable, 1},
        {RenderState::ZFunc, Compare::LessEqual},
        {RenderState::CullMode, Cull::CounterClockwise},
        {RenderState::Lighting, 1},
        {RenderState::LocalViewer, 1},
        {RenderState::SpecularEnable, 0},
        {RenderState::NormalizeNormals, 0},
        {RenderState::TextureFactor, 0xFFFFFFFF},
        {RenderState::FogEnd, FloatBits(1.0f)},
        {RenderState::FogStart, FloatBits(0.0f)},
        {RenderState::FogTableMode, FogMode::None},
        {RenderState::SrcBlend, Blend::One},
        {RenderState::DestBlend, Blend::Zero},
        {RenderState::AlphaFunc, Compare::Always},
        {RenderState::AlphaRef, 0},
        {RenderState::AlphaBlendEnable, 0},
        {RenderState::ColorWriteEnable, 15},
        {RenderState::DiffuseMaterialSource, MaterialSource::Color1},
        {RenderState::AmbientMaterialSource, MaterialSource::Material},
        {RenderState::StencilMask, 0xFFFFFFFF},
        {RenderState::Ambient, 0},
    };
    for (const auto& c : renderStates) {
        // No row expects 12345, so a getter that reports success without writing its result fails
        // the comparison.
        uint32_t value = 12345;
        ASSERT_EQ(device->GetRenderState(c.state, value), kOk);
        EXPECT_EQ(value, c.value) << RenderStateName(c.state);
    }
    // Only stage 0 starts out active, modulating colour and taking alpha from its first argument.
    // The later stages are disabled, yet their arguments and samplers hold the same defaults as
    // stage 0, and each stage's coordinate index is its own number.
    for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        uint32_t colorOp, alphaOp, arg1, arg2, index, address, mag, mip;
        device->GetTextureStageState(stage, TextureStageState::ColorOp, colorOp);
        device->GetTextureStageState(stage, TextureStageState::AlphaOp, alphaOp);
        device->GetTextureStageState(stage, TextureStageState::ColorArg1, arg1);
        device->GetTextureStageState(stage, TextureStageState::ColorArg2, arg2);
        device->GetTextureStageState(stage, TextureStageState::TexCoordIndex, index);
        device->GetSamplerState(stage, SamplerState::AddressU, address);
        device->GetSamplerState(stage, SamplerState::MagFilter, mag);
        device->GetSamplerState(stage, SamplerState::MipFilter, mip);
        EXPECT_EQ(colorOp, stage == 0 ? TextureOp::Modulate : TextureOp::Disable);
        EXPECT_EQ(alphaOp, stage == 0 ? TextureOp::SelectArg1 : TextureOp::Disable);
        EXPECT_EQ(arg1, TextureArg::Texture);
        EXPECT_EQ(arg2, TextureArg::Current);
        EXPECT_EQ(index, stage);
        EXPECT_EQ(address, Address::Wrap);
        EXPECT_EQ(mag, Filter::Point);
        EXPECT_EQ(mip, Filter::None);
    }
    Matrix world;
    const Matrix identity = Matrix::Identity();
    device->GetTransform(TransformKind::World, world);
    EXPECT_EQ(std::memcmp(&world, &identity, sizeof world), 0);
    Viewport viewport;
    device->GetViewport(viewport);
    // The parameters name no size and there is no window to ask, so the back buffer falls back to
    // 800x600 and the viewport starts out covering it.
    EXPECT_EQ(viewport.width, 800u);
    EXPECT_EQ(viewport.height, 600u);
    EXPECT_EQ(device->GetDepthStencilSurface(), nullptr);

    // With a depth buffer of its own the device starts with the depth test on.
    ASSERT_EQ(Create(true), kOk);
    uint32_t z = 0;
    device->GetRenderState(RenderState::ZEnable, z);
    EXPECT_EQ(z, ZBuffer::On);
    EXPECT_NE(device->GetDepthStencilSurface(), nullptr);
}

TEST_F(NullDeviceTest, HasNoFrameToReadBack) {
    // The three outputs start with odd values, so the checks below show that a refused read leaves
    // the caller's vector and both sizes as they were.
    std::vector<uint32_t> pixels{7};
    uint32_t width = 3, height = 4;
    EXPECT_EQ(kNotAvailable, device->ReadBackBuffer(pixels, width, height));
    EXPECT_EQ((std::vector<uint32_t>{7}), pixels);
    EXPECT_EQ(3u, width);
    EXPECT_EQ(4u, height);
    // The log reached through the general System interface must be the same object as the
    // control's, not a copy, or callers that know only the interface would read something else.
    EXPECT_EQ(&Log(), &static_cast<System&>(system).GetCommandLog());
}

// The values in the log are printed by the kind of state: enumerations as numbers, colours and
// flags in hex, float states as decimals decoded from their bits. A change to that formatting
// breaks each log that is compared as text.
TEST_F(NullDeviceTest, RecordsEveryCallInTheCommandLog) {
    auto vb = MakeVertexBuffer(72, Usage::WriteOnly, Pool::Managed);
    float* vertices = nullptr;
    // Size 0 asks for the whole buffer; the log line shows the resolved 72 bytes.
    ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&vertices), 0), kOk);
    for (int i = 0; i < 18; ++i) vertices[i] = float(i);
    // The hash is taken while the buffer is still locked, because the pointer is good only until
    // Unlock. One triangle of three 24-byte vertices reads all 72 bytes, so the draw's own hash
    // must come out the same.
    const std::string hash = HashText(vertices, 72);
    ASSERT_EQ(vb->Unlock(), kOk);

    device->SetRenderState(RenderState::CullMode, Cull::None);
    device->SetRenderState(RenderState::CullMode,
                           Cull::None);  // logged again: the log shows calls, not changes
    device->SetRenderState(RenderState::FogStart, FloatBits(0.5f));
    device->SetRenderState(RenderState::TextureFactor, 0x80FF0000);
    device->SetSamplerState(1, SamplerState::MipMapLodBias, FloatBits(-1.4f));
    // The low part of the value picks coordinate set 1 and the high part the generator, which
    // together give the 0x30001 in the expected text.
    device->SetTextureStageState(0, TextureStageState::TexCoordIndex,
                                 1 | TexCoordGen::CameraSpaceReflectionVector);
    device->SetTexture(0, nullptr);
    device->SetFVF(Fvf::Xyz | Fvf::Diffuse | Fvf::Tex1);
    device->SetStreamSource(0, vb.get(), 0, 24);
    device->BeginScene();
    device->Clear(ClearFlags::Target, 0xff0f0f0f, 1.0f, 0);
    device->DrawPrimitive(PrimitiveType::TriangleList, 0, 1);
    device->EndScene();
    device->Present();

    const std::string expected =
        "CreateVertexBuffer vb1 72 fvf=0x142 Managed usage=WriteOnly\n"
        "Lock vb1 0 72 0\n"
        "Unlock vb1\n"
        "SetRenderState CullMode 1\n"
        "SetRenderState CullMode 1\n"
        "SetRenderState FogStart 0.5\n"
        "SetRenderState TextureFactor 0x80ff0000\n"
        "SetSamplerState 1 MipMapLodBias -1.4\n"
        "SetTextureStageState 0 TexCoordIndex 0x30001\n"
        "SetTexture 0 null\n"
        "SetFVF 0x142\n"
        "SetStreamSource 0 vb1 0 24\n"
        "BeginScene\n"
        "Clear Target 0xff0f0f0f 1 0\n"
        "DrawPrimitive TriangleList 0 1 h=" +
        hash +
        "\n"
        "EndScene\n"
        "Present\n";
    // The whole text is compared, so an extra, missing or reordered call fails just like a wrong
    // value.
    EXPECT_EQ(Log().Text(), expected);
}

// A buffer has at most one lock open. The refused second Lock leaves the first one in force: the
// next Unlock still succeeds, and the one after that finds nothing to release.
TEST_F(NullDeviceTest, BufferLocksKeepTheirData) {
    auto vb = MakeVertexBuffer(64, 0, Pool::Managed);
    uint8_t* data = nullptr;
    ASSERT_EQ(vb->Lock(16, 8, reinterpret_cast<void**>(&data), 0), kOk);
    std::memcpy(data, "ABCDEFGH", 8);
    EXPECT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&data), 0), kInvalidCall) << "one lock at a time";
    ASSERT_EQ(vb->Unlock(), kOk);
    EXPECT_EQ(vb->Unlock(), kInvalidCall);

    // Size 0 reaches to the end; the read-only lock sees what was written.
    ASSERT_EQ(vb->Lock(16, 0, reinterpret_cast<void**>(&data), LockFlags::ReadOnly), kOk);
    EXPECT_EQ(std::memcmp(data, "ABCDEFGH", 8), 0);
    ASSERT_EQ(vb->Unlock(), kOk);
    // The log holds the resolved size, 64 - 16 = 48, rather than the 0 that was passed.
    EXPECT_EQ(Log().Matching("Lock").back(), "Lock vb1 16 48 ReadOnly");

    // Three ways to leave a 64-byte buffer: starting at its very end, where size 0 would leave
    // nothing to lock; ending at 60 + 8 = 68; and asking for one byte more than there is.
    struct {
        uint32_t offset, size;
    } const outside[] = {{64, 0}, {60, 8}, {0, 65}};
    for (const auto& c : outside)
        EXPECT_EQ(vb->Lock(c.offset, c.size, reinterpret_cast<void**>(&data), 0), kInvalidCall) << c.offset;

    std::unique_ptr<IndexBuffer> ib;
    ASSERT_EQ(device->CreateIndexBuffer(12, Usage::WriteOnly, Format::Index16, Pool::Managed, ib), kOk);
    uint16_t* indices = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&indices), 0), kOk);
    // Six 16-bit indices fill the 12 bytes exactly; the last one is 5 * 3 = 15, which the
    // read-only lock below must find again.
    for (uint16_t i = 0; i < 6; ++i) indices[i] = uint16_t(i * 3);
    ASSERT_EQ(ib->Unlock(), kOk);
    ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&indices), LockFlags::ReadOnly), kOk);
    EXPECT_EQ(indices[5], 15);
    ib->Unlock();
}

// A new buffer is not cleared when its first lock promises to write it whole; every other first use sees
// zeros, also where the heap hands it the memory of a buffer just freed.
TEST_F(NullDeviceTest, NewBuffersReadAsZerosUnlessWrittenWholeFirst) {
    constexpr uint32_t kBytes = 72;
    const std::vector<uint8_t> zeros(kBytes, 0);
    // Fills a buffer of the same size with 0xAB and frees it on return, so that the heap is likely
    // to hand the same block to the next buffer. Without this, memory that nobody cleared could
    // happen to hold zeros and the checks would pass by luck.
    auto leaveOldBytes = [&] {
        auto old = MakeVertexBuffer(kBytes, 0, Pool::Managed);
        void* data = nullptr;
        ASSERT_EQ(old->Lock(0, 0, &data, LockFlags::WritesAll), kOk);
        std::memset(data, 0xAB, kBytes);
        old->Unlock();
    };
    // The promise to write everything may skip the clearing only when the lock is writable and
    // covers the whole buffer. The rows break one condition at a time: a read-only lock carrying
    // the promise, and a lock of 48 of the 72 bytes, where bytes 48 to 71 must still read as
    // zeros.
    struct Case {
        const char* name;
        uint32_t offset, size, flags;
    } const cases[] = {
        {"read", 0, 0, LockFlags::ReadOnly},
        {"read, promising a whole write", 0, 0, LockFlags::ReadOnly | LockFlags::WritesAll},
        {"plain write of a part", 24, 24, 0},
        {"whole write of a part", 0, 48, LockFlags::WritesAll},
    };
    for (const Case& c : cases) {
        leaveOldBytes();
        auto vb = MakeVertexBuffer(kBytes, 0, Pool::Managed);
        uint8_t* data = nullptr;
        ASSERT_EQ(vb->Lock(c.offset, c.size, reinterpret_cast<void**>(&data), c.flags), kOk) << c.name;
        if (!(c.flags & LockFlags::ReadOnly)) std::memset(data, 0x11, c.size);
        vb->Unlock();
        ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&data), LockFlags::ReadOnly), kOk);
        for (uint32_t i = 0; i < kBytes; ++i) {
            // Works out what each byte should hold. For the row with offset 24 and size 24, bytes
            // 24 to 47 must be 0x11 and the ones on both sides 0; for the read-only rows no byte
            // counts as written.
            const bool written = !(c.flags & LockFlags::ReadOnly) && i >= c.offset && i < c.offset + c.size;
            ASSERT_EQ(data[i], written ? 0x11 : 0) << c.name << ", byte " << i;
        }
        vb->Unlock();
    }

    // Drawn before it was ever locked.
    leaveOldBytes();
    auto vb = MakeVertexBuffer(kBytes, 0, Pool::Managed);
    device->SetFVF(0x142);
    device->SetStreamSource(0, vb.get(), 0, 24);
    device->BeginScene();
    // A draw is a first use as well: it hashes the 72 bytes it reads, so a buffer that was not
    // cleared would put the old 0xAB bytes into the log and make it differ from run to run.
    device->DrawPrimitive(PrimitiveType::TriangleList, 0, 1);
    EXPECT_EQ(Log().Matching("DrawPrimitive").back(),
              "DrawPrimitive TriangleList 0 1 h=" + HashText(zeros.data(), kBytes));

    // The promise kept: the writer's bytes and nothing else.
    auto whole = MakeVertexBuffer(kBytes, 0, Pool::Managed);
    uint8_t* data = nullptr;
    ASSERT_EQ(whole->Lock(0, 0, reinterpret_cast<void**>(&data), LockFlags::WritesAll), kOk);
    // The bytes count from 0 to 71 without repeating, so data that is shifted or partly cleared
    // shows up at the first wrong byte.
    for (uint32_t i = 0; i < kBytes; ++i) data[i] = uint8_t(i);
    whole->Unlock();
    // The name is asked for because several buffers were created earlier in this test, and a
    // literal number would depend on how many.
    EXPECT_EQ(Log().Matching("Lock").back(), "Lock " + CommandLog::Name(whole.get()) + " 0 72 WritesAll");
    ASSERT_EQ(whole->Lock(0, 0, reinterpret_cast<void**>(&data), LockFlags::ReadOnly), kOk);
    for (uint32_t i = 0; i < kBytes; ++i) ASSERT_EQ(data[i], uint8_t(i)) << i;
    whole->Unlock();
}

// Discard and NoOverwrite need a buffer created with Dynamic usage. Discard also excludes ReadOnly
// and NoOverwrite, since it gives up the old contents that those two depend on.
TEST_F(NullDeviceTest, LockFlagsFollowTheBufferUsage) {
    auto dynamicVb = MakeVertexBuffer(240, Usage::Dynamic | Usage::WriteOnly, Pool::Default);
    auto staticVb = MakeVertexBuffer(240, Usage::WriteOnly, Pool::Managed);
    struct {
        VertexBuffer* vb;
        uint32_t flags;
        Result expected;
    } const cases[] = {
        {dynamicVb.get(), LockFlags::Discard, kOk},
        {dynamicVb.get(), LockFlags::NoOverwrite, kOk},
        {dynamicVb.get(), LockFlags::ReadOnly | LockFlags::NoOverwrite, kOk},
        {dynamicVb.get(), LockFlags::Discard | LockFlags::ReadOnly, kInvalidCall},
        {dynamicVb.get(), LockFlags::Discard | LockFlags::NoOverwrite, kInvalidCall},
        {staticVb.get(), LockFlags::Discard, kInvalidCall},
        {staticVb.get(), LockFlags::NoOverwrite, kInvalidCall},
        {staticVb.get(), LockFlags::ReadOnly, kOk},
    };
    for (const auto& c : cases) {
        void* data = nullptr;
        EXPECT_EQ(c.vb->Lock(0, 24, &data, c.flags), c.expected) << CommandLog::LockFlagsText(c.flags);
        // Only a successful lock is released. Left open, it would make the next row on the same
        // buffer fail for the wrong reason, as a second lock is refused.
        if (Succeeded(c.expected)) c.vb->Unlock();
    }
}

// NoOverwrite is the caller's promise not to touch vertices a draw has already read. The null
// device still grants a lock that breaks it but adds "!drawn" to the log line, so a log comparison
// catches what a real card would show as flickering geometry.
TEST_F(NullDeviceTest, NoOverwriteLocksOverDrawnVerticesAreMarked) {
    auto vb = MakeVertexBuffer(24 * 6, Usage::Dynamic | Usage::WriteOnly, Pool::Default);
    void* data = nullptr;
    device->SetFVF(0x142);
    device->SetStreamSource(0, vb.get(), 0, 24);
    device->BeginScene();
    vb->Lock(0, 72, &data, LockFlags::Discard);
    vb->Unlock();
    device->DrawPrimitive(PrimitiveType::TriangleList, 0, 1);  // reads bytes 0..72
    vb->Lock(72, 72, &data, LockFlags::NoOverwrite);           // past them: fine
    vb->Unlock();
    // Bytes 48 to 96 overlap the drawn range 0 to 72 in the third vertex, 48 to 72, and that is
    // enough for the mark.
    vb->Lock(48, 48, &data, LockFlags::NoOverwrite);  // overwrites a drawn vertex
    vb->Unlock();
    vb->Lock(0, 72, &data, LockFlags::Discard);  // fresh memory: nothing drawn any more
    vb->Unlock();
    vb->Lock(0, 72, &data, LockFlags::NoOverwrite);
    vb->Unlock();
    const std::vector<std::string> expected = {"Lock vb1 0 72 Discard", "Lock vb1 72 72 NoOverwrite",
                                               "Lock vb1 48 48 NoOverwrite !drawn", "Lock vb1 0 72 Discard",
                                               "Lock vb1 0 72 NoOverwrite"};
    // The later Discard forgets the drawn range, so the last line covers the same bytes 0 to 72 as
    // the draw did and still carries no mark.
    EXPECT_EQ(Log().Matching("Lock "), expected);
}

TEST_F(NullDeviceTest, TextureLevelsLockWithTheirPitch) {
    std::unique_ptr<Texture> texture;
    // Zero levels asks for the full chain: 16x8, 8x4, 4x2, 2x1 and 1x1. The valid level numbers
    // are therefore 0 to 4.
    ASSERT_EQ(device->CreateTexture(16, 8, 0, 0, Format::R5G6B5, Pool::Managed, texture), kOk);
    ASSERT_EQ(texture->GetLevelCount(), 5u);  // 16x8 down to 1x1
    SurfaceDesc desc;
    ASSERT_EQ(texture->GetLevelDesc(4, desc), kOk);
    EXPECT_EQ(desc.width, 1u);
    EXPECT_EQ(desc.height, 1u);
    EXPECT_EQ(texture->GetLevelDesc(5, desc), kInvalidCall);

    LockedRect locked;
    ASSERT_EQ(texture->LockRect(4, locked, nullptr, 0), kOk);
    EXPECT_EQ(locked.pitch, 4) << "rows start on 4-byte boundaries even for a 2-byte row";
    static_cast<uint16_t*>(locked.bits)[0] = 0xF81F;
    ASSERT_EQ(texture->UnlockRect(4), kOk);

    // The edges are left 2, top 3, right 4 and bottom 5, with right and bottom outside the area.
    // The returned pointer already points at column 2 of row 3, so index 0 there is that pixel.
    const Rect rect{2, 3, 4, 5};
    ASSERT_EQ(texture->LockRect(0, locked, &rect, 0), kOk);
    static_cast<uint16_t*>(locked.bits)[0] = 0x1234;
    texture->UnlockRect(0);
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, LockFlags::ReadOnly), kOk);
    // Seen from the whole level, the same pixel lies three rows down, counted by the pitch in
    // bytes, and then two 16-bit pixels in. Rows have to be stepped by pitch, not by width,
    // because they may be padded.
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(static_cast<uint8_t*>(locked.bits) + 3 * locked.pitch)[2],
              0x1234);
    texture->UnlockRect(0);
    ASSERT_EQ(texture->LockRect(4, locked, nullptr, LockFlags::ReadOnly), kOk);
    // The smallest level still holds its own value after the write to level 0, so the levels do
    // not share memory.
    EXPECT_EQ(static_cast<uint16_t*>(locked.bits)[0], 0xF81F);
    texture->UnlockRect(4);

    const Rect outside{0, 0, 17, 8};
    EXPECT_EQ(texture->LockRect(0, locked, &outside, 0), kInvalidCall);
    EXPECT_EQ(texture->LockRect(0, locked, nullptr, LockFlags::Discard), kInvalidCall) << "not dynamic";

    std::unique_ptr<Texture> dxt, target;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, Format::DXT1, Pool::Managed, dxt), kOk);
    // DXT1 stores blocks of 4x4 pixels, so a locked area has to start and end on multiples of
    // four. A left edge of 2 would cut through a block; 4, 4, 8, 8 is exactly one block.
    const Rect unaligned{2, 0, 8, 4}, aligned{4, 4, 8, 8};
    EXPECT_EQ(dxt->LockRect(0, locked, &unaligned, 0), kInvalidCall);
    ASSERT_EQ(dxt->LockRect(0, locked, &aligned, 0), kOk);
    EXPECT_EQ(locked.pitch, 32);  // four blocks of 8 bytes per row of blocks
    dxt->UnlockRect(0);

    ASSERT_EQ(device->CreateTexture(64, 64, 1, Usage::RenderTarget, Format::X8R8G8B8, Pool::Default, target),
              kOk);
    EXPECT_EQ(target->LockRect(0, locked, nullptr, 0), kInvalidCall)
        << "default-pool textures are not lockable";
}

TEST_F(NullDeviceTest, TextureCreationFollowsTheProfile) {
    // Zero levels means the full chain, which a size such as 100x60 may not have, while the same
    // size with a single level is fine. A 256x256 chain has nine levels, 256 down to 1, so ten is
    // one too many. Render targets and dynamic textures are refused in the managed pool.
    struct {
        uint32_t width, height, levels, usage;
        Format format;
        Pool pool;
        Result expected;
    } const cases[] = {
        {256, 256, 1, 0, Format::A8R8G8B8, Pool::Managed, kOk},
        {256, 256, 1, 0, Format::R8G8B8, Pool::Managed, kInvalidCall},     // not offered by the card
        {256, 256, 1, 0, Format::X4R4G4B4, Pool::Managed, kInvalidCall},   // nor this one
        {100, 60, 1, 0, Format::A8R8G8B8, Pool::Managed, kOk},             // non-power-of-two with one level
        {100, 60, 0, 0, Format::A8R8G8B8, Pool::Managed, kInvalidCall},    // ... but not with mips
        {256, 256, 10, 0, Format::A8R8G8B8, Pool::Managed, kInvalidCall},  // more levels than the chain
        {8192, 8, 1, 0, Format::A8R8G8B8, Pool::Managed, kInvalidCall},    // beyond the maximum size
        {64, 64, 1, Usage::RenderTarget, Format::X8R8G8B8, Pool::Managed, kInvalidCall},
        {64, 64, 1, Usage::Dynamic, Format::X8R8G8B8, Pool::Managed, kInvalidCall},
        {64, 64, 1, Usage::Dynamic, Format::X8R8G8B8, Pool::Default, kOk},
        {0, 64, 1, 0, Format::X8R8G8B8, Pool::Managed, kInvalidCall},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Texture> texture;
        EXPECT_EQ(device->CreateTexture(c.width, c.height, c.levels, c.usage, c.format, c.pool, texture),
                  c.expected)
            << c.width << "x" << c.height << " " << FormatName(c.format);
        // The caller's pointer is filled exactly when the creation succeeds, so code may test
        // either the result or the pointer.
        EXPECT_EQ(texture != nullptr, Succeeded(c.expected));
    }
}

TEST_F(NullDeviceTest, InjectedFailuresReachTheCaller) {
    // The second vertex buffer fails, the others succeed.
    Control().FailCalls(NullCall::CreateVertexBuffer, kOutOfVideoMemory, 1, 1);
    // The plan above lets one call through and then fails one: a is created, b meets the fault and
    // stays null, and c is created again.
    std::unique_ptr<VertexBuffer> a, b, c;
    EXPECT_EQ(device->CreateVertexBuffer(48, 0, 0x42, Pool::Managed, a), kOk);
    EXPECT_EQ(device->CreateVertexBuffer(48, 0, 0x42, Pool::Managed, b), kOutOfVideoMemory);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(device->CreateVertexBuffer(48, 0, 0x42, Pool::Managed, c), kOk);
    // A refused creation is logged too. It has no object to name, so the line says vb0 and ends
    // with the result behind an arrow.
    EXPECT_EQ(Log().Matching("CreateVertexBuffer")[1],
              "CreateVertexBuffer vb0 48 fvf=0x42 Managed usage=0 -> OutOfVideoMemory");

    // Without counts a fault hits the next call of its kind, once. Faults for different kinds wait
    // side by side, so the order in which they are planned need not match the order of the calls
    // below.
    Control().FailCalls(NullCall::CreateTexture, kOutOfVideoMemory);
    Control().FailCalls(NullCall::CreateIndexBuffer, kOutOfMemory);
    Control().FailCalls(NullCall::Lock, kInvalidCall);
    std::unique_ptr<Texture> texture;
    std::unique_ptr<IndexBuffer> ib;
    void* data = nullptr;
    EXPECT_EQ(device->CreateTexture(64, 64, 1, 0, Format::A8R8G8B8, Pool::Managed, texture),
              kOutOfVideoMemory);
    EXPECT_EQ(device->CreateIndexBuffer(64, 0, Format::Index16, Pool::Managed, ib), kOutOfMemory);
    EXPECT_EQ(a->Lock(0, 0, &data, 0), kInvalidCall);
    EXPECT_EQ(a->Lock(0, 0, &data, 0), kOk) << "a fault fires only as often as asked";
    a->Unlock();

    // Device creation: the first attempt fails, the fall-back succeeds.
    Control().FailCalls(NullCall::CreateDevice, kNotAvailable);
    // Both attempts use the same parameters, as a caller does that falls back from mixed to
    // software vertex processing.
    PresentParameters pp;
    std::unique_ptr<Device> second;
    EXPECT_EQ(
        system.CreateDevice(0, DeviceType::Hal, nullptr, CreateFlags::MixedVertexProcessing, pp, second),
        kNotAvailable);
    EXPECT_EQ(
        system.CreateDevice(0, DeviceType::Hal, nullptr, CreateFlags::SoftwareVertexProcessing, pp, second),
        kOk);
    // The first line still shows 0x0 and Unknown because the fault strikes before the parameters
    // are completed; the second shows the size and format the device settled on.
    const auto created = Log().Matching("CreateDevice");
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0],
              "CreateDevice Hal Mixed 0x0 windowed Unknown ms=0/0 interval=Default -> NotAvailable");
    EXPECT_EQ(created[1], "CreateDevice Hal Software 800x600 windowed X8R8G8B8 ms=0/0 interval=Default");
}

// Follows the recovery a caller has to go through: wait until the device can be reset, release the
// default-pool resources, reset, then set the states again.
TEST_F(NullDeviceTest, LostDeviceIsResetOnceDefaultPoolResourcesAreGone) {
    auto dynamicVb = MakeVertexBuffer(240, Usage::Dynamic | Usage::WriteOnly, Pool::Default);
    auto managedVb = MakeVertexBuffer(240, 0, Pool::Managed);
    device->SetRenderState(RenderState::Lighting, 0);
    // The 1 is how many times TestCooperativeLevel still answers lost. The first poll below uses
    // it up and the second reports that a reset is now possible.
    Control().SetDeviceState(NullDeviceState::Lost, 1);

    PresentParameters pp;
    EXPECT_EQ(device->Present(), kDeviceLost);
    EXPECT_EQ(device->TestCooperativeLevel(), kDeviceLost);
    EXPECT_EQ(device->Reset(pp), kDeviceLost) << "no reset while the device is still lost";
    EXPECT_EQ(device->TestCooperativeLevel(), kDeviceNotReset);
    EXPECT_EQ(device->Reset(pp), kInvalidCall) << "a default-pool buffer is still alive";
    // Only the dynamic buffer counts; the managed one does not stand in the way of a reset.
    EXPECT_EQ(Control().LiveDefaultPoolResources(), 1);
    dynamicVb.reset();
    // A reset that fails leaves the device unusable: Present goes on reporting the loss. The next
    // Reset may follow directly, without another poll.
    Control().FailCalls(NullCall::Reset, kDeviceLost);
    EXPECT_EQ(device->Reset(pp), kDeviceLost);
    EXPECT_EQ(device->Present(), kDeviceLost);
    ASSERT_EQ(device->Reset(pp), kOk);
    EXPECT_EQ(device->TestCooperativeLevel(), kOk);
    EXPECT_EQ(device->Present(), kOk);

    uint32_t lighting = 0;
    // Lighting was switched off before the loss and reads 1 again, so whoever caches states must
    // drop the cache after a reset and set them anew.
    device->GetRenderState(RenderState::Lighting, lighting);
    EXPECT_EQ(lighting, 1u) << "a reset restores the default states";
    void* data = nullptr;
    EXPECT_EQ(managedVb->Lock(0, 0, &data, 0), kOk) << "managed resources survive the reset";
    managedVb->Unlock();

    // A present that fails with loss puts the device into the lost state.
    Control().FailCalls(NullCall::Present, kDeviceLost);
    EXPECT_EQ(device->Present(), kDeviceLost);
    EXPECT_EQ(Control().DeviceState(), NullDeviceState::Lost);
}

// The null device checks a draw against what is bound, so mistakes that a driver might let pass
// come back as errors. The buffer has four vertices, numbered 0 to 3, and each refused draw breaks
// a single rule.
TEST_F(NullDeviceTest, InvalidDrawsAndClearsAreRefused) {
    auto vb = MakeVertexBuffer(24 * 4, 0, Pool::Managed);
    std::unique_ptr<IndexBuffer> ib;
    ASSERT_EQ(device->CreateIndexBuffer(12, 0, Format::Index16, Pool::Managed, ib), kOk);
    uint16_t* indices = nullptr;
    ib->Lock(0, 0, reinterpret_cast<void**>(&indices), 0);
    // Two triangles that share an edge; the highest index is 3, the last vertex of the buffer,
    // which the range checks below depend on.
    const uint16_t pattern[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(indices, pattern, sizeof pattern);
    ib->Unlock();
    device->SetFVF(0x142);
    device->SetStreamSource(0, vb.get(), 0, 24);

    EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0, 1), kInvalidCall) << "outside a scene";
    device->BeginScene();
    EXPECT_EQ(device->BeginScene(), kInvalidCall);
    EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2), kInvalidCall)
        << "no indices";
    device->SetIndices(ib.get());
    EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2), kOk);
    // Three declared vertices starting at 0 allow the indices 0 to 2, but the second triangle uses
    // 3.
    EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 3, 0, 2), kInvalidCall)
        << "index 3 outside the declared range";
    // The base is added to each index, so index 3 becomes vertex 4, one past the end.
    EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 1, 0, 4, 0, 2), kInvalidCall)
        << "base vertex 1 reads past the buffer";
    // A list triangle starting at vertex 2 needs 2, 3 and 4. The strip on the next line fits,
    // because two triangles in a strip share an edge and need just four vertices.
    EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 2, 1), kInvalidCall);
    EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), kOk);
    void* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0, 1), kInvalidCall) << "buffer locked";
    vb->Unlock();
    device->SetStreamSource(0, vb.get(), 0, 16);
    // Format 0x142 takes 24 bytes per vertex, so with a stride of 16 each vertex would run into
    // the next one.
    EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0, 1), kInvalidCall)
        << "stride below the format";

    // Depth and stencil clears need a depth buffer that has them.
    EXPECT_EQ(device->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0, 1.0f, 0), kInvalidCall);
    std::unique_ptr<Surface> d16, d24s8;
    ASSERT_EQ(device->CreateDepthStencilSurface(800, 600, Format::D16, MultiSample::None, 0, true, d16), kOk);
    ASSERT_EQ(device->CreateDepthStencilSurface(800, 600, Format::D24S8, MultiSample::None, 0, true, d24s8),
              kOk);
    ASSERT_EQ(device->SetDepthStencilSurface(d16.get()), kOk);
    // Target, depth and stencil together need a format with stencil bits: the clear fails with D16
    // bound and succeeds with D24S8. Callers have to leave out the flags their buffer cannot
    // serve.
    const uint32_t all = ClearFlags::Target | ClearFlags::ZBuffer | ClearFlags::Stencil;
    EXPECT_EQ(device->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0, 1.0f, 0), kOk);
    EXPECT_EQ(device->Clear(all, 0, 1.0f, 0), kInvalidCall);
    ASSERT_EQ(device->SetDepthStencilSurface(d24s8.get()), kOk);
    EXPECT_EQ(device->Clear(all, 0, 1.0f, 0), kOk);
    // The scene opened near the top is still running here; Present has to wait for EndScene.
    EXPECT_EQ(device->Present(), kInvalidCall) << "present inside a scene";
    device->EndScene();
    EXPECT_EQ(device->EndScene(), kInvalidCall);

    std::unique_ptr<Surface> small;
    ASSERT_EQ(device->CreateDepthStencilSurface(640, 480, Format::D16, MultiSample::None, 0, true, small),
              kOk);
    EXPECT_EQ(device->SetDepthStencilSurface(small.get()), kInvalidCall) << "smaller than the back buffer";
    // One column wider than the 800x600 back buffer is refused; a viewport inside it is accepted.
    EXPECT_EQ(device->SetViewport({0, 0, 801, 600, 0, 1}), kInvalidCall);
    EXPECT_EQ(device->SetViewport({0, 0, 400, 300, 0, 1}), kOk);
}

TEST_F(NullDeviceTest, UserMemoryDrawsLeaveStreamAndIndicesUnbound) {
    auto vb = MakeVertexBuffer(24 * 4, 0, Pool::Managed);
    std::unique_ptr<IndexBuffer> ib;
    ASSERT_EQ(device->CreateIndexBuffer(12, 0, Format::Index16, Pool::Managed, ib), kOk);
    device->SetFVF(0x142);
    device->SetStreamSource(0, vb.get(), 0, 24);
    device->SetIndices(ib.get());
    device->BeginScene();
    ASSERT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2), kOk);

    const float vertices[4 * 6] = {};
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    // Drawing from user memory clears stream 0 and the index buffer, so both must be bound again
    // before the next buffered draw. The vertex format stays: the draw after the rebinding works
    // without setting it again.
    ASSERT_EQ(device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, indices, Format::Index16,
                                             vertices, 24),
              kOk);
    EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2), kInvalidCall)
        << "a cache that still believes the buffers are bound draws nothing";
    device->SetStreamSource(0, vb.get(), 0, 24);
    device->SetIndices(ib.get());
    EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2), kOk);
    // With only three vertices declared, index 3 falls outside the range, by the same rule as for
    // buffered draws.
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 3, 2, indices, Format::Index16,
                                             vertices, 24),
              kInvalidCall);
    const std::string up = Log().Matching("DrawIndexedPrimitiveUP")[0];
    // The draw's hash runs over the indices first and goes on into the vertices, the first result
    // seeding the second call. Swapping the two would give another number.
    uint32_t hash = CommandLog::Hash(indices, sizeof indices);
    hash = CommandLog::Hash(vertices, sizeof vertices, hash);
    char expected[128];
    std::snprintf(expected, sizeof expected, "DrawIndexedPrimitiveUP TriangleList 0 4 2 Index16 24 h=%08x",
                  hash);
    EXPECT_EQ(up, expected);
}

// The bindings are plain pointers, so a destroyed resource has to remove itself from the device;
// otherwise stage 3 would go on pointing at freed memory.
TEST_F(NullDeviceTest, DestroyedResourcesLeaveTheirBindings) {
    std::unique_ptr<Texture> texture;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, Format::A8R8G8B8, Pool::Managed, texture), kOk);
    auto vb = MakeVertexBuffer(96, 0, Pool::Managed);
    device->SetTexture(3, texture.get());
    device->SetStreamSource(0, vb.get(), 0, 24);
    EXPECT_EQ(device->GetTexture(3), texture.get());
    texture.reset();
    EXPECT_EQ(device->GetTexture(3), nullptr);
    EXPECT_EQ(Control().LiveResources(), 1);
    // A resource may outlive its device.
    device.reset();
    // The buffer was still bound when the device went, and its own release must not reach into
    // that device. The count and the log belong to the system, so both still take note of it.
    vb.reset();
    EXPECT_EQ(Control().LiveResources(), 0);
    const std::vector<std::string> released = {"Release tex1", "Release vb1"};
    EXPECT_EQ(Log().Matching("Release "), released);
}

TEST_F(NullDeviceTest, LightsAndMaterialReadBack) {
    Light light;
    // A light that was neither set nor enabled cannot be read. Enabling it first creates a default
    // one: white, directional and shining along positive z.
    EXPECT_EQ(device->GetLight(2, light), kInvalidCall);
    ASSERT_EQ(device->LightEnable(2, true), kOk);
    ASSERT_EQ(device->GetLight(2, light), kOk);
    EXPECT_EQ(light.type, LightType::Directional);
    EXPECT_EQ(light.diffuse.r, 1.0f);
    EXPECT_EQ(light.direction.z, 1.0f);

    Light sun;
    sun.type = LightType::Directional;
    sun.diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
    sun.direction = {0.0f, -1.0f, 0.0f};
    ASSERT_EQ(device->SetLight(0, sun), kOk);
    Light back;
    // Starts as true, so the check below proves that the getter wrote false. Setting a light does
    // not switch it on; that takes LightEnable.
    bool enabled = true;
    ASSERT_EQ(device->GetLight(0, back), kOk);
    ASSERT_EQ(device->GetLightEnable(0, enabled), kOk);
    EXPECT_EQ(std::memcmp(&back, &sun, sizeof sun), 0);
    EXPECT_FALSE(enabled);
    sun.direction = {};
    EXPECT_EQ(device->SetLight(1, sun), kInvalidCall) << "a directional light needs a direction";

    Material material;
    material.diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    material.power = 8.0f;
    device->SetMaterial(material);
    Material read;
    device->GetMaterial(read);
    EXPECT_EQ(std::memcmp(&read, &material, sizeof read), 0);
    // The colours that were not set appear as zeros in the line, so the log gives the whole
    // material and not just what changed.
    EXPECT_EQ(Log().Matching("SetMaterial")[0],
              "SetMaterial dif=(0.5,0.5,0.5,1) amb=(0,0,0,0) spe=(0,0,0,0) emi=(0,0,0,0) pow=8");
}

TEST(NullSystem, AnswersLikeACardOfItsTime) {
    NullSystem system;
    EXPECT_EQ(system.GetAdapterModeCount(0, Format::X8R8G8B8), 12u);
    EXPECT_EQ(system.GetAdapterModeCount(0, Format::X1R5G5B5), 0u);
    DisplayMode mode;
    // Mode numbers run from 0 to 11 for this format; number 12 is refused below, so a loop has to
    // stop at the count.
    ASSERT_EQ(system.EnumAdapterModes(0, Format::R5G6B5, 3, mode), kOk);
    EXPECT_EQ(mode.width, 800u);
    EXPECT_EQ(mode.refreshRate, 75u);
    EXPECT_EQ(system.EnumAdapterModes(0, Format::R5G6B5, 12, mode), kInvalidCall);

    const Format display = Format::X8R8G8B8;
    // An answer depends on the use as well as on the format: A8R8G8B8 is fine as a texture but not
    // as a depth buffer.
    struct {
        uint32_t usage;
        ResourceType type;
        Format format;
        Result expected;
    } const checks[] = {
        {0, ResourceType::Texture, Format::A8R8G8B8, kOk},
        {0, ResourceType::Texture, Format::DXT5, kOk},
        {0, ResourceType::Texture, Format::R8G8B8, kNotAvailable},
        {0, ResourceType::Texture, Format::X4R4G4B4, kNotAvailable},
        {Usage::DepthStencil, ResourceType::Surface, Format::D24S8, kOk},
        {Usage::DepthStencil, ResourceType::Surface, Format::A8R8G8B8, kNotAvailable},
    };
    for (const auto& c : checks)
        EXPECT_EQ(system.CheckDeviceFormat(0, DeviceType::Hal, display, c.usage, c.type, c.format),
                  c.expected)
            << FormatName(c.format);
    EXPECT_EQ(system.CheckDepthStencilMatch(0, DeviceType::Hal, display, display, Format::D16), kOk);

    uint32_t levels = 0;
    ASSERT_EQ(system.CheckDeviceMultiSampleType(0, DeviceType::Hal, display, true, MultiSample::NonMaskable,
                                                &levels),
              kOk);
    // Four levels means the quality values 0 to 3; the next test accepts 3 and refuses 4 when it
    // resets a device.
    EXPECT_EQ(levels, 4u);
    Caps caps;
    ASSERT_EQ(system.GetDeviceCaps(0, DeviceType::Reference, caps), kOk);
    EXPECT_EQ(caps.deviceType, DeviceType::Reference);
    EXPECT_EQ(caps.maxActiveLights, 8u);
    EXPECT_EQ(caps.maxAnisotropy, 16u);
    EXPECT_TRUE(caps.rasterCaps & RasterCaps::FogTable);
    // The comparison capabilities are a bit mask, so the function's number has to be turned into
    // its bit before the test.
    EXPECT_TRUE(caps.alphaCmpCaps & CapBit(Compare::GreaterEqual));
}

TEST(NullSystem, PresentParametersAreCheckedAndCompleted) {
    SystemConfig config;
    // Stands in for asking a real window for its size. It reports success only when there is a
    // handle, and it does not look at what the handle points to, so the address of an int is
    // enough below.
    config.clientSize = [](void* window, uint32_t& w, uint32_t& h) {
        w = 1024;
        h = 700;
        return window != nullptr;
    };
    NullSystem system(NullProfile::Default(), config);
    int window = 0;
    std::unique_ptr<Device> device;
    // The parameters are input and output: fields left open come back filled in, here with the
    // client size of the window, the desktop format and one back buffer.
    PresentParameters windowed;
    ASSERT_EQ(system.CreateDevice(0, DeviceType::Hal, &window, CreateFlags::HardwareVertexProcessing,
                                  windowed, device),
              kOk);
    EXPECT_EQ(windowed.backBufferWidth, 1024u);
    EXPECT_EQ(windowed.backBufferHeight, 700u);
    EXPECT_EQ(windowed.backBufferFormat, Format::X8R8G8B8);
    EXPECT_EQ(windowed.backBufferCount, 1u);

    // A full-screen size must be one of the adapter's modes, so 1000x768 fails, and X1R5G5B5 fails
    // because the adapter lists no mode for it.
    struct {
        uint32_t width, height;
        Format format;
        MultiSample type;
        uint32_t quality;
        Result expected;
    } const fullScreen[] = {
        {1024, 768, Format::R5G6B5, MultiSample::None, 0, kOk},
        {1024, 768, Format::X8R8G8B8, MultiSample::NonMaskable, 3, kOk},
        {1024, 768, Format::X8R8G8B8, MultiSample::NonMaskable, 4, kInvalidCall},
        {1000, 768, Format::X8R8G8B8, MultiSample::None, 0, kInvalidCall},
        {1024, 768, Format::X1R5G5B5, MultiSample::None, 0, kInvalidCall},
    };
    for (const auto& c : fullScreen) {
        PresentParameters pp;
        pp.windowed = false;
        pp.backBufferWidth = c.width;
        pp.backBufferHeight = c.height;
        pp.backBufferFormat = c.format;
        pp.multiSampleType = c.type;
        pp.multiSampleQuality = c.quality;
        EXPECT_EQ(device->Reset(pp), c.expected) << c.width << " " << FormatName(c.format);
        DisplayMode mode;
        // The display mode is compared only after a reset that succeeded, when it has to follow
        // the requested size and format.
        if (Succeeded(c.expected) && Succeeded(device->GetDisplayMode(mode))) {
            EXPECT_EQ(mode.width, c.width);
            EXPECT_EQ(mode.format, c.format);
        }
    }
    PresentParameters bad;
    bad.presentationInterval = 7;
    EXPECT_EQ(
        system.CreateDevice(0, DeviceType::Hal, &window, CreateFlags::HardwareVertexProcessing, bad, device),
        kInvalidCall);
    // These parameters already produced a device above, so the missing flag is the only thing left
    // to refuse.
    EXPECT_EQ(system.CreateDevice(0, DeviceType::Hal, &window, 0, windowed, device), kInvalidCall)
        << "a vertex-processing kind is required";
}

TEST(GraphicsBackend, ChosenFromTheEnvironment) {
    ::setenv("ORVANE_RENDER", "null", 1);
    // The variable is read again on each call, so a change takes effect at once. Without it the
    // choice falls on OpenGL, and the test leaves the variable unset for whatever runs after it.
    EXPECT_EQ(RenderBackendFromEnvironment(), RenderBackend::Null);
    ::setenv("ORVANE_RENDER", "gl", 1);
    EXPECT_EQ(RenderBackendFromEnvironment(), RenderBackend::Gl);
    ::unsetenv("ORVANE_RENDER");
    EXPECT_EQ(RenderBackendFromEnvironment(), RenderBackend::Gl);

    auto null = CreateSystem(RenderBackend::Null);
    ASSERT_NE(null, nullptr);
    EXPECT_NE(dynamic_cast<NullSystem*>(null.get()), nullptr);
    // Only the system object is created here and no device, so the check asks no more than that
    // the OpenGL choice yields a system.
    EXPECT_NE(CreateSystem(RenderBackend::Gl), nullptr);
}

}  // namespace
