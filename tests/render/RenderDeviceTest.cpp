/*
 * Checks that RenderDevice turns engine values into the right device calls, leaves out the calls
 * it can spare and reports failures as 0. Each test drives the device through the kernel that
 * SetUp creates and compares the null device's command log with the expected lines. Much of it
 * concerns what the device remembers: render states and bindings already in force are not sent
 * again, so that memory has to be dropped when a resource dies, a draw from memory disturbs it or
 * the device is reset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "RenderFixture.h"
#include "core/Matrix4.h"
#include "platform/d3d/Device.h"
#include "platform/d3d/Resource.h"
#include "render/D3D9_Texture.h"
#include "render/D3D9_VertexBuffer.h"
#include "render/RenderDevice.h"
#include "render/RenderGeometry.h"
#include "render/VertexBuffer.h"

namespace {

class RenderDeviceTest : public RenderFixture {
protected:
    // Init logs its own set-up commands, so the log is emptied after it; the counts and whole-log
    // comparisons in the tests start from here.
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_EQ(1, InitKernel());
        CommandLog().Clear();
    }
    gfx::Device& GfxDevice() { return *kernel->GetDevice(); }
    // Makes a small managed texture straight on the device, for wrapping in a D3D9_Texture by the
    // caller, who owns it. The result of the creation call is not looked at.
    std::unique_ptr<gfx::Texture> MakeDeviceTexture() {
        std::unique_ptr<gfx::Texture> texture;
        GfxDevice().CreateTexture(4, 4, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, texture);
        return texture;
    }
};

TEST_F(RenderDeviceTest, OperationsMapEngineValuesToTheDevice) {
    RenderDevice* d = Device();
    struct Case {
        std::function<int32_t()> call;
        const char* line;
    };
    // The render states chosen here differ from the device's current values, because an unchanged
    // state would log nothing. Argument flags add up: diffuse 0 plus alpha replicate 32 gives 32,
    // and current 1 plus complement 16 gives 17. A texture coordinate index carries the generation
    // mode in its upper half, so mode 3 with set 1 becomes 0x30001.
    const Case cases[] = {
        {[d] { return d->SetZFunc(kCompareAlways); }, "SetRenderState ZFunc 8"},
        {[d] { return d->SetAlphaFunc(kCompareGreaterEqual); }, "SetRenderState AlphaFunc 7"},
        {[d] { return d->SetSrcBlend(kBlendSrcAlpha); }, "SetRenderState SrcBlend 5"},
        {[d] { return d->SetDestBlend(kBlendInvSrcAlpha); }, "SetRenderState DestBlend 6"},
        {[d] { return d->SetCullMode(kCullNone); }, "SetRenderState CullMode 1"},
        {[d] { return d->SetFillMode(kFillWireframe); }, "SetRenderState FillMode 2"},
        {[d] { return d->SetZEnable(2); }, "SetRenderState ZEnable 2"},
        {[d] { return d->SetFogVertexMode(kFogLinear); }, "SetRenderState FogVertexMode 3"},
        {[d] { return d->SetFogTableMode(kFogExp); }, "SetRenderState FogTableMode 1"},
        {[d] { return d->SetFogStart(0.5f); }, "SetRenderState FogStart 0.5"},
        {[d] { return d->SetStencilPass(kStencilReplace); }, "SetRenderState StencilPass 3"},
        {[d] { return d->SetDiffuseMaterialSource(kMaterialSourceColor2); },
         "SetRenderState DiffuseMaterialSource 2"},
        {[d] { return d->SetWrap(3, 1); }, "SetRenderState Wrap3 1"},
        {[d] { return d->SetTextureFactor(0x80ff0000); }, "SetRenderState TextureFactor 0x80ff0000"},
        {[d] { return d->SetAddressU(0, kAddressClamp); }, "SetSamplerState 0 AddressU 3"},
        {[d] { return d->SetMinFilter(1, kFilterPyramidalQuad); }, "SetSamplerState 1 MinFilter 6"},
        {[d] { return d->SetColorOp(0, kTexOpModulateAlphaAddColor); }, "SetTextureStageState 0 ColorOp 18"},
        {[d] { return d->SetAlphaOp(2, kTexOpBlendFactorAlpha); }, "SetTextureStageState 2 AlphaOp 14"},
        {[d] { return d->SetColorArg1(0, kTexArgTFactor); }, "SetTextureStageState 0 ColorArg1 3"},
        {[d] { return d->SetAlphaArg2(0, kTexArgDiffuse + kTexArgAlphaReplicate); },
         "SetTextureStageState 0 AlphaArg2 32"},
        {[d] { return d->SetColorArg2(1, kTexArgCurrent + kTexArgComplement); },
         "SetTextureStageState 1 ColorArg2 17"},
        {[d] { return d->SetTexCoordIndex(1, 1, kTexGenCameraSpaceReflection); },
         "SetTextureStageState 1 TexCoordIndex 0x30001"},
    };
    for (const Case& c : cases) {
        CommandLog().Clear();
        EXPECT_EQ(1, c.call()) << c.line;
        // The whole log is compared, so a setter that sends a second command fails as well as one
        // that sends the wrong value.
        EXPECT_EQ(std::vector<std::string>{c.line}, CommandLog().Lines());
    }
    // Values outside the engine's enumerations reach nothing.
    CommandLog().Clear();
    EXPECT_EQ(0, d->SetZFunc(8));
    EXPECT_EQ(0, d->SetColorOp(0, 16));
    EXPECT_EQ(0, d->SetColorArg1(0, 15));
    EXPECT_EQ(0, d->SetWrap(8, 1));
    EXPECT_EQ(0u, CommandLog().Size());
}

TEST_F(RenderDeviceTest, RenderStatesAreSetOnlyWhenTheyChange) {
    RenderDevice* d = Device();
    // Success is reported even when the call is skipped: this value is already in force, and no
    // line for it appears in the expected log.
    EXPECT_EQ(1, d->SetLighting(1));  // a new device's value
    EXPECT_EQ(1, d->SetZWriteEnable(0));
    EXPECT_EQ(1, d->SetZWriteEnable(0));
    EXPECT_EQ(1, d->SetBlend(kBlendOne, kBlendOne, 0));
    EXPECT_EQ(1, d->SetBlend(kBlendOne, kBlendOne, 0));
    // Samplers and stages go to the device every time.
    EXPECT_EQ(1, d->SetMaxAnisotropy(0, 4));
    EXPECT_EQ(1, d->SetMaxAnisotropy(0, 4));
    // The source blend is one already; the factor's default is white.
    const std::vector<std::string> expected = {"SetRenderState ZWriteEnable 0", "SetRenderState DestBlend 2",
                                               "SetRenderState BlendFactor 0x00000000",
                                               "SetSamplerState 0 MaxAnisotropy 4",
                                               "SetSamplerState 0 MaxAnisotropy 4"};
    EXPECT_EQ(expected, CommandLog().Lines());
    // A combined setter stops at its first failure.
    CommandLog().Clear();
    // 99 is not a stencil operation. The function, reference and mask before it have already been
    // sent and stay set, while the two operations after it are not tried.
    EXPECT_EQ(0, d->SetStencil(kCompareLess, 1, 0xff, 99, kStencilKeep, kStencilKeep));
    EXPECT_EQ((std::vector<std::string>{"SetRenderState StencilFunc 2", "SetRenderState StencilRef 1",
                                        "SetRenderState StencilMask 0x000000ff"}),
              CommandLog().Lines());
}

TEST_F(RenderDeviceTest, LightsReadBackEveryField) {
    LightRecord light = {1,
                         {1, 2, 3},
                         {0, 0, 1},
                         {1, 0.5f, 0.25f, 1},
                         {0, 0, 0, 1},
                         {0.1f, 0.1f, 0.1f, 1},
                         100,
                         1,
                         0.5f,
                         1.5707964f,
                         0,
                         1,
                         0};
    ASSERT_EQ(1, Device()->SetLight(3, light));
    ASSERT_EQ(1, Device()->EnableLight(3, 1));
    // Zeroed first, so that a field GetLight leaves out shows up as a difference in the byte
    // comparison below.
    LightRecord back = {};
    int32_t enabled = 0;
    ASSERT_EQ(1, Device()->GetLight(3, back, enabled));
    EXPECT_EQ(0, std::memcmp(&light, &back, sizeof light));
    EXPECT_EQ(1, enabled);
    // A type without a device counterpart is refused, whatever the other fields hold.
    light.type = 3;  // no device light type
    EXPECT_EQ(0, Device()->SetLight(4, light));
}

TEST_F(RenderDeviceTest, ADestroyedTextureLeavesTheBindMemory) {
    // Two textures in turn at one address: the second must still be bound.
    alignas(D3D9_Texture) unsigned char storage[sizeof(D3D9_Texture)];
    auto* first = new (storage) D3D9_Texture(MakeDeviceTexture());
    ASSERT_EQ(1, Device()->SetTexture(0, first));
    ASSERT_EQ(1, Device()->SetTexture(0, first));
    // The storage is not from the heap, so the destructor is called by hand. It has to take the
    // texture out of the device's bind memory.
    first->~D3D9_Texture();
    auto* second = new (storage) D3D9_Texture(MakeDeviceTexture());
    CommandLog().Clear();
    ASSERT_EQ(1, Device()->SetTexture(0, second));
    EXPECT_EQ(std::vector<std::string>{"SetTexture 0 tex2"}, Commands("SetTexture"));
    // The device itself must hold the new texture too, not just the log line.
    EXPECT_EQ(second->GetDeviceTexture(), GfxDevice().GetTexture(0));
    second->~D3D9_Texture();
}

TEST_F(RenderDeviceTest, ADestroyedIndexBufferLeavesTheBindMemory) {
    alignas(D3D9_IndexBuffer) unsigned char storage[sizeof(D3D9_IndexBuffer)];
    // The same address trick as for textures. Here the log is not cleared between the two buffers,
    // so three SetIndexBuffer calls must leave two lines: one for the first buffer, whose repeat
    // is skipped, and one for the second.
    auto* first = new (storage) D3D9_IndexBuffer(&GfxDevice(), BufferCreationFlags{});
    ASSERT_EQ(1, first->CreateIndexBuffer(6, 0));
    ASSERT_EQ(1, Device()->SetIndexBuffer(first));
    ASSERT_EQ(1, Device()->SetIndexBuffer(first));
    first->~D3D9_IndexBuffer();
    auto* second = new (storage) D3D9_IndexBuffer(&GfxDevice(), BufferCreationFlags{});
    ASSERT_EQ(1, second->CreateIndexBuffer(6, 0));
    ASSERT_EQ(1, Device()->SetIndexBuffer(second));
    EXPECT_EQ((std::vector<std::string>{"SetIndices ib1", "SetIndices ib2"}), Commands("SetIndices"));
    second->~D3D9_IndexBuffer();
}

TEST_F(RenderDeviceTest, AResetOrADrawFromMemoryForgetsTheBindings) {
    std::unique_ptr<Texture> texture(kernel->GetTextureFactory()->CraeteTexture(4, 4, PIXELFORMAT_ARGB_8888));
    std::unique_ptr<IndexBuffer> indices(kernel->MakeIndexBuffer(0, 1));
    ASSERT_TRUE(texture && indices);
    ASSERT_EQ(1, indices->CreateIndexBuffer(3, 0));
    ASSERT_EQ(1, Device()->SetTexture(0, texture.get()));
    ASSERT_EQ(1, Device()->SetIndexBuffer(indices.get()));

    // Drawing from memory leaves the device without indices.
    const float vertices[3 * 4] = {};
    const uint16_t triangle[3] = {0, 1, 2};
    ASSERT_EQ(1, Device()->BeginScene());
    // Each vertex is 16 bytes, three floats and a colour, so three of them fill the 12 floats
    // above.
    ASSERT_EQ(1, Device()->DrawIndexedPrimitiveUP(kPrimitiveTriangleList, kVertexXyzColor, 16, vertices, 3,
                                                  triangle, 3));
    ASSERT_EQ(1, Device()->EndScene());
    // The same buffer as before, yet it must be sent again, because the draw from memory has
    // unbound it on the device. Skipping it here would leave later indexed draws without indices.
    ASSERT_EQ(1, Device()->SetIndexBuffer(indices.get()));
    EXPECT_EQ(2u, Commands("SetIndices").size());

    // A reset device has nothing bound.
    ASSERT_EQ(1, kernel->ReleaseDevice());
    ASSERT_EQ(1, kernel->ResetDevice());
    ASSERT_EQ(1, kernel->InitDevice());
    ASSERT_EQ(1, Device()->SetTexture(0, texture.get()));
    ASSERT_EQ(1, Device()->SetIndexBuffer(indices.get()));
    // Counted since SetUp: the texture was sent before and after the reset, the indices also once
    // after the draw from memory.
    EXPECT_EQ(2u, Commands("SetTexture").size());
    EXPECT_EQ(3u, Commands("SetIndices").size());
}

TEST_F(RenderDeviceTest, DrawsFromMemoryAnswerOneOnlyForSuccess) {
    const float vertices[4 * 6] = {};
    ASSERT_EQ(1, Device()->BeginScene());
    // Four vertices make two separate lines, the 2 in the logged command; 24 is the stride of six
    // floats.
    EXPECT_EQ(1, Device()->DrawPrimitiveUP(kPrimitiveLineList, kVertexXyzColorTex, 24, vertices, 4));
    // 0x142 joins position 0x002, diffuse colour 0x040 and one texture coordinate set 0x100.
    EXPECT_EQ(std::vector<std::string>{"SetFVF 0x142"}, Commands("SetFVF"));
    EXPECT_EQ(0u, Commands("DrawPrimitiveUP LineList 2 24").front().find("DrawPrimitiveUP LineList 2 24"));
    // While this switch is set the draw answers 0 and logs nothing, so the count below stays at
    // one. It is static and would carry over into later tests, hence the return to 0.
    DebugKeys::Hold[2] = 1;
    EXPECT_EQ(0, Device()->DrawPrimitiveUP(kPrimitiveLineList, kVertexXyzColorTex, 24, vertices, 4));
    DebugKeys::Hold[2] = 0;
    EXPECT_EQ(1u, Commands("DrawPrimitiveUP").size());
    // From here the device itself refuses the draw, and its error code must come back as a plain
    // 0.
    Control().FailCalls(gfx::NullCall::Draw, gfx::kInvalidCall);
    EXPECT_EQ(0, Device()->DrawPrimitiveUP(kPrimitiveLineList, kVertexXyzColorTex, 24, vertices, 4));
}

TEST_F(RenderDeviceTest, GeometryDrawsItsRange) {
    std::unique_ptr<RenderGeometry> geometry(kernel->MakeGeometry(0, 1));
    ASSERT_EQ(1, geometry->CreateForFormat(kVertexXyzNormalTex, kPrimitiveTriangleList, 4, 6));
    EXPECT_EQ(2, geometry->GetPrimitiveCount());
    EXPECT_EQ(4, geometry->GetVertexCount());
    // Two triangles that share the edge between corners 1 and 2; six indices divided by three give
    // the primitive count of 2.
    const int32_t quad[] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(1, geometry->GetIndexBuffer()->FillQuadPattern(quad, 6));
    ASSERT_EQ(1, Device()->BeginScene());
    EXPECT_EQ(1, Device()->Render(geometry.get()));
    // The stride of 32 is eight floats: three for position, three for the normal and two for the
    // texture coordinates.
    EXPECT_EQ(std::vector<std::string>{"SetStreamSource 0 vb1 0 32"}, Commands("SetStreamSource"));
    EXPECT_EQ(std::vector<std::string>{"SetFVF 0x112"}, Commands("SetFVF"));
    // After the type come base vertex 0, lowest index 0, 4 vertices, start index 0 and 2
    // primitives.
    EXPECT_EQ(0u, Commands("DrawIndexedPrimitive")[0].find("DrawIndexedPrimitive TriangleList 0 0 4 0 2 "));

    std::unique_ptr<RenderGeometry> lines(kernel->MakeGeometry(0, 1));
    // With no indices asked for, no index buffer is made and the draw goes through DrawPrimitive.
    // Five vertices in a strip give four lines.
    ASSERT_EQ(1, lines->CreateForFormat(kVertexXyzColor, kPrimitiveLineStrip, 5, 0));
    EXPECT_EQ(nullptr, lines->GetIndexBuffer());
    EXPECT_EQ(1, Device()->Render(lines.get()));
    // The space after the name keeps DrawPrimitiveUP lines out of the match.
    EXPECT_EQ(0u, Commands("DrawPrimitive ")[0].find("DrawPrimitive LineStrip 0 4 "));
}

TEST_F(RenderDeviceTest, AGeometryWhoseBuffersFailedDrawsNothing) {
    Control().FailCalls(gfx::NullCall::CreateVertexBuffer, gfx::kOutOfVideoMemory);
    std::unique_ptr<RenderGeometry> geometry(kernel->MakeGeometry(0, 1));
    // Creation still answers 1 although the vertex buffer failed; the failure shows in the log, in
    // Lock and in Render, which all have to cope with a buffer that has no device object behind
    // it.
    EXPECT_EQ(1, geometry->CreateForFormat(kVertexXyzNormalTex, kPrimitiveTriangleList, 4, 6));
    EXPECT_TRUE(Logged("D3D9_VertexBuffer::CreateVertexBuffer: CreateVertexBuffer error."));
    EXPECT_EQ(0, geometry->GetVertexBuffer()->Lock(kLockWrite, 0, 4));
    ASSERT_EQ(1, Device()->BeginScene());
    EXPECT_EQ(0, Device()->Render(geometry.get()));
    EXPECT_TRUE(Commands("SetStreamSource").empty());
    // The prefix covers every draw command, indexed or not, from buffers or from memory.
    EXPECT_TRUE(Commands("Draw").empty());
}

}  // namespace
