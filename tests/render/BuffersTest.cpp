/*
 * Runs vertex, dynamic vertex and index buffers against a null device and judges them by the
 * commands it logs. A dynamic buffer writes added vertices at once but holds back their draw until
 * the primitive kind changes, the space runs out, an indexed draw comes or a flush is asked for.
 * The tests share the fixture's kernel and command log, so the log is cleared after set-up
 * wherever creation commands would disturb the comparison. Vertices are 16 bytes each, so the
 * offsets and sizes in the lock lines are vertex numbers times 16.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RenderFixture.h"
#include "render/DynamicVertexBuffer.h"
#include "render/SceneRoot.h"
#include "render/VertexBuffer.h"

namespace {

class BuffersTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_EQ(1, InitKernel());
        // Direct3D 9 takes draw calls only between BeginScene and EndScene, so the scene is opened
        // before a test starts drawing.
        ASSERT_EQ(1, Device()->BeginScene());
    }
    // A dynamic buffer of position-colour vertices (16 bytes each).
    std::unique_ptr<DynamicVertexBuffer> MakeDynamic(int32_t vertices) {
        // The kernel hands out a raw pointer that the caller owns.
        std::unique_ptr<DynamicVertexBuffer> buffer(kernel->MakeDynamicVertexBuffer());
        EXPECT_EQ(1, buffer->CreateBuffer(kVertexXyzColor, vertices));
        // Drops the creation commands, so a test sees only what its own calls log.
        CommandLog().Clear();
        return buffer;
    }
    // The filler byte has no meaning; the tests look at counts, offsets and flags, not at vertex
    // contents.
    std::vector<uint8_t> Vertices(int32_t count) { return std::vector<uint8_t>(size_t(count) * 16, 0x5a); }
    // The draw lines without their vertex hashes.
    std::vector<std::string> Draws() {
        std::vector<std::string> lines = Commands("Draw");
        // If a line has no hash, rfind returns npos and substr keeps the whole line.
        for (std::string& line : lines) line = line.substr(0, line.rfind(" h="));
        return lines;
    }
};

TEST_F(BuffersTest, AdditionsOfOneKindMergeIntoOneDraw) {
    auto buffer = MakeDynamic(100);
    const auto v = Vertices(10);
    EXPECT_EQ(1, buffer->AddVertices(kPrimitiveLineList, v.data(), 10));
    EXPECT_EQ(1, buffer->AddVertices(kPrimitiveLineList, v.data(), 10));
    EXPECT_TRUE(Draws().empty());
    // The change of kind forces out the 20 waiting line vertices as one draw of 10 lines. The
    // three triangle vertices then become the pending block, which starts at vertex 20.
    EXPECT_EQ(1, buffer->AddVertices(kPrimitiveTriangleList, v.data(), 3));
    EXPECT_EQ(std::vector<std::string>{"DrawPrimitive LineList 0 10"}, Draws());
    EXPECT_EQ(20, buffer->GetStartVertex());
    EXPECT_EQ(3, buffer->GetPendingCount());
    EXPECT_EQ(1, buffer->RenderPrepairedVertexes());
    EXPECT_EQ("DrawPrimitive TriangleList 20 1", Draws().back());
    // No-overwrite locks after one another.
    const std::vector<std::string> locks = {"Lock vb1 0 160 NoOverwrite", "Lock vb1 160 160 NoOverwrite",
                                            "Lock vb1 320 48 NoOverwrite"};
    // There is one lock for each addition, not for each draw: 10 vertices are 160 bytes, and the
    // third block starts at 20 * 16 = 320. NoOverwrite promises the device that vertices it may
    // still be reading are left alone.
    EXPECT_EQ(locks, Commands("Lock"));
}

TEST_F(BuffersTest, ABlockThatNoLongerFitsWrapsWithADiscardingLock) {
    struct Case {
        int32_t first, second;  // vertices added, same kind, into a buffer of 10
        std::vector<std::string> draws, locks;
    };
    // 6 + 4 fills the 10 vertices exactly and stays one pending block. 6 + 5 does not fit, so the
    // first 6 are drawn before the discarding lock gives up the old contents, and the new 5 go to
    // offset 0 as 80 bytes. The second row logs vb2 because it makes the second buffer.
    const Case cases[] = {
        {6, 4, {}, {"Lock vb1 0 96 NoOverwrite", "Lock vb1 96 64 NoOverwrite"}},  // exact fit
        {6, 5, {"DrawPrimitive PointList 0 6"}, {"Lock vb2 0 96 NoOverwrite", "Lock vb2 0 80 Discard"}},
    };
    for (const Case& c : cases) {
        auto buffer = MakeDynamic(10);
        const auto v = Vertices(10);
        ASSERT_EQ(1, buffer->AddVertices(kPrimitivePointList, v.data(), c.first));
        ASSERT_EQ(1, buffer->AddVertices(kPrimitivePointList, v.data(), c.second));
        EXPECT_EQ(c.draws, Draws());
        EXPECT_EQ(c.locks, Commands("Lock"));
        // Without a wrap both additions are still pending, 10 in all; after one only the second
        // block is, 5.
        EXPECT_EQ(c.draws.empty() ? c.first + c.second : c.second, buffer->GetPendingCount());
    }
}

TEST_F(BuffersTest, ABlockLargerThanTheBufferIsRefused) {
    auto buffer = MakeDynamic(10);
    const auto v = Vertices(11);
    ASSERT_EQ(1, buffer->AddVertices(kPrimitiveLineList, v.data(), 4));
    // 11 vertices could not fit even after a wrap, so the call fails before it touches anything:
    // the 4 pending vertices stay undrawn and the write offset stays at 4 * 16 = 64.
    EXPECT_EQ(0, buffer->AddVertices(kPrimitiveLineList, v.data(), 11));
    EXPECT_EQ(4, buffer->GetPendingCount());
    EXPECT_EQ(64, buffer->GetWriteOffset());
    EXPECT_TRUE(Draws().empty());
}

TEST_F(BuffersTest, DrawFlushesPendingVerticesThenDrawsIndexed) {
    auto buffer = MakeDynamic(100);
    std::unique_ptr<IndexBuffer> quads(kernel->MakeIndexBuffer(0, 1));
    // 12 indices hold two quads, so the pattern of 6 is written twice.
    ASSERT_EQ(1, quads->CreateIndexBuffer(12, 0));
    const int32_t pattern[] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(1, quads->FillQuadPattern(pattern, 6));
    const auto v = Vertices(8);
    ASSERT_EQ(1, buffer->AddVertices(kPrimitiveLineList, v.data(), 2));
    // The two waiting vertices go out first as one line. The 8 new ones follow them, so the
    // indexed draw has base vertex 2, and its 12 indices make 4 triangles. The next free vertex is
    // then 2 + 8 = 10.
    EXPECT_EQ(1, buffer->Draw(v.data(), 8, quads.get(), 12));
    const std::vector<std::string> draws = {"DrawPrimitive LineList 0 1",
                                            "DrawIndexedPrimitive TriangleList 2 0 8 0 4"};
    EXPECT_EQ(draws, Draws());
    EXPECT_EQ(0, buffer->GetPendingCount());
    EXPECT_EQ(10, buffer->GetStartVertex());
}

TEST_F(BuffersTest, QuadPatternRepeatsFourHigher) {
    for (int32_t is32 : {0, 1}) {
        std::unique_ptr<IndexBuffer> quads(kernel->MakeIndexBuffer(0, 0));
        ASSERT_EQ(1, quads->CreateIndexBuffer(12, is32));
        const int32_t pattern[] = {0, 1, 2, 2, 1, 3};
        ASSERT_EQ(1, quads->FillQuadPattern(pattern, 6));
        ASSERT_EQ(1, quads->Lock(kLockReadOnly, 0, 12));
        std::vector<uint32_t> indices;
        for (int32_t i = 0; i < 12; ++i) {
            // Cleared first, because a 16-bit index fills only two of the four bytes; on a
            // little-endian machine those are the low ones.
            uint32_t index = 0;
            std::memcpy(&index, static_cast<uint8_t*>(quads->GetLockedData()) + i * (is32 ? 4 : 2),
                        is32 ? 4 : 2);
            indices.push_back(index);
        }
        // A quad has four corners, so the second copy of the pattern is the first with 4 added to
        // each index.
        EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}), indices);
        EXPECT_EQ(1, quads->Unlock());
        EXPECT_EQ(0, quads->FillQuadPattern(pattern, 0));
    }
}

TEST_F(BuffersTest, LockKindsChooseTheDeviceFlags) {
    struct Case {
        int32_t dynamic, kind, first, count;
        const char* lock;
        bool preload;
    };
    // Only a dynamic buffer passes Discard and NoOverwrite on to the device; a static one drops
    // the discard and locks with no flags. The range is in vertices, so first 2 and count 3 become
    // offset 32 and size 48. A static buffer is preloaded after a lock that may have written, but
    // not after a read-only one.
    const Case cases[] = {
        {1, kLockReadOnly, 0, 10, "Lock vb1 0 160 ReadOnly|NoOverwrite", false},
        {1, kLockDiscard, 2, 3, "Lock vb1 32 48 Discard", false},
        {0, kLockDiscard, 0, 4, "Lock vb1 0 64 0", true},
        {0, kLockWrite, 0, 10, "Lock vb1 0 160 0", true},
        {0, kLockWriteAll, 0, 10, "Lock vb1 0 160 WritesAll", true},
        {0, kLockWriteAll, 2, 3, "Lock vb1 32 48 WritesAll", true},
        {0, kLockReadOnly, 5, 5, "Lock vb1 80 80 ReadOnly", false},
    };
    for (const Case& c : cases) {
        Control().ClearFaults();
        auto system = std::make_unique<gfx::NullSystem>();
        // Taken before the system moves into the kernel, since the local pointer is empty
        // afterwards.
        control = system->SharedControl();
        // A new kernel for each row starts the buffer numbers again at vb1. The row before has
        // already released its buffer, which is local to the loop body.
        kernel = std::make_unique<D3D9_RenderKernel>(std::move(system));
        ASSERT_EQ(1, kernel->Init(nullptr, 0, 800, 600, 32));
        std::unique_ptr<VertexBuffer> buffer(kernel->MakeVertexBuffer(c.dynamic, 0));
        ASSERT_EQ(1, buffer->CreateVertexBuffer(kVertexXyzColor, 10));
        CommandLog().Clear();
        ASSERT_EQ(1, buffer->Lock(c.kind, c.first, c.count));
        // The refused second lock leaves the first in force, with its count, so exactly one Unlock
        // succeeds.
        EXPECT_EQ(0, buffer->Lock(c.kind, c.first, c.count));  // one lock at a time
        EXPECT_EQ(c.count, buffer->GetLockedCount());
        EXPECT_EQ(1, buffer->Unlock());
        EXPECT_EQ(0, buffer->Unlock());
        EXPECT_EQ(c.lock, Commands("Lock").front());
        EXPECT_EQ(c.preload, !Commands("PreLoad").empty()) << c.lock;
    }
}

TEST_F(BuffersTest, AFailedCreationLeavesFillsAndDrawsAtZero) {
    Control().FailCalls(gfx::NullCall::CreateVertexBuffer, gfx::kOutOfVideoMemory);
    std::unique_ptr<DynamicVertexBuffer> buffer(kernel->MakeDynamicVertexBuffer());
    EXPECT_EQ(0, buffer->CreateBuffer(kVertexXyzColor, 100));
    EXPECT_TRUE(Logged("D3D9_DynamicVertexBuffer::CreateBuffer: CreateVertexBuffer error."));
    // Capacity 0 marks the buffer as unusable. The fills and draws below then return 0 without
    // sending the device a single command.
    EXPECT_EQ(0, buffer->GetCapacityVertices());
    CommandLog().Clear();
    const auto v = Vertices(4);
    EXPECT_EQ(0, buffer->AddVertices(kPrimitiveLineList, v.data(), 4));
    EXPECT_EQ(0, buffer->AddVertices(kPrimitiveLineList, v.data(), 0));
    EXPECT_EQ(0, buffer->FillBuffer(v.data(), 0, 64, 0));
    EXPECT_EQ(0, buffer->Draw(v.data(), 4, nullptr, 6));
    EXPECT_EQ(0, buffer->RenderPrepairedVertexes());
    EXPECT_EQ(0u, CommandLog().Size());

    Control().FailCalls(gfx::NullCall::CreateIndexBuffer, gfx::kOutOfVideoMemory);
    std::unique_ptr<IndexBuffer> indices(kernel->MakeIndexBuffer(0, 1));
    EXPECT_EQ(0, indices->CreateIndexBuffer(12, 0));
    const int32_t pattern[] = {0, 1, 2, 2, 1, 3};
    EXPECT_EQ(0, indices->FillQuadPattern(pattern, 6));
    EXPECT_TRUE(Logged("D3D9_IndexBuffer::CreateIndexBuffer: CreateIndexBuffer error."));
}

TEST_F(BuffersTest, TheFogRequestServesTheNextIndexedDraw) {
    // Not passed to Draw, yet its fog colour turns up in the render states below, so it has to
    // outlive the draws.
    SceneRoot scene;
    scene.m_fogColor = 0xff102030;
    auto buffer = MakeDynamic(100);
    std::unique_ptr<IndexBuffer> quads(kernel->MakeIndexBuffer(0, 1));
    ASSERT_EQ(1, quads->CreateIndexBuffer(6, 0));
    const int32_t pattern[] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(1, quads->FillQuadPattern(pattern, 6));
    const auto v = Vertices(4);
    // The request is static, not tied to one buffer, and the next indexed draw uses it up.
    DynamicVertexBuffer::RaiseFogRequest(0.5f);
    CommandLog().Clear();
    ASSERT_EQ(1, buffer->Draw(v.data(), 4, quads.get(), 6));
    const std::vector<std::string> fog = {
        "SetRenderState FogEnable 1",    "SetRenderState FogColor 0xff102030",
        "SetRenderState FogTableMode 3", "SetRenderState FogStart 0",
        "SetRenderState FogEnd 1",       "SetRenderState FogEnable 0"};
    // Fog is switched off again as the last state of the same draw, so the second draw, without a
    // request, changes no state.
    EXPECT_EQ(fog, Commands("SetRenderState"));
    EXPECT_EQ(0, DynamicVertexBuffer::IsFogRequested());
    CommandLog().Clear();
    ASSERT_EQ(1, buffer->Draw(v.data(), 4, quads.get(), 6));
    EXPECT_TRUE(Commands("SetRenderState").empty());

    // A failed draw lowers the request and leaves fog off.
    DynamicVertexBuffer::RaiseFogRequest(0.5f);
    Control().FailCalls(gfx::NullCall::Draw, gfx::kInvalidCall);
    EXPECT_EQ(0, buffer->Draw(v.data(), 4, quads.get(), 6));
    // Fog has to go off on the failing path too, or whatever is drawn next would still be fogged.
    EXPECT_EQ("SetRenderState FogEnable 0", Commands("SetRenderState").back());
    EXPECT_EQ(0, DynamicVertexBuffer::IsFogRequested());
}

}  // namespace
