// The GL back end drawing for real under X (a private Xvfb with Mesa's software rasteriser when DISPLAY is
// unset). Pixels are probed with a tolerance, never compared as whole images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/d3d/Device.h"
#include "platform/d3d/GlStats.h"
#include "platform/d3d/NullDevice.h"
#include "platform/d3d/Resource.h"
#include "platform/d3d/gl/GlApi.h"
#include "platform/d3d/gl/GlDevice.h"
#include "platform/d3d/gl/GlState.h"
#include "platform/d3d/gl/GlSystem.h"
#include "platform/window/Window.h"
#include "support/TempDir.h"
#include "support/ThirdPartyLeaks.h"
#include "support/XDisplay.h"

using namespace platform::gfx;

namespace {

// The client area every test draws into. Capture insists on exactly this size, and many tests have
// probe columns and rows written for 160 x 120.
constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 120;

// The members stand in the order the vertex format lays them out, with no padding: 28 bytes, used
// as the stride in the draws and for byte offsets into buffers. Changing one means changing
// kScreenFvf too.
struct ScreenVertex {  // Fvf::XyzRhw | Diffuse | Tex1
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
constexpr uint32_t kScreenFvf = Fvf::XyzRhw | Fvf::Diffuse | Fvf::Tex1;

// 32 bytes in the order position, normal, texture coordinates; the normal is what lets the device
// light these vertices.
struct LitVertex {  // Fvf::Xyz | Normal | Tex1
    float x, y, z, nx, ny, nz, u, v;
};
constexpr uint32_t kLitFvf = Fvf::Xyz | Fvf::Normal | Fvf::Tex1;

// 16 bytes, position and colour. Without a normal there is nothing to light, so the tests that
// draw these turn Lighting off to see the colours as given.
struct ColorVertex {  // Fvf::Xyz | Diffuse
    float x, y, z;
    uint32_t color;
};
constexpr uint32_t kColorFvf = Fvf::Xyz | Fvf::Diffuse;

// Render states are passed as 32-bit words, and the fog distances and density go in as the float's
// own bits, not as a converted number: 1.0f becomes 0x3F800000, not 1.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Takes one byte of an ARGB colour: shift 16 is red, 8 green, 0 blue and 24 alpha.
int Channel(uint32_t argb, int shift) {
    return int((argb >> shift) & 0xFF);
}
int Red(uint32_t argb) {
    return Channel(argb, 16);
}
int Green(uint32_t argb) {
    return Channel(argb, 8);
}

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance) {
    // Alpha is left out of the comparison, so a back buffer without a meaningful alpha still
    // matches, and some expected values are built with an alpha of 0.
    for (int shift : {16, 8, 0})
        if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "pixel 0x" << actual << " is not near 0x" << expected;
    return ::testing::AssertionSuccess();
}

// The engine's projection: left-handed, row vectors, `fov` degrees across, aspect height / width.
Matrix Perspective(float fovDegrees, float nearZ, float farZ) {
    // The vertical angle is the horizontal one times the aspect, not derived through the tangent.
    // For 90 degrees on 160 x 120, v is 67.5 degrees, m[1][1] is 1 / tan(33.75 degrees) = 1.497
    // and m[0][0] is 0.75 of that, 1.122.
    const float aspect = float(kHeight) / float(kWidth);
    const float h = fovDegrees * 0.017453292f, v = aspect * h;
    Matrix p{};
    p.m[1][1] = 1.0f / std::tan(v / 2.0f);
    p.m[0][0] = aspect * p.m[1][1];
    // Together with m[3][2] this maps eye depth to 0 at nearZ and 1 at farZ after the division by
    // w, which m[2][3] sets to the eye depth. With 1 and 100, depth 1 gives 1.0101 - 1.0101 = 0
    // and depth 100 gives 100 / 100 = 1.
    p.m[2][2] = farZ / (farZ - nearZ);
    p.m[2][3] = 1.0f;
    p.m[3][2] = -nearZ * farZ / (farZ - nearZ);
    return p;
}

// Where a world point lands on the screen (pixel column and row) through view and projection.
void Project(const Matrix& view, const Matrix& projection, const float point[3], int& x, int& y) {
    float eye[4], clip[4];
    const float in[4] = {point[0], point[1], point[2], 1.0f};
    // A row vector times a matrix: component c sums over column c, so the translation sits in the
    // fourth row. The view is applied first, then the projection.
    for (int c = 0; c < 4; ++c) {
        eye[c] = 0;
        for (int k = 0; k < 4; ++k) eye[c] += in[k] * view.m[k][c];
    }
    for (int c = 0; c < 4; ++c) {
        clip[c] = 0;
        for (int k = 0; k < 4; ++k) clip[c] += eye[k] * projection.m[k][c];
    }
    // Clip space runs from -1 to 1 with y upwards, pixels from 0 with y downwards, hence the
    // flipped sign for y. The fog test's near point (-4, 0, 10) gives x = -0.449 after the
    // division, so column 44, and row 60. The point must lie in front of the camera, or the
    // division by clip[3] has no meaning.
    x = int((clip[0] / clip[3] + 1.0f) * 0.5f * kWidth);
    y = int((1.0f - clip[1] / clip[3]) * 0.5f * kHeight);
}

// Two triangles (strip order: top left, top right, bottom left, bottom right) covering whole pixels.
void ScreenQuad(ScreenVertex out[4], float left, float top, float right, float bottom, uint32_t color,
                float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    // The pixel centres sit on whole numbers: half a pixel back reaches the pixels' edges.
    left -= 0.5f, top -= 0.5f, right -= 0.5f, bottom -= 0.5f;
    // Depth 0.5 lies between the near and far plane and a reciprocal w of 1 leaves the texture
    // coordinates without perspective. A quad from 10 to 30 is stored as 9.5 to 29.5 and so covers
    // the centres of columns 10 to 29; the right and bottom bounds are exclusive.
    out[0] = {left, top, 0.5f, 1.0f, color, u0, v0};
    out[1] = {right, top, 0.5f, 1.0f, color, u1, v0};
    out[2] = {left, bottom, 0.5f, 1.0f, color, u0, v1};
    out[3] = {right, bottom, 0.5f, 1.0f, color, u1, v1};
}

// Gives each test its own window, GL system, device and depth surface. A test calls Begin, sets
// states and draws, then calls End, which copies the picture into `frame`; only then does Pixel
// see it. States set on the device last across frames within a test, but not into the next test,
// which gets a new device.
class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!testsupport::EnsureXDisplay(why)) GTEST_SKIP() << "the GL tests need an X server: " << why;
        // The test environment asks every test for the dummy driver; this one needs X (and gives it back).
        if (const char* driver = std::getenv("SDL_VIDEODRIVER")) m_videoDriver = driver;
        // SDL picks its video driver when its video part starts, so the variable has to be set
        // before the window is made.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        window = platform::NewSdlWindow();
        platform::WindowCreateParams params;
        // The size passed in covers the whole window with frame and caption, so both are added to
        // leave a client area of 160 x 120. The presentation parameters leave the back buffer's
        // size open, and the asserts below check that the device filled in that client size.
        params.width = int32_t(kWidth) + 2 * window->GetSystemMetric(platform::SystemMetric::DialogFrameX);
        params.height = int32_t(kHeight) + 2 * window->GetSystemMetric(platform::SystemMetric::DialogFrameY) +
                        window->GetSystemMetric(platform::SystemMetric::CaptionHeight);
        params.openGL = true;
        if (!window->Create(params)) GTEST_SKIP() << "no window can be made on the X display";
        window->Show(true);
        system = GlSystem::Create({}, Options());
        ASSERT_TRUE(system);
        // The log is switched on before the device is made, because
        // SameSceneGivesTheNullDevicesCommandLog compares its lines with the null device's.
        system->Control().Log().SetEnabled(true);
        PresentParameters pp;
        pp.backBufferFormat = Format::X8R8G8B8;
        pp.presentationInterval = PresentInterval::Immediate;
        const Result r = system->CreateDevice(0, DeviceType::Hal, window->NativeHandle(),
                                              CreateFlags::MixedVertexProcessing, pp, device);
        // A display without OpenGL is a matter of the machine and skips the test; any other result
        // than kOk is a failure.
        if (r == kNotAvailable) GTEST_SKIP() << "no OpenGL context on the X display";
        ASSERT_EQ(r, kOk);
        ASSERT_EQ(pp.backBufferWidth, kWidth);
        ASSERT_EQ(pp.backBufferHeight, kHeight);
        // A second view of the object `device` owns, for the calls only the GL back end has, such
        // as ReadBackBuffer and Stats. It dangles once `device` is reset.
        gl = static_cast<GlDevice*>(device.get());
        // The depth surface has the back buffer's size, since Begin clears both and the lit mesh
        // test draws with the depth test on.
        ASSERT_EQ(device->CreateDepthStencilSurface(kWidth, kHeight, Format::D24X8, MultiSample::None, 0,
                                                    true, depth),
                  kOk);
        ASSERT_EQ(device->SetDepthStencilSurface(depth.get()), kOk);
    }

    void TearDown() override {
        testsupport::KeepLibrariesLoaded();
        // The objects go in the reverse order of their making: the depth surface before its
        // device, the device before its system, and the window last, since the device was created
        // on its native handle. gtest runs this after a skipped or failed SetUp too, where
        // resetting an empty pointer does nothing.
        depth.reset();
        device.reset();
        system.reset();
        window.reset();
        if (m_videoDriver.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", m_videoDriver.c_str(), 1);
    }

    // Called from SetUp, when the object is fully constructed, so a derived fixture's override
    // decides how the system is created. From a constructor the base version would run instead.
    virtual GlOptions Options() const { return {}; }

    // Reads the frame drawn so far (call before Present).
    void Capture() {
        // The size is checked because Pixel indexes `frame` with kWidth as the row length; another
        // size would make it read the wrong pixels. An assert here ends only Capture, not the test
        // that called End.
        uint32_t w = 0, h = 0;
        ASSERT_EQ(gl->ReadBackBuffer(frame, w, h), kOk);
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }
    // A coordinate off the screen fails the test but is clamped, so the read stays inside `frame`.
    // An ASSERT can't be used in a function that returns a value.
    uint32_t Pixel(int x, int y) const {
        EXPECT_TRUE(x >= 0 && y >= 0 && uint32_t(x) < kWidth && uint32_t(y) < kHeight) << x << "," << y;
        return frame[size_t(std::clamp(y, 0, int(kHeight) - 1)) * kWidth +
                     size_t(std::clamp(x, 0, int(kWidth) - 1))];
    }

    // Makes a texture of one level from width x height colours, row by row from the top. The copy
    // takes 4 bytes a texel, so `format` must be a 32-bit one. On a failed creation the pointer
    // comes back null after a recorded failure, which is why some callers assert it.
    std::unique_ptr<Texture> MakeTexture(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb,
                                         Format format = Format::A8R8G8B8) {
        std::unique_ptr<Texture> t;
        EXPECT_EQ(device->CreateTexture(width, height, 1, 0, format, Pool::Managed, t), kOk);
        if (!t) return t;
        LockedRect lr;
        EXPECT_EQ(t->LockRect(0, lr, nullptr, 0), kOk);
        // Copied row by row because the pitch of the locked rectangle may be larger than width *
        // 4.
        for (uint32_t y = 0; y < height; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.bits) + size_t(y) * uint32_t(lr.pitch),
                        &argb[size_t(y) * width], width * 4);
        EXPECT_EQ(t->UnlockRect(0), kOk);
        return t;
    }

    // Four vertices as a strip make the two triangles. The vertex format stays set afterwards, and
    // the hidden-draws test relies on that for its draw from a buffer.
    void DrawScreenQuad(const ScreenVertex quad[4]) {
        ASSERT_EQ(device->SetFVF(kScreenFvf), kOk);
        ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(ScreenVertex)), kOk);
    }

    // Clears depth to 1, the far plane, so that anything in view passes the depth test. A failed
    // assert returns from this helper only, and the test itself carries on.
    void Begin(uint32_t background) {
        ASSERT_EQ(device->Clear(ClearFlags::Target | ClearFlags::ZBuffer, background, 1.0f, 0), kOk);
        ASSERT_EQ(device->BeginScene(), kOk);
    }
    // The picture is read after the scene has ended and before Present hands the back buffer over.
    // From here on Pixel answers from the copy in `frame`, until the next End replaces it.
    void End() {
        ASSERT_EQ(device->EndScene(), kOk);
        Capture();
        ASSERT_EQ(device->Present(), kOk);
    }

    std::unique_ptr<platform::Window> window;
    std::unique_ptr<GlSystem> system;
    std::unique_ptr<Device> device;
    std::unique_ptr<Surface> depth;
    GlDevice* gl = nullptr;
    // The last captured picture, row by row from the top, kWidth pixels a row, as ARGB.
    std::vector<uint32_t> frame;

private:
    // The driver name found before SetUp replaced it; empty when the variable was not set, in
    // which case TearDown removes the variable again.
    std::string m_videoDriver;
};

TEST_F(GlDeviceTest, ScreenQuadsLandOnWholePixels) {
    // A 2 x 2 texture drawn over 2 x 2 pixels with linear filtering gives every pixel exactly one texel,
    // which only happens when texel and pixel centres meet.
    auto texture = MakeTexture(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    ASSERT_TRUE(texture);
    Begin(0xFF000000u);
    ScreenVertex quad[4];
    ScreenQuad(quad, 10, 20, 30, 40, 0xFFFFFFFFu);
    DrawScreenQuad(quad);
    // Set after the first, untextured quad and before the small one. With linear filtering, a
    // shift of even part of a texel would mix neighbouring colours and miss the tolerance of 3.
    for (SamplerState s : {SamplerState::MinFilter, SamplerState::MagFilter})
        ASSERT_EQ(device->SetSamplerState(0, s, Filter::Linear), kOk);
    ASSERT_EQ(device->SetTexture(0, texture.get()), kOk);
    // The edges lie at 49.5 and 51.5, so pixel 50 samples u = 0.5 / 2 = 0.25 and pixel 51 u =
    // 0.75: the centres of the two texels.
    ScreenQuad(quad, 50, 60, 52, 62, 0xFFFFFFFFu);
    DrawScreenQuad(quad);
    End();

    // The four corner pixels inside the 20 x 20 quad; the loop after it takes their neighbours
    // just outside, so a shift of one pixel in any direction shows.
    for (auto [x, y] : {std::pair{10, 20}, {29, 20}, {10, 39}, {29, 39}})
        EXPECT_TRUE(Near(Pixel(x, y), 0xFFFFFFFFu, 2)) << x << "," << y;
    for (auto [x, y] : {std::pair{9, 20}, {30, 20}, {10, 19}, {10, 40}, {30, 40}})
        EXPECT_TRUE(Near(Pixel(x, y), 0xFF000000u, 2)) << x << "," << y;
    EXPECT_TRUE(Near(Pixel(50, 60), 0xFFFF0000u, 3));
    EXPECT_TRUE(Near(Pixel(51, 60), 0xFF00FF00u, 3));
    EXPECT_TRUE(Near(Pixel(50, 61), 0xFF0000FFu, 3));
    EXPECT_TRUE(Near(Pixel(51, 61), 0xFFFFFFFFu, 3));
    EXPECT_TRUE(Near(Pixel(52, 60), 0xFF000000u, 2));
}

TEST_F(GlDeviceTest, LitTexturedMeshFollowsItsWorldSpaceLight) {
    // Two faces turned towards the camera, one to the left and one to the right; a sun shining along +x
    // lights the left one. Its texture half is red, the right face's green.
    const float s = 0.70710678f;
    // All corners of a face share one texture coordinate, the centre of its texel: u = 0.25 is the
    // red one and 0.75 the green one. The normals (-s, 0, -s) and (s, 0, -s) differ only in x, the
    // axis the sun shines along.
    const LitVertex faces[8] = {
        {-2, 1, 6, -s, 0, -s, 0.25f, 0.5f},  {0, 1, 4, -s, 0, -s, 0.25f, 0.5f},
        {-2, -1, 6, -s, 0, -s, 0.25f, 0.5f}, {0, -1, 4, -s, 0, -s, 0.25f, 0.5f},
        {0, 1, 4, s, 0, -s, 0.75f, 0.5f},    {2, 1, 6, s, 0, -s, 0.75f, 0.5f},
        {0, -1, 4, s, 0, -s, 0.75f, 0.5f},   {2, -1, 6, s, 0, -s, 0.75f, 0.5f},
    };
    // Four unused vertices first: the draw reaches the faces through its base vertex.
    std::unique_ptr<VertexBuffer> vb;
    ASSERT_EQ(
        device->CreateVertexBuffer(12 * sizeof(LitVertex), Usage::WriteOnly, kLitFvf, Pool::Managed, vb),
        kOk);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), kOk);
    std::memset(data, 0, 4 * sizeof(LitVertex));
    std::memcpy(static_cast<LitVertex*>(data) + 4, faces, sizeof faces);
    ASSERT_EQ(vb->Unlock(), kOk);
    // The indices count from 0 to 7 and the draw adds the base vertex 4, which gives vertices 4 to
    // 11. Without the base, the first face would collapse into the four zeroed vertices.
    const uint16_t indices[12] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
    std::unique_ptr<IndexBuffer> ib;
    ASSERT_EQ(device->CreateIndexBuffer(sizeof indices, Usage::WriteOnly, Format::Index16, Pool::Managed, ib),
              kOk);
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), kOk);
    std::memcpy(data, indices, sizeof indices);
    ASSERT_EQ(ib->Unlock(), kOk);
    auto texture = MakeTexture(2, 1, {0xFFFF0000u, 0xFF00FF00u});

    Material material;
    // With white ambient and diffuse, the result is the light's strength times the texel's colour.
    material.diffuse = material.ambient = {1, 1, 1, 1};
    Light sun;
    sun.type = LightType::Directional;
    sun.diffuse = {1, 1, 1, 1};
    sun.direction = {1, 0, 0};
    const Matrix projection = Perspective(90.0f, 1.0f, 100.0f);
    Matrix roll = Matrix::Identity();  // the camera turned upside down
    roll.m[0][0] = roll.m[1][1] = -1.0f;
    // Both points lie on their faces: the left one runs from (0, 4) to (-2, 6) in x and z, so at x
    // = -1.2 its depth is 5.2.
    const float left[3] = {-1.2f, 0, 5.2f}, right[3] = {1.2f, 0, 5.2f};

    ASSERT_EQ(device->SetMaterial(material), kOk);
    ASSERT_EQ(device->SetRenderState(RenderState::ZEnable, ZBuffer::On), kOk);
    ASSERT_EQ(device->SetRenderState(RenderState::Ambient, 0xFF404040u), kOk);
    ASSERT_EQ(device->SetTransform(TransformKind::Projection, projection), kOk);
    ASSERT_EQ(device->SetTransform(TransformKind::View, Matrix::Identity()), kOk);
    // The light is set once, under the identity view, and not again when the view changes. Its
    // direction has to be kept in world space and follow each later view; kept in the eye space of
    // this moment, it would light the wrong face once the camera is rolled.
    ASSERT_EQ(device->SetLight(0, sun), kOk);
    ASSERT_EQ(device->LightEnable(0, true), kOk);
    for (const Matrix& view : {Matrix::Identity(), roll}) {
        SCOPED_TRACE(&view == &roll ? "rolled view" : "plain view");
        ASSERT_EQ(device->SetTransform(TransformKind::View, view), kOk);
        Begin(0xFF000000u);
        ASSERT_EQ(device->SetTexture(0, texture.get()), kOk);
        ASSERT_EQ(device->SetFVF(kLitFvf), kOk);
        ASSERT_EQ(device->SetStreamSource(0, vb.get(), 0, sizeof(LitVertex)), kOk);
        ASSERT_EQ(device->SetIndices(ib.get()), kOk);
        // The arguments after the type are the base vertex 4, the lowest index 0, 8 vertices, the
        // first index 0 and 4 triangles.
        ASSERT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 4, 0, 8, 0, 4), kOk);
        End();
        int lx, ly, rx, ry;
        Project(view, projection, left, lx, ly);
        Project(view, projection, right, rx, ry);
        const uint32_t lit = Pixel(lx, ly), unlit = Pixel(rx, ry);
        // The direction towards the sun is -x, and its product with the left normal is 0.707. With
        // the ambient 0x40 / 255 = 0.25 that makes about 0.96, a red of some 244. On the right
        // face the product is negative and counts as 0, which leaves the ambient 64.
        EXPECT_GT(Red(lit), 170);
        EXPECT_LT(Green(lit), 40);
        EXPECT_LT(Red(unlit), 40);
        EXPECT_NEAR(Green(unlit), 64, 16);  // ambient light alone
        EXPECT_GT(Red(lit), Green(unlit) + 80);
        if (&view == &roll) {
            EXPECT_GT(lx, int(kWidth) / 2) << "the lit face is on the right of the rolled view";
        }
    }
}

TEST_F(GlDeviceTest, BlendingOverAKnownBackground) {
    // The source's alpha is 0x80 / 255 = 0.502. Red, green and blue of the background all differ,
    // so a swapped channel or factor shows up.
    const uint32_t background = 0xFF4080C0u, color = 0x80FF0000u;
    struct Case {
        uint32_t source, destination;
    } const cases[] = {
        {Blend::SrcAlpha, Blend::InvSrcAlpha}, {Blend::One, Blend::One},
        {Blend::Zero, Blend::InvSrcAlpha},     {Blend::DestColor, Blend::Zero},
        {Blend::BothSrcAlpha, Blend::Zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "blend " << c.source << " " << c.destination);
        Begin(background);
        ASSERT_EQ(device->SetRenderState(RenderState::AlphaBlendEnable, 1), kOk);
        ASSERT_EQ(device->SetRenderState(RenderState::SrcBlend, c.source), kOk);
        ASSERT_EQ(device->SetRenderState(RenderState::DestBlend, c.destination), kOk);
        ScreenVertex quad[4];
        ScreenQuad(quad, 0, 0, kWidth, kHeight, color);
        DrawScreenQuad(quad);
        End();
        // The expected colour is worked out here from the blend equation, source x factor +
        // destination x factor for each channel. For SrcAlpha and InvSrcAlpha red is 255 x 0.502 +
        // 64 x 0.498 = 160, green 64 and blue 96.
        const float a = float(color >> 24) / 255.0f;
        uint32_t expected = 0xFF000000u;
        for (int shift : {16, 8, 0}) {
            const float src = float(Channel(color, shift)) / 255.0f,
                        dst = float(Channel(background, shift)) / 255.0f;
            auto factor = [&](uint32_t blend) {
                switch (blend) {
                    case Blend::One:
                        return 1.0f;
                    case Blend::SrcAlpha:
                        return a;
                    case Blend::InvSrcAlpha:
                        return 1.0f - a;
                    case Blend::DestColor:
                        return dst;
                    default:
                        // Covers Blend::Zero. BothSrcAlpha also ends up here if asked for, but
                        // `both` below goes round the lookup.
                        return 0.0f;
                }
            };
            // "Both source alpha" sets the destination factor too.
            const bool both = c.source == Blend::BothSrcAlpha;
            // BothSrcAlpha comes with the destination factor Zero in the table, and that factor
            // must be ignored: the result has to equal the one of SrcAlpha with InvSrcAlpha. The
            // clamp matters for One with One, where red would reach 255 + 64.
            const float out =
                src * (both ? a : factor(c.source)) + dst * (both ? 1.0f - a : factor(c.destination));
            expected |= uint32_t(std::lround(std::clamp(out, 0.0f, 1.0f) * 255.0f)) << shift;
        }
        EXPECT_TRUE(Near(Pixel(80, 60), expected, 3));
    }
}

TEST_F(GlDeviceTest, FogThickensWithDistance) {
    // White quads at eye depths 10 and 90 in black fog, by vertex and by table, in every fog mode.
    struct Case {
        uint32_t mode;
        bool table;
    } const cases[] = {
        {FogMode::Linear, false}, {FogMode::Linear, true}, {FogMode::Exp, false},
        {FogMode::Exp, true},     {FogMode::Exp2, false},  {FogMode::Exp2, true},
    };
    const float start = 0.0f, end = 100.0f, density = 0.02f;
    // The quads stand side by side on the screen, so neither hides the other: x / z runs from -0.8
    // to -0.05 for the near one and from 0.05 to 0.8 for the far one, and both reach 0.5 up and
    // down.
    const ColorVertex quads[8] = {
        {-8, 5, 10, 0xFFFFFFFFu},     {-0.5f, 5, 10, 0xFFFFFFFFu}, {-8, -5, 10, 0xFFFFFFFFu},
        {-0.5f, -5, 10, 0xFFFFFFFFu}, {4.5f, 45, 90, 0xFFFFFFFFu}, {72, 45, 90, 0xFFFFFFFFu},
        {4.5f, -45, 90, 0xFFFFFFFFu}, {72, -45, 90, 0xFFFFFFFFu},
    };
    const Matrix projection = Perspective(90.0f, 1.0f, 1000.0f);
    const float nearPoint[3] = {-4, 0, 10}, farPoint[3] = {36, 0, 90};
    int nx, ny, fx, fy;
    Project(Matrix::Identity(), projection, nearPoint, nx, ny);
    Project(Matrix::Identity(), projection, farPoint, fx, fy);
    ASSERT_EQ(device->SetTransform(TransformKind::Projection, projection), kOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.table ? " table" : " vertex"));
        Begin(0xFF000000u);
        // The vertices carry no normals; with lighting off, their white arrives at the fog
        // unchanged.
        ASSERT_EQ(device->SetRenderState(RenderState::Lighting, 0), kOk);
        ASSERT_EQ(device->SetRenderState(RenderState::FogEnable, 1), kOk);
        ASSERT_EQ(device->SetRenderState(RenderState::FogColor, 0xFF000000u), kOk);
        ASSERT_EQ(device->SetRenderState(RenderState::FogStart, Bits(start)), kOk);
        ASSERT_EQ(device->SetRenderState(RenderState::FogEnd, Bits(end)), kOk);
        ASSERT_EQ(device->SetRenderState(RenderState::FogDensity, Bits(density)), kOk);
        // Exactly one of the two modes is on in each case, and both are written each time, so the
        // mode of the case before can't take part.
        ASSERT_EQ(device->SetRenderState(RenderState::FogTableMode, c.table ? c.mode : FogMode::None), kOk);
        ASSERT_EQ(device->SetRenderState(RenderState::FogVertexMode, c.table ? FogMode::None : c.mode), kOk);
        ASSERT_EQ(device->SetFVF(kColorFvf), kOk);
        ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quads, sizeof(ColorVertex)), kOk);
        ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quads + 4, sizeof(ColorVertex)),
                  kOk);
        End();
        // The share of the quad's own colour that is left. White in black fog makes red 255 times
        // this share. At depths 10 and 90 linear fog leaves 0.9 and 0.1, Exp 0.82 and 0.17, Exp2
        // 0.96 and 0.04.
        auto visibility = [&](float z) {
            switch (c.mode) {
                case FogMode::Linear:
                    return (end - z) / (end - start);
                case FogMode::Exp:
                    return std::exp(-density * z);
                default:
                    return std::exp(-(density * z) * (density * z));
            }
        };
        EXPECT_NEAR(Red(Pixel(nx, ny)), 255.0f * visibility(10), 12);
        EXPECT_NEAR(Red(Pixel(fx, fy)), 255.0f * visibility(90), 12);
        // Every mode must keep the two depths well apart. The smallest gap is that of Exp, about
        // 209 against 42, so fog that ignored the distance would fail here even within the
        // tolerances above.
        EXPECT_GT(Red(Pixel(nx, ny)), Red(Pixel(fx, fy)) + 100);
    }
}

TEST_F(GlDeviceTest, AlphaTestCutsAtItsReference) {
    // Each case names where the gradient meets its reference and which side of that column
    // survives the test. 128 of 255 is reached at about half the width, 192 at three quarters and
    // 64 at one quarter.
    struct Case {
        uint32_t reference, function;
        float cut;  // fraction of the width where the gradient crosses the reference
        bool drawnRightOfCut;
    } const cases[] = {
        {128, Compare::GreaterEqual, 0.5f, true},
        {192, Compare::Less, 0.75f, false},
        {64, Compare::Greater, 0.25f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reference " << c.reference << " function " << c.function);
        Begin(0xFF000000u);
        ASSERT_EQ(device->SetRenderState(RenderState::AlphaTestEnable, 1), kOk);
        ASSERT_EQ(device->SetRenderState(RenderState::AlphaRef, c.reference), kOk);
        ASSERT_EQ(device->SetRenderState(RenderState::AlphaFunc, c.function), kOk);
        // Alpha runs from 0 at the left edge to 255 at the right edge.
        ScreenVertex quad[4];
        ScreenQuad(quad, 0, 0, kWidth, kHeight, 0xFFFFFFFFu);
        // Only the two left corners lose their alpha; the colour stays white over the whole quad,
        // so a pixel is either white or the black background.
        quad[0].color = quad[2].color = 0x00FFFFFFu;
        DrawScreenQuad(quad);
        End();
        // The probes stand 8 percent of the width off the cut, beyond any rounding of the
        // gradient. For the cut at 0.5 they are columns 67 and 92, with alphas of about 108 and
        // 147 around the reference 128.
        const int before = int((c.cut - 0.08f) * kWidth), after = int((c.cut + 0.08f) * kWidth);
        EXPECT_EQ(Red(Pixel(before, 60)) > 128, !c.drawnRightOfCut);
        EXPECT_EQ(Red(Pixel(after, 60)) > 128, c.drawnRightOfCut);
    }
}

TEST_F(GlDeviceTest, TextureStagesCombineAsTheDeviceModelSays) {
    // The three alphas differ, so an operation that takes its alpha from the wrong source gives
    // another colour. The texture is a single texel, which makes the sampling position irrelevant.
    const uint32_t texel = 0x80336699u, diffuse = 0xFF6699CCu, factor = 0x40FF8000u;
    auto texture = MakeTexture(1, 1, {texel});
    auto unit = [](uint32_t c, int shift) { return float(Channel(c, shift)) / 255.0f; };
    struct StageSet {
        uint32_t colorOp, arg1, arg2;
    };
    // One setup of the two stages, with a function that gives the expected value from 0 to 1 for
    // the channel at a shift. A first stage followed by a disabled one is the end of the chain, so
    // the zero arguments there are never used.
    struct Case {
        const char* name;
        bool bound;
        StageSet stage0, stage1;
        std::function<float(int shift)> expected;
    };
    const uint32_t off = TextureOp::Disable;
    const Case cases[] = {
        {"modulate",
         true,
         {TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse},
         {off, 0, 0},
         [&](int s) { return unit(texel, s) * unit(diffuse, s); }},
        {"add",
         true,
         {TextureOp::Add, TextureArg::Texture, TextureArg::Diffuse},
         {off, 0, 0},
         [&](int s) { return std::min(1.0f, unit(texel, s) + unit(diffuse, s)); }},
        {"factor without a texture",
         false,
         {TextureOp::Modulate, TextureArg::Diffuse, TextureArg::TFactor},
         {off, 0, 0},
         [&](int s) { return unit(diffuse, s) * unit(factor, s); }},
        {"texture read without a texture",
         false,
         {TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse},
         {off, 0, 0},
         [&](int s) { return unit(diffuse, s); }},
        {"blend by factor alpha",
         true,
         {TextureOp::BlendFactorAlpha, TextureArg::Texture, TextureArg::Diffuse},
         {off, 0, 0},
         [&](int s) {
             // The factor's alpha is 0x40 / 255 = 0.251, so red is 51 x 0.251 + 102 x 0.749 = 89.
             const float a = float(factor >> 24) / 255.0f;
             return unit(texel, s) * a + unit(diffuse, s) * (1.0f - a);
         }},
        {"modulate alpha add colour",
         true,
         {TextureOp::SelectArg1, TextureArg::Texture, TextureArg::Current},
         {TextureOp::ModulateAlphaAddColor, TextureArg::Current, TextureArg::Diffuse},
         [&](int s) {
             // Stage 0 hands on the texel with its alpha, and stage 1 adds the diffuse colour
             // scaled by that alpha: red is 51 + 0.502 x 102 = 102, while blue, 153 + 0.502 x 204,
             // passes 255 and is cut off.
             return std::min(1.0f, unit(texel, s) + float(texel >> 24) / 255.0f * unit(diffuse, s));
         }},
        {"texture alpha replicated",
         true,
         {TextureOp::Modulate, TextureArg::Texture | TextureArg::AlphaReplicate, TextureArg::Diffuse},
         {off, 0, 0},
         [&](int s) { return float(texel >> 24) / 255.0f * unit(diffuse, s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin(0xFF000000u);
        ASSERT_EQ(device->SetRenderState(RenderState::TextureFactor, factor), kOk);
        ASSERT_EQ(device->SetTexture(0, c.bound ? texture.get() : nullptr), kOk);
        // Both stages are written for every case, including the disabled one, so nothing of the
        // previous case's stage 1 stays behind.
        const StageSet* stages[2] = {&c.stage0, &c.stage1};
        for (uint32_t i = 0; i < 2; ++i) {
            ASSERT_EQ(device->SetTextureStageState(i, TextureStageState::ColorOp, stages[i]->colorOp), kOk);
            ASSERT_EQ(device->SetTextureStageState(i, TextureStageState::ColorArg1, stages[i]->arg1), kOk);
            ASSERT_EQ(device->SetTextureStageState(i, TextureStageState::ColorArg2, stages[i]->arg2), kOk);
            // Stage 0 passes the texture's alpha on (the diffuse one without a texture).
            ASSERT_EQ(device->SetTextureStageState(i, TextureStageState::AlphaOp, TextureOp::SelectArg1),
                      kOk);
            ASSERT_EQ(device->SetTextureStageState(i, TextureStageState::AlphaArg1,
                                                   i == 0 ? TextureArg::Texture : TextureArg::Current),
                      kOk);
        }
        ScreenVertex quad[4];
        ScreenQuad(quad, 0, 0, kWidth, kHeight, diffuse);
        DrawScreenQuad(quad);
        End();
        // Alpha is left at 0 because Near doesn't look at it.
        uint32_t expected = 0;
        for (int shift : {16, 8, 0}) expected |= uint32_t(std::lround(c.expected(shift) * 255.0f)) << shift;
        EXPECT_TRUE(Near(Pixel(80, 60), expected, 3));
    }
}

TEST_F(GlDeviceTest, TextureMatrixTranslatesPairsByItsThirdRow) {
    auto texture = MakeTexture(2, 1, {0xFFFF0000u, 0xFF00FF00u});
    Matrix shift = Matrix::Identity();
    // A pair of coordinates goes through the matrix as (u, v, 1), so the third row is what gets
    // added. A translation in the fourth row, as for positions, would do nothing here.
    shift.m[2][0] = 0.5f;
    for (bool transformed : {false, true}) {
        Begin(0xFF000000u);
        ASSERT_EQ(device->SetTexture(0, texture.get()), kOk);
        ASSERT_EQ(device->SetTransform(TransformKind::Texture0, shift), kOk);
        ASSERT_EQ(
            device->SetTextureStageState(0, TextureStageState::TextureTransformFlags,
                                         transformed ? TextureTransform::Count2 : TextureTransform::Disable),
            kOk);
        ScreenVertex quad[4];
        // The quad spans only u = 0 to 0.5, the red texel. Its middle pixel has u of about 0.25;
        // the shift takes it to 0.75, into the green one.
        ScreenQuad(quad, 0, 0, kWidth, kHeight, 0xFFFFFFFFu, 0.0f, 0.0f, 0.5f, 1.0f);
        DrawScreenQuad(quad);
        End();
        EXPECT_TRUE(Near(Pixel(80, 60), transformed ? 0xFF00FF00u : 0xFFFF0000u, 2)) << transformed;
    }
}

TEST_F(GlDeviceTest, DynamicBuffersAppendAndDiscard) {
    std::unique_ptr<VertexBuffer> vb;
    // Room for exactly two quads, so the third write has to reuse the first one's place.
    ASSERT_EQ(device->CreateVertexBuffer(8 * sizeof(ScreenVertex), Usage::Dynamic | Usage::WriteOnly,
                                         kScreenFvf, Pool::Default, vb),
              kOk);
    // Writes one quad and draws it at once, inside the same scene. `first` counts vertices, and
    // the lock takes the matching range in bytes.
    auto write = [&](uint32_t first, uint32_t flags, float left, uint32_t color) {
        void* data = nullptr;
        ASSERT_EQ(vb->Lock(first * sizeof(ScreenVertex), 4 * sizeof(ScreenVertex), &data, flags), kOk);
        ScreenQuad(static_cast<ScreenVertex*>(data), left, 10, left + 20, 30, color);
        ASSERT_EQ(vb->Unlock(), kOk);
        ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, first, 2), kOk);
    };
    Begin(0xFF000000u);
    ASSERT_EQ(device->SetFVF(kScreenFvf), kOk);
    ASSERT_EQ(device->SetStreamSource(0, vb.get(), 0, sizeof(ScreenVertex)), kOk);
    write(0, LockFlags::Discard, 10, 0xFFFF0000u);
    write(4, LockFlags::NoOverwrite, 40, 0xFF00FF00u);
    // Overwrites the vertices the red quad was drawn from. The red quad must still be in the
    // picture, so a discarding lock may not change what earlier draws read.
    write(0, LockFlags::Discard, 70, 0xFF0000FFu);
    End();
    EXPECT_TRUE(Near(Pixel(20, 20), 0xFFFF0000u, 2));
    EXPECT_TRUE(Near(Pixel(50, 20), 0xFF00FF00u, 2));
    EXPECT_TRUE(Near(Pixel(80, 20), 0xFF0000FFu, 2));
}

// Hidden draws, from memory or from a buffer, leave the back buffer as it was; shown again, draws land.
TEST_F(GlDeviceTest, HiddenDrawsPutNothingOnTheBackBuffer) {
    std::unique_ptr<VertexBuffer> vb;
    ASSERT_EQ(
        device->CreateVertexBuffer(4 * sizeof(ScreenVertex), Usage::WriteOnly, kScreenFvf, Pool::Managed, vb),
        kOk);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), kOk);
    ScreenQuad(static_cast<ScreenVertex*>(data), 40, 10, 60, 30, 0xFF00FF00u);
    ASSERT_EQ(vb->Unlock(), kOk);
    Begin(0xFF000000u);
    ScreenVertex quad[4];
    device->HideDraws(true);
    ScreenQuad(quad, 10, 10, 30, 30, 0xFFFF0000u);
    DrawScreenQuad(quad);
    // The vertex format is still the one DrawScreenQuad has set, so only the stream is needed for
    // the draw from the buffer.
    ASSERT_EQ(device->SetStreamSource(0, vb.get(), 0, sizeof(ScreenVertex)), kOk);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), kOk);
    device->HideDraws(false);
    // Proves that the switch works in both directions: without this quad, a device that had
    // stopped drawing altogether would pass.
    ScreenQuad(quad, 70, 10, 90, 30, 0xFF0000FFu);
    DrawScreenQuad(quad);
    End();
    EXPECT_TRUE(Near(Pixel(20, 20), 0xFF000000u, 2));
    EXPECT_TRUE(Near(Pixel(50, 20), 0xFF000000u, 2));
    EXPECT_TRUE(Near(Pixel(80, 20), 0xFF0000FFu, 2));
}

TEST_F(GlDeviceTest, IndexedDrawsFindTheirVerticesThroughTheBaseVertex) {
    // Three quads in clip space (identity transforms): red on the left, green in the middle, blue on the
    // right.
    std::vector<ColorVertex> vertices;
    const uint32_t colors[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (int q = 0; q < 3; ++q) {
        // The quads start at -0.9, -0.3 and 0.3 and are 0.5 wide, which leaves gaps of 0.1 between
        // them.
        const float left = -0.9f + 0.6f * float(q), right = left + 0.5f;
        for (auto [x, y] : {std::pair{left, 0.5f}, {right, 0.5f}, {left, -0.5f}, {right, -0.5f}})
            vertices.push_back({x, y, 0.5f, colors[q]});
    }
    std::unique_ptr<VertexBuffer> vb;
    ASSERT_EQ(device->CreateVertexBuffer(uint32_t(vertices.size() * sizeof(ColorVertex)), Usage::WriteOnly,
                                         kColorFvf, Pool::Managed, vb),
              kOk);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), kOk);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(ColorVertex));
    ASSERT_EQ(vb->Unlock(), kOk);
    // The first six indices make a quad of vertices 0 to 3, the next six one of vertices 4 to 7.
    // The third quad can only be reached with a base vertex.
    const uint16_t indices[12] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
    std::unique_ptr<IndexBuffer> ib;
    ASSERT_EQ(device->CreateIndexBuffer(sizeof indices, Usage::WriteOnly, Format::Index16, Pool::Managed, ib),
              kOk);
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), kOk);
    std::memcpy(data, indices, sizeof indices);
    ASSERT_EQ(ib->Unlock(), kOk);

    // The vertex used is the index plus the base vertex. Base 4 with the second six indices gives
    // 8 to 11, quad 2; base -4 with them gives 0 to 3, quad 0. A negative base is fine only
    // because the lowest index there is 4.
    struct Case {
        int32_t baseVertex;
        uint32_t minIndex, startIndex;
        int quad;
    } const cases[] = {{0, 0, 0, 0}, {4, 0, 0, 1}, {0, 4, 6, 1}, {8, 0, 0, 2}, {-4, 4, 6, 0}, {4, 4, 6, 2}};
    // Columns 28, 80 and 132, one inside each quad: in clip space about -0.65, 0 and 0.65.
    const int probes[3] = {int(kWidth) * 1 / 5 - 4, int(kWidth) / 2, int(kWidth) * 4 / 5 + 4};
    ASSERT_EQ(device->SetRenderState(RenderState::Lighting, 0), kOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << c.baseVertex << " start " << c.startIndex);
        Begin(0xFF000000u);
        ASSERT_EQ(device->SetFVF(kColorFvf), kOk);
        ASSERT_EQ(device->SetStreamSource(0, vb.get(), 0, sizeof(ColorVertex)), kOk);
        ASSERT_EQ(device->SetIndices(ib.get()), kOk);
        ASSERT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, c.baseVertex, c.minIndex, 4,
                                               c.startIndex, 2),
                  kOk);
        End();
        for (int q = 0; q < 3; ++q)
            EXPECT_TRUE(Near(Pixel(probes[q], 60), q == c.quad ? colors[q] : 0xFF000000u, 2)) << "quad " << q;
    }
}

// Screen-space vertices in a buffer (converted for GL on their way): a write after the buffer was drawn shows
// in the next draw, indexed or not, through the base vertex, and from a stream offset off the stride.
TEST_F(GlDeviceTest, ScreenVerticesInBuffersFollowTheirWrites) {
    // One dword ahead of the quads, so that a stream offset can start them off the buffer's own stride.
    constexpr uint32_t kLead = 4, kQuadBytes = 4 * sizeof(ScreenVertex);
    std::unique_ptr<VertexBuffer> vb;
    ASSERT_EQ(
        device->CreateVertexBuffer(kLead + 2 * kQuadBytes, Usage::WriteOnly, kScreenFvf, Pool::Managed, vb),
        kOk);
    const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    std::unique_ptr<IndexBuffer> ib;
    ASSERT_EQ(device->CreateIndexBuffer(sizeof indices, Usage::WriteOnly, Format::Index16, Pool::Managed, ib),
              kOk);
    void* data = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), kOk);
    std::memcpy(data, indices, sizeof indices);
    ASSERT_EQ(ib->Unlock(), kOk);
    // Quad `q` (left or right half) in the colour, written at byte `at`.
    auto write = [&](uint32_t at, int q, uint32_t color) {
        // Locks only the quad's own bytes, so the other quad has to keep its contents. Quad 0
        // covers columns 10 to 69 and quad 1 columns 90 to 149, around the probes at 40 and 120.
        void* bytes = nullptr;
        ASSERT_EQ(vb->Lock(at, kQuadBytes, &bytes, 0), kOk);
        const float left = q ? 90.0f : 10.0f;
        ScreenQuad(static_cast<ScreenVertex*>(bytes), left, 40, left + 60, 80, color);
        ASSERT_EQ(vb->Unlock(), kOk);
    };

    // The steps build on each other, since the buffer keeps what earlier ones wrote. A quad takes
    // 112 bytes, so the second starts at byte 116. The write at byte 0 spoils the first quad but
    // ends at byte 111, which is why the last step still finds the second one in green.
    struct Step {
        const char* what;
        uint32_t writeAt;  // ~0u: no write
        int quad;
        uint32_t color;
        uint32_t streamOffset;
        int32_t baseVertex;
        bool indexed;
        uint32_t left, right;  // expected at the left and right probes
    } const steps[] = {
        {"first draw", kLead, 0, 0xFFFF0000u, kLead, 0, true, 0xFFFF0000u, 0xFF000000u},
        {"rewritten after it was drawn", kLead, 0, 0xFF0000FFu, kLead, 0, true, 0xFF0000FFu, 0xFF000000u},
        {"second quad through the base vertex", kLead + kQuadBytes, 1, 0xFF00FF00u, kLead, 4, true,
         0xFF000000u, 0xFF00FF00u},
        {"second quad as a strip", ~0u, 0, 0, kLead + kQuadBytes, 0, false, 0xFF000000u, 0xFF00FF00u},
        {"the same bytes from a stream offset off the stride", 0, 1, 0xFFFFFF00u, 0, 0, true, 0xFF000000u,
         0xFFFFFF00u},
        {"back on the stride", ~0u, 0, 0, kLead + kQuadBytes, 0, true, 0xFF000000u, 0xFF00FF00u},
    };
    ASSERT_EQ(device->SetRenderState(RenderState::Lighting, 0), kOk);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The write comes before the frame begins, after the previous step has drawn from the same
        // buffer: a converted copy kept from that draw would show the old colours.
        if (step.writeAt != ~0u) write(step.writeAt, step.quad, step.color);
        Begin(0xFF000000u);
        ASSERT_EQ(device->SetFVF(kScreenFvf), kOk);
        // The offset is in bytes and the base vertex counts on from it: offset 4 with base vertex
        // 4 reads from 4 + 4 x 28 = 116, the same place the strip reaches with the offset alone.
        ASSERT_EQ(device->SetStreamSource(0, vb.get(), step.streamOffset, sizeof(ScreenVertex)), kOk);
        ASSERT_EQ(device->SetIndices(ib.get()), kOk);
        if (step.indexed)
            ASSERT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, step.baseVertex, 0, 4, 0, 2),
                      kOk);
        else
            ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), kOk);
        End();
        EXPECT_TRUE(Near(Pixel(40, 60), step.left, 2));
        EXPECT_TRUE(Near(Pixel(120, 60), step.right, 2));
    }
}

// Indexed draws from the caller's memory take their vertices from minIndex on, with 16- and 32-bit indices,
// for vertices GL reads as they are and for screen vertices it reads converted.
TEST_F(GlDeviceTest, IndexedDrawsFromMemoryStartAtTheirMinimumIndex) {
    // Quad 0 at the left in red, quad 1 at the right in green, in both kinds of vertex.
    ScreenVertex screen[8];
    // Both kinds of vertex are made from these quads, so the same two probes serve all four draws.
    ScreenQuad(screen, 10, 40, 70, 80, 0xFFFF0000u);
    ScreenQuad(screen + 4, 90, 40, 150, 80, 0xFF00FF00u);
    std::vector<ColorVertex> clip;
    for (const ScreenVertex& v : screen)
        clip.push_back(
            {(v.x + 0.5f) / kWidth * 2.0f - 1.0f, 1.0f - (v.y + 0.5f) / kHeight * 2.0f, 0.5f, v.color});
    // Only vertices 4 to 7 are named, so quad 0 must never appear; a draw that took its vertices
    // from the start of the array would paint the left probe red.
    const uint16_t small[6] = {4, 5, 6, 5, 7, 6};
    const uint32_t large[6] = {4, 5, 6, 5, 7, 6};
    ASSERT_EQ(device->SetRenderState(RenderState::Lighting, 0), kOk);
    for (const bool converted : {true, false})
        for (const bool wide : {false, true}) {
            SCOPED_TRACE(testing::Message() << (converted ? "screen" : "clip") << (wide ? " 32" : " 16"));
            Begin(0xFF000000u);
            ASSERT_EQ(device->SetFVF(converted ? kScreenFvf : kColorFvf), kOk);
            // The pointer is to vertex 0 even though the draw starts at minimum index 4: the
            // device must do the skipping itself, with the stride of the format in use.
            const void* vertices = converted ? static_cast<const void*>(screen) : clip.data();
            ASSERT_EQ(device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 4, 4, 2,
                                                     wide ? static_cast<const void*>(large) : small,
                                                     wide ? Format::Index32 : Format::Index16, vertices,
                                                     converted ? sizeof(ScreenVertex) : sizeof(ColorVertex)),
                      kOk);
            End();
            EXPECT_TRUE(Near(Pixel(40, 60), 0xFF000000u, 2));
            EXPECT_TRUE(Near(Pixel(120, 60), 0xFF00FF00u, 2));
        }
}

// GL unbinds a deleted buffer from the arrays that read from it, and its name may come back for another
// buffer: pointing an array at the same offset of the buffer under that name must reach GL again.
TEST_F(GlDeviceTest, ArraysArePointedAgainAfterTheirBufferIsDeleted) {
    // The device's context is current; this cache works on it beside the device's own, which draws no more.
    gl::GlApi api;
    // Load reports through this pointer what it could not find, and the assert prints it.
    const char* missing = nullptr;
    ASSERT_TRUE(api.Load(missing)) << missing;
    GlStats stats;
    gl::GlCache cache(api, stats);
    GLuint name = 0;
    // One name is reserved and used in both rounds on purpose, so that the reuse happens on any
    // driver instead of depending on which name GenBuffers would hand out next.
    api.GenBuffers(1, &name);
    const std::vector<uint8_t> bytes(64, 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round ? "a new buffer under the deleted one's name" : "the first buffer");
        // Binding a name that no buffer holds makes one under it.
        cache.ArrayBuffer(name);
        api.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes.size()), bytes.data(), GL_STATIC_DRAW);
        // Both rounds pass the same size, stride and offset under the same buffer name. To a cache
        // that still remembered the first round, the second would look like nothing new.
        cache.ArrayPointer(gl::GlCache::VertexArray, 3, GL_FLOAT, 16, nullptr);
        cache.TexCoordPointer(0, 2, 16, reinterpret_cast<const void*>(uintptr_t(8)));
        GLint vertices = -1, coordinates = -1;
        glGetIntegerv(GL_VERTEX_ARRAY_BUFFER_BINDING, &vertices);
        // The query for the texture coordinates answers for the client's active unit, so unit 0 is
        // chosen first.
        api.ClientActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, &coordinates);
        EXPECT_EQ(GLuint(vertices), name);
        EXPECT_EQ(GLuint(coordinates), name);
        // Told before the name is deleted. If the cache kept its record, it would hold back the
        // pointer calls of the next round, while GL has already dropped the binding, as the query
        // below shows.
        cache.ForgetBuffer(name);
        api.DeleteBuffers(1, &name);
        glGetIntegerv(GL_VERTEX_ARRAY_BUFFER_BINDING, &vertices);
        EXPECT_EQ(vertices, 0);
    }
}

// A frame captured for the benchmarks' plain GL program: from the Present after the request to the next,
// every draw of triangles with its stage 0 texture, blending and colours, strips and indexed lists turned
// into triangle lists in their own winding; lines are left out. The matrix takes the corners where GL drew
// them.
TEST_F(GlDeviceTest, ACapturedFrameHoldsItsTrianglesTexturesAndStates) {
    testsupport::TempDir folder;
    const std::string path = folder.File("frame.cap");
    auto texture = MakeTexture(2, 1, {0x80FF0000u, 0xFF0000FFu});
    ASSERT_TRUE(texture);
    // This only asks for a capture. The empty frame that follows is needed because its Present is
    // what starts the recording, and the Present of the second frame ends it.
    ASSERT_TRUE(CaptureNextFrame(*device, path));
    Begin(0xFF000000u);
    End();  // the capture starts with the next frame
    Begin(0xFF000000u);
    ASSERT_EQ(device->SetTexture(0, texture.get()), kOk);
    ASSERT_EQ(device->SetRenderState(RenderState::AlphaBlendEnable, 1), kOk);
    ASSERT_EQ(device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha), kOk);
    ASSERT_EQ(device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha), kOk);
    ScreenVertex quad[4];
    ScreenQuad(quad, 10, 20, 30, 40, 0xFF00FF00u);
    DrawScreenQuad(quad);
    ASSERT_EQ(device->SetTexture(0, nullptr), kOk);
    ASSERT_EQ(device->SetRenderState(RenderState::AlphaBlendEnable, 0), kOk);
    // A line, then two triangles of colour vertices found through indices.
    const ColorVertex vertices[4] = {{-0.5f, 0.5f, 0.5f, 0xFF112233u},
                                     {0.5f, 0.5f, 0.5f, 0xFF445566u},
                                     {-0.5f, -0.5f, 0.5f, 0xFF778899u},
                                     {0.5f, -0.5f, 0.5f, 0xFFAABBCCu}};
    ASSERT_EQ(device->SetFVF(kColorFvf), kOk);
    ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::LineList, 1, vertices, sizeof(ColorVertex)), kOk);
    const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    ASSERT_EQ(device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, indices, Format::Index16,
                                             vertices, sizeof(ColorVertex)),
              kOk);
    End();

    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t at = 0;
    // Reads the next word and moves on. Past the end it gives 0 but still moves, so a file that is
    // too short is caught by the comparison of `at` with the size at the end. Each call consumes
    // four bytes, so the checks below must stay in the file's order.
    auto u32 = [&]() {
        uint32_t v = 0;
        if (at + 4 <= bytes.size()) std::memcpy(&v, &bytes[at], 4);
        at += 4;
        return v;
    };
    auto f32 = [&]() {
        const uint32_t v = u32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    };
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(0, std::memcmp(bytes.data(), "ORVFRAME", 8));
    at = 8;
    EXPECT_EQ(1u, u32());
    EXPECT_EQ(kWidth, u32());
    EXPECT_EQ(kHeight, u32());
    // One texture, although the frame has two triangle draws, because the second draws without
    // any. Its width and height follow, then its two texels as red, green, blue, alpha bytes, in
    // another order than the ARGB words given to MakeTexture.
    ASSERT_EQ(1u, u32());
    EXPECT_EQ(2u, u32());
    EXPECT_EQ(1u, u32());
    const std::vector<uint8_t> texels(bytes.begin() + ptrdiff_t(at), bytes.begin() + ptrdiff_t(at + 8));
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 128, 0, 0, 255, 255}), texels);
    at += 8;
    // Two draws and not three: the line list must not be in the file.
    ASSERT_EQ(2u, u32());
    struct Corner {
        float x, y, z, w, u, v;
        uint32_t rgba;
    };
    // Reads one draw: ten state words, a matrix of 16 floats, the number of corners, then seven
    // words for each corner. Six corners make 40 + 64 + 4 + 168 = 276 bytes.
    auto draw = [&](std::vector<uint32_t>& states, float(&matrix)[16], std::vector<Corner>& corners) {
        states.clear();
        for (int i = 0; i < 10; ++i) states.push_back(u32());
        for (float& m : matrix) m = f32();
        corners.resize(u32());
        for (Corner& c : corners) {
            c.x = f32(), c.y = f32(), c.z = f32(), c.w = f32(), c.u = f32(), c.v = f32();
            c.rgba = u32();
        }
    };
    // Where GL puts a corner on the screen: its pixel column and row.
    auto pixel = [](const float(&m)[16], const Corner& c) {
        float clip[4];
        // The corner is a row vector and the matrix is stored row by row, so m[12] to m[15] hold
        // the translation.
        for (int k = 0; k < 4; ++k) clip[k] = c.x * m[k] + c.y * m[4 + k] + c.z * m[8 + k] + c.w * m[12 + k];
        return std::pair{(clip[0] / clip[3] + 1.0f) * 0.5f * float(kWidth),
                         (1.0f - clip[1] / clip[3]) * 0.5f * float(kHeight)};
    };
    std::vector<uint32_t> states;
    float matrix[16];
    std::vector<Corner> corners;
    draw(states, matrix, corners);
    // The texture, blending on from the source's alpha, the strip's two triangles turning the same way.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, Blend::SrcAlpha, Blend::InvSrcAlpha}),
              std::vector<uint32_t>(states.begin(), states.begin() + 4));
    ASSERT_EQ(6u, corners.size());
    // A strip of corners 0 to 3 becomes the triangles 0, 1, 2 and 2, 1, 3; the second swaps its
    // first two so that both keep the same winding. The positions are whole numbers because the
    // matrix includes the half pixel that ScreenQuad took off.
    const std::pair<float, float> expected[6] = {{10, 20}, {30, 20}, {10, 40}, {10, 40}, {30, 20}, {30, 40}};
    for (size_t i = 0; i < 6; ++i) {
        const auto [x, y] = pixel(matrix, corners[i]);
        EXPECT_NEAR(expected[i].first, x, 0.01f) << i;
        EXPECT_NEAR(expected[i].second, y, 0.01f) << i;
        EXPECT_EQ(0xFF00FF00u, corners[i].rgba) << i;
    }
    // The last corner is the quad's bottom right one, where both texture coordinates are 1.
    EXPECT_EQ(1.0f, corners[5].u);
    EXPECT_EQ(1.0f, corners[5].v);
    draw(states, matrix, corners);
    // All bits set stands for a draw without a texture, and the word after it says that blending
    // is off.
    EXPECT_EQ(~0u, states[0]);
    EXPECT_EQ(0u, states[1]);
    ASSERT_EQ(6u, corners.size());
    // The colours follow the indices 0, 1, 2, 1, 3, 2, with red and blue changed over: 0xFF112233
    // is stored as 0xFF332211.
    const uint32_t rgba[6] = {0xFF332211u, 0xFF665544u, 0xFF998877u, 0xFF665544u, 0xFFCCBBAAu, 0xFF998877u};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(rgba[i], corners[i].rgba) << i;
    // Nothing may be left over or missing: every byte of the file has been accounted for by the
    // reads above.
    EXPECT_EQ(bytes.size(), at);
}

TEST_F(GlDeviceTest, SameSceneGivesTheNullDevicesCommandLog) {
    // What the renderer asks of a device, recorded by both back ends.
    auto scene = [](Device& d) -> std::vector<std::string> {
        std::vector<std::string> failures;
        auto check = [&](Result r, const char* what) {
            if (Failed(r)) failures.push_back(what);
        };
        std::unique_ptr<Texture> texture;
        check(d.CreateTexture(4, 4, 0, 0, Format::A8R8G8B8, Pool::Managed, texture), "texture");
        std::unique_ptr<VertexBuffer> vb;
        check(d.CreateVertexBuffer(4 * sizeof(ScreenVertex), Usage::WriteOnly, kScreenFvf, Pool::Managed, vb),
              "vb");
        if (!texture || !vb) return failures;
        LockedRect lr;
        check(texture->LockRect(0, lr, nullptr, 0), "lock texture");
        std::memset(lr.bits, 0x7F, size_t(lr.pitch) * 4);
        check(texture->UnlockRect(0), "unlock texture");
        void* data = nullptr;
        check(vb->Lock(0, 0, &data, 0), "lock vb");
        ScreenQuad(static_cast<ScreenVertex*>(data), 0, 0, 32, 32, 0xFF808080u);
        check(vb->Unlock(), "unlock vb");
        check(d.Clear(ClearFlags::Target, 0xFF102030u, 1.0f, 0), "clear");
        check(d.BeginScene(), "begin");
        check(d.SetRenderState(RenderState::AlphaBlendEnable, 1), "blend");
        check(d.SetSamplerState(0, SamplerState::AddressU, Address::Clamp), "sampler");
        check(d.SetTextureStageState(0, TextureStageState::ColorArg2, TextureArg::Diffuse), "stage");
        check(d.SetTexture(0, texture.get()), "set texture");
        check(d.SetFVF(kScreenFvf), "fvf");
        check(d.SetStreamSource(0, vb.get(), 0, sizeof(ScreenVertex)), "stream");
        check(d.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), "draw");
        // Two strip triangles from vertex 1 need vertices 1 to 4, but the buffer ends with vertex
        // 3. Both back ends have to refuse this, which is why the one expected failure bears this
        // name.
        check(d.DrawPrimitive(PrimitiveType::TriangleStrip, 1, 2), "draw past the end is refused");
        check(d.EndScene(), "end");
        check(d.Present(), "present");
        return failures;
    };
    const std::vector<std::string> expectedFailures = {"draw past the end is refused"};

    NullSystem null(NullProfile::Default());
    std::unique_ptr<Device> nullDevice;
    PresentParameters pp;
    pp.backBufferWidth = kWidth;
    pp.backBufferHeight = kHeight;
    pp.backBufferFormat = Format::X8R8G8B8;
    pp.presentationInterval = PresentInterval::Immediate;
    ASSERT_EQ(
        null.CreateDevice(0, DeviceType::Hal, nullptr, CreateFlags::MixedVertexProcessing, pp, nullDevice),
        kOk);
    // Drops the lines from creating the device. The GL log is cleared in the same way below,
    // because SetUp has already made a depth surface there that the null device never had.
    null.Control().Log().Clear();
    EXPECT_EQ(scene(*nullDevice), expectedFailures);
    const std::vector<std::string> nullLines = null.Control().Log().Lines();

    system->Control().Log().Clear();
    EXPECT_EQ(scene(*device), expectedFailures);
    EXPECT_EQ(system->Control().Log().Lines(), nullLines);
    // Two empty logs would be equal as well; this makes sure that something was recorded.
    EXPECT_GT(nullLines.size(), 15u);
}

TEST_F(GlDeviceTest, RedundantStatesNeverReachGl) {
    auto texture = MakeTexture(1, 1, {0xFF808080u});
    ScreenVertex quad[4];
    ScreenQuad(quad, 0, 0, 40, 40, 0xFFFFFFFFu);
    Matrix world = Matrix::Identity();
    // Moved off the identity, so that the first round really has a new matrix to set. The quad is
    // already in screen space and doesn't move with it.
    world.m[3][0] = 2.0f;
    // Everything one object of a frame would set, followed by a draw, so that states held back
    // until a draw are counted too.
    auto frameStates = [&] {
        ASSERT_EQ(device->SetRenderState(RenderState::AlphaBlendEnable, 1), kOk);
        ASSERT_EQ(device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha), kOk);
        ASSERT_EQ(device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha), kOk);
        ASSERT_EQ(device->SetRenderState(RenderState::ZWriteEnable, 0), kOk);
        ASSERT_EQ(device->SetSamplerState(0, SamplerState::AddressU, Address::Clamp), kOk);
        ASSERT_EQ(device->SetTextureStageState(0, TextureStageState::ColorArg2, TextureArg::Diffuse), kOk);
        ASSERT_EQ(device->SetTransform(TransformKind::World, world), kOk);
        ASSERT_EQ(device->SetTexture(0, texture.get()), kOk);
        DrawScreenQuad(quad);
    };
    Begin(0xFF000000u);
    frameStates();
    const uint64_t afterFirst = gl->Stats().stateCalls;
    frameStates();
    frameStates();
    // Two more rounds with the same values and still the same count: no state call went to GL,
    // although each round drew.
    EXPECT_EQ(gl->Stats().stateCalls, afterFirst);
    ASSERT_EQ(device->SetRenderState(RenderState::DestBlend, Blend::One), kOk);
    DrawScreenQuad(quad);
    // One changed state costs exactly one call, which also shows that the count above did not
    // stand still because nothing is ever counted.
    EXPECT_EQ(gl->Stats().stateCalls, afterFirst + 1);
    // Three draws from the rounds and one after the change: only states are held back, never
    // draws.
    EXPECT_EQ(gl->Stats().drawCalls, 4u);
    End();
}

// Mesa's software rasterisers filter anisotropically with no bound on the work: a thin ring seen edge-on took
// seconds a frame there and stopped the picture. On them the device offers no anisotropy, and a stage that
// asks for it anyway draws its texture without.
TEST_F(GlDeviceTest, ASoftwareRasteriserDrawsWithoutAnisotropy) {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!gl::IsSoftwareRasteriser(renderer))
        GTEST_SKIP() << "the driver is no software rasteriser: " << (renderer ? renderer : "?");
    Caps caps;
    // The offer comes first: a maximum of 1 and no filter or raster flags for anisotropy. The rest
    // of the test then ignores that offer and asks for 16.
    ASSERT_EQ(device->GetDeviceCaps(caps), kOk);
    EXPECT_EQ(caps.maxAnisotropy, 1u);
    EXPECT_EQ(caps.textureFilterCaps & (FilterCaps::MinAnisotropic | FilterCaps::MagAnisotropic), 0u);
    EXPECT_EQ(caps.rasterCaps & RasterCaps::Anisotropy, 0u);

    // All four texels have the same colour, so the pixel shows that the texture was drawn,
    // whatever the filter. Whether the filter was really lowered is asked of GL below.
    auto texture = MakeTexture(2, 2, {0xFF20C040u, 0xFF20C040u, 0xFF20C040u, 0xFF20C040u});
    for (SamplerState state : {SamplerState::MinFilter, SamplerState::MagFilter})
        ASSERT_EQ(device->SetSamplerState(0, state, Filter::Anisotropic), kOk);
    ASSERT_EQ(device->SetSamplerState(0, SamplerState::MipFilter, Filter::Linear), kOk);
    ASSERT_EQ(device->SetSamplerState(0, SamplerState::MaxAnisotropy, 16), kOk);
    ASSERT_EQ(device->SetTexture(0, texture.get()), kOk);
    ASSERT_EQ(device->SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::SelectArg1), kOk);
    ASSERT_EQ(device->SetTextureStageState(0, TextureStageState::ColorArg1, TextureArg::Texture), kOk);
    Begin(0xFF000000u);
    ScreenVertex quad[4];
    ScreenQuad(quad, 0, 0, 160, 120, 0xFFFFFFFFu);
    DrawScreenQuad(quad);
    End();
    EXPECT_TRUE(Near(Pixel(80, 60), 0xFF20C040u, 2));

    gl::GlApi api;
    const char* missing = nullptr;
    ASSERT_TRUE(api.Load(missing)) << missing;
    // The active unit is read, changed for the query and put back, because these calls go straight
    // to GL, behind the device, which would otherwise find another unit active than it left.
    GLint unit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    api.ActiveTexture(GL_TEXTURE0);
    // Starts at 0, so a query that wrote nothing could not pass for the expected 1. It reads the
    // texture of the draw above, which is still bound to unit 0.
    GLfloat anisotropy = 0.0f;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    api.ActiveTexture(GLenum(unit));
    EXPECT_EQ(anisotropy, 1.0f);
}

TEST(GlApiTest, SoftwareRasterisersAreKnownByTheRendererTheyName) {
    // The Radeon string mentions LLVM just as the llvmpipe one does, and the Intel string mentions
    // Mesa, so neither word alone may decide. An empty or null name counts as no software
    // rasteriser.
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gl::IsSoftwareRasteriser(c.renderer), c.software) << (c.renderer ? c.renderer : "(null)");
}

// The benchmarks tell a leak of GL objects from the driver's own growth by the live counts: a texture and a
// buffer drawn with hold one GL object each until they are released, whatever was drawn before.
TEST_F(GlDeviceTest, ReleasedTexturesAndBuffersGiveTheirGlObjectsBack) {
    // A copy, taken before the rounds; each round compares with it and not with the round before,
    // so a leak of one object in any round shows.
    const GlStats before = gl->Stats();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto texture = MakeTexture(2, 1, {0xFFFF0000u, 0xFF00FF00u});
        ASSERT_TRUE(texture);
        // Positions only: drawn from the buffer in GL, with no conversion through client memory.
        const float corners[4][3] = {
            {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}};
        std::unique_ptr<VertexBuffer> vb;
        ASSERT_EQ(device->CreateVertexBuffer(sizeof corners, Usage::WriteOnly, Fvf::Xyz, Pool::Managed, vb),
                  kOk);
        void* data = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, &data, 0), kOk);
        std::memcpy(data, corners, sizeof corners);
        ASSERT_EQ(vb->Unlock(), kOk);
        Begin(0xFF000000u);
        ASSERT_EQ(device->SetTexture(0, texture.get()), kOk);
        ASSERT_EQ(device->SetFVF(Fvf::Xyz), kOk);
        ASSERT_EQ(device->SetStreamSource(0, vb.get(), 0, sizeof corners[0]), kOk);
        ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), kOk);
        End();
        // Counted after the draw, when both objects must exist in GL: one more texture and one
        // more buffer than at the start.
        EXPECT_EQ(before.liveTextures + 1, gl->Stats().liveTextures);
        EXPECT_EQ(before.liveBuffers + 1, gl->Stats().liveBuffers);
        // Both are unbound before they are released, so the device isn't left with pointers to
        // destroyed objects.
        ASSERT_EQ(device->SetTexture(0, nullptr), kOk);
        ASSERT_EQ(device->SetStreamSource(0, nullptr, 0, 0), kOk);
        texture.reset();
        vb.reset();
        EXPECT_EQ(before.liveTextures, gl->Stats().liveTextures);
        EXPECT_EQ(before.liveBuffers, gl->Stats().liveBuffers);
    }
}

TEST_F(GlDeviceTest, ResetKeepsManagedTexturesAndRestoresDefaults) {
    auto texture = MakeTexture(1, 1, {0xFF20C040u});
    ScreenVertex quad[4];
    ScreenQuad(quad, 0, 0, kWidth, kHeight, 0xFFFFFFFFu);
    // The second pass draws the texture again without filling it, so its contents must have
    // outlived the reset.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass ? "after the reset" : "before the reset");
        Begin(0xFF000000u);
        ASSERT_EQ(device->SetTexture(0, texture.get()), kOk);
        DrawScreenQuad(quad);
        // A state the reset must take back.
        ASSERT_EQ(device->SetRenderState(RenderState::ColorWriteEnable, 0), kOk);
        End();
        EXPECT_TRUE(Near(Pixel(80, 60), 0xFF20C040u, 2));
        if (pass == 0) {
            depth.reset();  // default-pool objects go before a reset
            // The size is left open and must come back as the window's 160. The interval differs
            // from the one in SetUp, so the reset has something to change.
            PresentParameters pp;
            pp.presentationInterval = PresentInterval::One;
            ASSERT_EQ(device->Reset(pp), kOk);
            EXPECT_EQ(pp.backBufferWidth, kWidth);
            uint32_t writes = 0;
            ASSERT_EQ(device->GetRenderState(RenderState::ColorWriteEnable, writes), kOk);
            EXPECT_EQ(writes, ColorWrite::All);
            // The reset also drops the binding, so the loop sets the texture again in each pass.
            EXPECT_EQ(device->GetTexture(0), nullptr);
            // The surface released before the reset is made anew and set again, because Begin
            // clears depth as well as colour in the second pass.
            ASSERT_EQ(device->CreateDepthStencilSurface(kWidth, kHeight, Format::D24X8, MultiSample::None, 0,
                                                        true, depth),
                      kOk);
            ASSERT_EQ(device->SetDepthStencilSurface(depth.get()), kOk);
        }
    }
    LockedRect lr;
    ASSERT_EQ(texture->LockRect(0, lr, nullptr, LockFlags::ReadOnly), kOk);
    EXPECT_EQ(*static_cast<uint32_t*>(lr.bits), 0xFF20C040u);  // the CPU copy reads back
    ASSERT_EQ(texture->UnlockRect(0), kOk);
}

TEST_F(GlDeviceTest, SystemReportsTheDisplayAndTheContext) {
    // The number of modes and the desktop's size depend on the machine, so they only get lower
    // bounds; the format and the number of lights must be exact.
    EXPECT_GE(system->GetAdapterModeCount(0, Format::X8R8G8B8), 1u);
    DisplayMode desktop;
    ASSERT_EQ(system->GetAdapterDisplayMode(0, desktop), kOk);
    EXPECT_GT(desktop.width, 0u);
    EXPECT_EQ(desktop.format, Format::X8R8G8B8);
    Caps caps;
    ASSERT_EQ(device->GetDeviceCaps(caps), kOk);
    EXPECT_EQ(caps.maxActiveLights, 8u);
    EXPECT_GE(caps.maxSimultaneousTextures, 2u);
    EXPECT_TRUE(caps.rasterCaps & RasterCaps::FogTable);
    EXPECT_EQ(device->CheckDeviceFormat(0, ResourceType::Texture, Format::DXT5), kOk);
    EXPECT_EQ(device->CheckDeviceFormat(Usage::DepthStencil, ResourceType::Surface, Format::D24X8), kOk);
}

// DXT texels look the same uploaded compressed and decoded on the CPU; a texture with one level samples
// under a mip filter (it must not count as incomplete).
class GlDxtTest : public GlDeviceTest, public ::testing::WithParamInterface<bool> {
protected:
    // SetUp asks for these options while creating the system, so the whole test runs once with
    // compressed uploads and once without.
    GlOptions Options() const override {
        GlOptions options;
        options.compressedTextures = GetParam();
        return options;
    }
};

TEST_P(GlDxtTest, BlocksDecodeToTheirColours) {
    // One DXT1 block: red and blue end points, the left two columns red, the right two blue.
    const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x50, 0x50, 0x50, 0x50};
    std::unique_ptr<Texture> texture;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, Format::DXT1, Pool::Managed, texture), kOk);
    LockedRect lr;
    ASSERT_EQ(texture->LockRect(0, lr, nullptr, 0), kOk);
    std::memcpy(lr.bits, block, sizeof block);
    ASSERT_EQ(texture->UnlockRect(0), kOk);
    Begin(0xFF000000u);
    ASSERT_EQ(device->SetTexture(0, texture.get()), kOk);
    // The texture has a single level while the filter asks for blending between levels. GL treats
    // a texture with missing levels as incomplete and would not sample it, unless the device
    // limits the levels or the filter.
    ASSERT_EQ(device->SetSamplerState(0, SamplerState::MipFilter, Filter::Linear), kOk);
    // Takes the texture's colour alone; modulated with the grey quad, red would come out at about
    // 128 instead of 255.
    ASSERT_EQ(device->SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::SelectArg1), kOk);
    ScreenVertex quad[4];
    ScreenQuad(quad, 0, 0, 40, 40, 0xFF808080u);
    DrawScreenQuad(quad);
    End();
    // Four texels across 40 pixels make 10 pixels each, so column 5 is the middle of the first
    // texel and column 35 that of the last.
    EXPECT_TRUE(Near(Pixel(5, 20), 0xFFFF0000u, 8));
    EXPECT_TRUE(Near(Pixel(35, 20), 0xFF0000FFu, 8));
}

// The generator names the two runs after the way the texture goes up, so a failure says at once
// which path is concerned.
INSTANTIATE_TEST_SUITE_P(Upload, GlDxtTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Compressed" : "Decoded"; });

}  // namespace
