/*
 * Steps effects by hand with fixed times and checks their state after the updates. The first tests
 * drive GUIFXTimer alone: waiting, running, stepping and repeating. The texture effects are then
 * built from an "[fx]" section for a visual under window "w", where they change its texture,
 * colour, clipping or visibility. The text effects work on a plane of four characters and are
 * checked through the symbol colours, without starting the GUI.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GUIFixture.h"
#include "core/Random.h"
#include "gui/GUIFXTimer.h"
#include "gui/GUIFont.h"
#include "gui/GUITextFX.h"
#include "gui/GUITextureFX.h"
#include "gui/GUIVisual.h"
#include "render/PlaneSymbol.h"

namespace guitest {
namespace {

class GUIEffectsTest : public GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartGUI();
        window = gui->CreateWindow("w");
        target = static_cast<GUIVisual*>(GUIComponent::CreateComponent(window, "target", "GUIVisual"));
        // Gives the target the texture rectangle that the effects recolour, clip or replace. Tests
        // use it without a null check.
        target->SetTexture("base", 1);
    }

    // An effect from a section of a layout text.
    std::unique_ptr<GUITextureFX> Effect(const std::string& section) {
        // A file per effect: the layout cache keeps what it read.
        INIFile* layout = Layout("fx" + std::to_string(++m_files) + ".scr", "[fx]\n" + section);
        // The caller owns the effect. The pointer is null when the class key is missing or not
        // recognised, so tests check it before use.
        return std::unique_ptr<GUITextureFX>(GUITextureFX::CreateFromINI("fx", target, layout));
    }

    // Plain pointers to components made through the GUI; the fixture does not delete them.
    GUIWindow* window = nullptr;
    GUIVisual* target = nullptr;

private:
    int m_files = 0;
};

TEST_F(GUIEffectsTest, ConstantRepeatStartsAgainAfterTheMinimum) {
    WriteFile("t.ini", "[t]\nFX_Delay=0.5\nFX_RepeatMin=2\nFX_Repeat=constant\n");
    INIFile ini("t.ini");
    GUIFXTimer timer;
    ASSERT_EQ(1, timer.LoadFromINI(&ini, "t"));
    EXPECT_EQ(GUIFXTimer::kRepeatConstant, timer.repeatMode);
    EXPECT_TRUE(timer.IsWaiting());  // a repeat rule starts the effect by itself
    EXPECT_EQ(0, timer.Update(1.9f));
    EXPECT_FALSE(timer.IsRunning());
    // The update that uses up the 2 s wait starts the effect but reports no step. The delay of 0.5
    // s is counted from the next update on: 0.4 gives 0 and another 0.1 gives 1.
    EXPECT_EQ(0, timer.Update(0.1f));
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(0, timer.Update(0.4f));
    EXPECT_EQ(1, timer.Update(0.1f));
    // Stop ends the run but schedules the next one after the constant 2 s, whereas Finish clears
    // the flags, so the timer neither runs nor waits.
    timer.Stop();
    EXPECT_TRUE(timer.IsWaiting());
    EXPECT_FLOAT_EQ(2.0f, timer.repeatWait);
    timer.Finish();
    EXPECT_EQ(0u, timer.flags);
}

TEST_F(GUIEffectsTest, RandomRepeatWaitsInHundredthsBetweenTheBounds) {
    GUIFXTimer timer;
    timer.repeatMode = GUIFXTimer::kRepeatRandom;
    timer.repeatMin = 1.0f;
    timer.repeatMax = 3.0f;
    // The same seed is set twice, so the number drawn below is the one that ScheduleRepeat drew.
    Random::Seed(77);
    timer.ScheduleRepeat();
    Random::Seed(77);
    // The range of 2 s holds 200 hundredths, so the remainder runs from 0 to 199 and the wait from
    // 1.00 to 2.99. The upper bound itself is not reached.
    const float expected = 1.0f + static_cast<float>(Random::Next() % 200) / 100.0f;
    EXPECT_FLOAT_EQ(expected, timer.repeatWait);
    for (int i = 0; i < 50; ++i) {
        timer.ScheduleRepeat();
        EXPECT_GE(timer.repeatWait, 1.0f);
        EXPECT_LE(timer.repeatWait, 2.99f + 1e-5f);
    }
    // No range to draw from: the minimum.
    timer.repeatMax = 1.005f;
    // The range is half a hundredth, which leaves zero whole steps. A remainder by zero must not
    // be taken here.
    timer.ScheduleRepeat();
    EXPECT_FLOAT_EQ(1.0f, timer.repeatWait);
}

TEST_F(GUIEffectsTest, ZeroDelayStepsEveryUpdate) {
    GUIFXTimer timer;
    timer.Start();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(1, timer.Update(0.01f));
}

// The alpha grows by FX_Delta per step, and 1 / 0.25 makes four steps. With no FX_Delay key, an
// update is a step.
TEST_F(GUIEffectsTest, CrossFadeCompletesOnTheFourthStepAndHandsOverItsTexture) {
    auto effect = Effect("class=CROSSFADE\nFX_Texture=faded\nFX_Delta=0.25\n");
    ASSERT_NE(nullptr, effect);
    auto* fade = static_cast<GUITextureFX_CF*>(effect.get());
    GUITextureRect* incoming = fade->GetTexture();
    ASSERT_NE(nullptr, incoming);
    fade->Start();
    EXPECT_FLOAT_EQ(0.0f, incoming->GetColor().a);
    for (int step = 1; step <= 3; ++step) {
        fade->Update(0.1f);
        EXPECT_EQ(incoming, fade->GetTexture()) << step;
    }
    fade->Update(0.1f);
    // The texture has changed hands: the effect lets go of its pointer and the target holds the
    // same object, so it stays valid for the checks below.
    EXPECT_EQ(nullptr, fade->GetTexture());
    EXPECT_EQ(incoming, target->GetTextureRect());
    EXPECT_FLOAT_EQ(1.0f, incoming->GetColor().a);
    // Nothing left to fade in: a new start does nothing.
    fade->Start();
    EXPECT_FALSE(fade->IsRunning());
}

TEST_F(GUIEffectsTest, MovingWindowStepsToItsEndAndClipsTheTargetMeanwhile) {
    auto effect =
        Effect("class=HILIGHT\nStartPos=0 0\nEndPos=12 0\nOffset=5 0\nRectSize=4 6 4 6\nRandomSize=1\n");
    ASSERT_NE(nullptr, effect);
    // This local name hides the fixture's window until the end of the test.
    auto* window = static_cast<GUITextureFX_HL*>(effect.get());
    window->Start();
    // An axis with an offset of 0 would not get anywhere, so it counts as done from the start and
    // the effect can end on x alone.
    EXPECT_EQ(1, window->doneY);  // no step on that axis
    std::vector<int32_t> positions;
    for (int i = 0; i < 3; ++i) {
        // Render clips the target at the position before the step. The last call sees x = 10,
        // which is why the clip rectangle below starts at 10 although the position ends at 12.
        window->Render(GUIPoint{});
        window->Update(0.1f);
        positions.push_back(window->position.x);
    }
    // The third step would reach 15 and is cut to the end position 12.
    EXPECT_EQ((std::vector<int32_t>{5, 10, 12}), positions);
    EXPECT_FALSE(window->IsRunning());
    GUITextureRect* texture = target->GetTextureRect();
    // RectSize holds 4 6 twice, so even a random size comes out as 4 x 6.
    EXPECT_EQ(GUIRect({10, 0, 4, 6}), texture->GetClipRect());
    // At the end the clip is already switched off, with the unclip still marked as pending.
    EXPECT_EQ(0u, texture->GetFlags() & GUITextureRect::kClipEnabled);
    EXPECT_NE(0u, texture->GetFlags() & GUITextureRect::kUnclipPending);
}

TEST_F(GUIEffectsTest, ReverseRevealEndsWithTheTargetHidden) {
    auto effect = Effect("class=LINEARSHOW\nStartPos=0 0\nEndPos=10 0\nOffset=5 0\n");
    ASSERT_NE(nullptr, effect);
    auto* reveal = static_cast<GUITextureFX_LS*>(effect.get());
    // In reverse the effect runs from EndPos back to StartPos, x from 10 to 0. Start makes the
    // hidden target visible for the run, and the end hides it again.
    reveal->reverse = 1;
    target->Hide();
    reveal->Start();
    EXPECT_EQ(1, target->GetVisibleFlag());
    EXPECT_EQ(10, reveal->position.x);
    for (int i = 0; i < 5 && reveal->IsRunning(); ++i) reveal->Update(0.1f);
    EXPECT_EQ(0, reveal->position.x);
    EXPECT_EQ(0, target->GetVisibleFlag());
}

// The colour goes from black to white, so red alone shows how far the flash has come. Twelve
// updates of 0.1 s are a little more than play_time.
TEST_F(GUIEffectsTest, FlashPeaksAtAQuarterAndReturnsToTheStartColour) {
    target->GetTextureRect()->SetColor(ColorValue{0.0f, 0.0f, 0.0f, 1.0f});
    auto effect = Effect("class=FLASH\nFX_Delay=0.1\nend_color=1 1 1 1\nplay_time=1\n");
    ASSERT_NE(nullptr, effect);
    effect->Start();
    float peak = 0.0f, peakTime = 0.0f;
    for (int i = 1; i <= 12 && effect->IsRunning(); ++i) {
        effect->Update(0.1f);
        const float red = target->GetTextureRect()->GetColor().r;
        if (red > peak) {
            peak = red;
            peakTime = 0.1f * static_cast<float>(i);
        }
    }
    EXPECT_FALSE(effect->IsRunning());
    // The quarter, 0.25 s, lies between the samples at 0.2 and 0.3, each 0.05 away. The tolerance
    // accepts either, and the peak is asked to pass just 0.7 because the samples miss the top.
    EXPECT_NEAR(0.25f, peakTime, 0.051f);
    EXPECT_GT(peak, 0.7f);
    EXPECT_FLOAT_EQ(0.0f, target->GetTextureRect()->GetColor().r);
}

TEST_F(GUIEffectsTest, KindNamesAreCaseSensitive) {
    EXPECT_EQ(nullptr, Effect("class=crossfade\n"));
    EXPECT_EQ(nullptr, Effect("FX_Delay=1\n"));
    // The kind is found inside a longer word, as long as the letters have the right case.
    EXPECT_EQ(GUITextureFX::kBlink, GUITextureFX::ParseKind("MY_BLINK"));
    auto blink = Effect("class=BLINK\nFX_Delay=0.5\n");
    ASSERT_NE(nullptr, blink);
    blink->Start();
    // A blink starts with its hidden half, so Finish has to bring the target back.
    EXPECT_EQ(0, target->GetVisibleFlag());
    blink->Finish();
    EXPECT_EQ(1, target->GetVisibleFlag());
}

// A named component that is not found leaves the effect without a target; it does not fall back to
// the visual it was created for. Start would have hidden that visual, so its flag shows it was
// left alone.
TEST_F(GUIEffectsTest, EffectNamingAMissingComponentDoesNothing) {
    auto effect = Effect("class=BLINK\nFX_ComponentWnd=w\nFX_Component=nobody\n");
    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(nullptr, effect->GetTarget());
    effect->Start();
    effect->Update(1.0f);
    EXPECT_EQ(1, target->GetVisibleFlag());
}

// Text effects colour the characters of a text plane.
class GUITextFXTest : public GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        plane = std::make_unique<PlaneSymbol>();
        // The plane serves as data and is not drawn. It also outlives TearDown, which deletes the
        // layers, so it must not stay in them.
        plane->RemoveFromAllLayers();
        plane->SetText("abcd", 32, 1);
        font.color = ColorValue{0.0f, 0.0f, 1.0f, 1.0f};
    }
    // Looks at the first colour entry of a symbol, packed as alpha, red, green, blue from the high
    // byte down.
    uint32_t ColorOf(int i) const { return plane->GetSymbol(i).colors[0]; }

    // Effects hold plain pointers to the plane and the font. They are locals of the tests, so they
    // are gone before these members.
    std::unique_ptr<PlaneSymbol> plane;
    GUIFont font;
};

TEST_F(GUITextFXTest, HighlightRunsAlongTheTextInNPlusTwoSteps) {
    ASSERT_EQ(4, plane->GetSymbolCount());
    std::unique_ptr<GUITextFX> effect(CreateTextFX(GUITextFX::FX_HILIGHT, &font));
    effect->effectColor = ColorValue{1.0f, 0.0f, 0.0f, 1.0f};
    effect->SetOwner(plane.get(), nullptr);
    effect->Start();
    // The even mix of red and blue: 0.5 x 255 is 127.5, cut to 127, which is 0x7F.
    const uint32_t red = 0xFFFF0000u, half = 0xFF7F007Fu, blue = 0xFF0000FFu;
    effect->Update(0.1f);
    // After the first step character 1 is fully lit and its neighbours half. Character 3 is
    // compared with itself, so its colour is left open.
    EXPECT_EQ((std::vector<uint32_t>{half, red, half, ColorOf(3)}),
              (std::vector<uint32_t>{ColorOf(0), ColorOf(1), ColorOf(2), ColorOf(3)}));
    // Counts the update already made above. The limit of 20 keeps an effect that does not end from
    // hanging the test.
    int steps = 1;
    while (effect->IsRunning() && steps < 20) {
        effect->Update(0.1f);
        ++steps;
    }
    EXPECT_EQ(4 + 2, steps);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(blue, ColorOf(i)) << i;
}

// With equal colours there is no distance to fade back, so the first update already reports the
// end.
TEST_F(GUITextFXTest, FlashOfTheTextColourEndsOnItsFirstStep) {
    std::unique_ptr<GUITextFX> effect(CreateTextFX(GUITextFX::FX_FLASH, &font));
    effect->effectColor = font.color;
    effect->SetOwner(plane.get(), nullptr);
    effect->Start();
    EXPECT_EQ(0, effect->Update(0.1f));
    EXPECT_FALSE(effect->IsRunning());
}

TEST_F(GUITextFXTest, FadeInFlashRunsTwoFadesThenIsPlain) {
    font.color = ColorValue{0.0f, 0.0f, 0.0f, 1.0f};
    std::unique_ptr<GUITextFX> effect(CreateTextFX(GUITextFX::FX_FLASH, &font));
    auto* flash = static_cast<GUITextFX_FL*>(effect.get());
    flash->effectColor = ColorValue{0.5f, 0.5f, 0.5f, 1.0f};
    flash->SetOwner(plane.get(), nullptr);
    // Must be set before Start, which then leaves the text in its own colour instead of jumping to
    // the effect colour.
    flash->fadeIn = 1;
    flash->Start();
    EXPECT_EQ(0xFF000000u, ColorOf(0));
    int steps = 0;
    while (flash->IsRunning() && steps < 100) {
        flash->Update(0.1f);
        ++steps;
    }
    EXPECT_EQ(20, steps);  // 0.5 in steps of 0.05, there and back
    // The flag is cleared when the fades are over, so the next Start behaves as a plain flash: 0.5
    // x 255 cut to 0x7F per channel.
    EXPECT_EQ(0, flash->fadeIn);
    EXPECT_EQ(0xFF000000u, ColorOf(0));
    flash->Start();
    EXPECT_EQ(0xFF7F7F7Fu, ColorOf(0));  // a plain flash jumps to the effect colour
}

TEST_F(GUITextFXTest, EffectNameIsMatchedAsWritten) {
    WriteFile("t.scr",
              "[a]\nFX_Type=fx_flash\n[b]\nFX_Type=MY_FX_FLASH\n[c]\nFX_Type=FX_HILIGHT\nFX_Color=0 1 0 1\n");
    INIFile ini("t.scr");
    // Lower case does not match and gives no effect, while the longer "MY_FX_FLASH" does match.
    EXPECT_EQ(GUITextFX::FX_NONE, ParseTextFXType(&ini, "a"));
    EXPECT_EQ(GUITextFX::FX_FLASH, ParseTextFXType(&ini, "b"));
    std::unique_ptr<GUITextFX> effect(CreateTextFX(ParseTextFXType(&ini, "c"), &font));
    ASSERT_EQ(1, effect->LoadFromINI(&ini, "c"));
    EXPECT_FLOAT_EQ(1.0f, effect->effectColor.g);
    // For FX_NONE there is no object at all, so callers have to expect null.
    EXPECT_EQ(nullptr, CreateTextFX(GUITextFX::FX_NONE, &font));
    // The copy is a separate object with its own owner, and it takes over the kind and the colour
    // read from the layout.
    std::unique_ptr<GUITextFX> copy(effect->Clone());
    EXPECT_EQ(GUITextFX::FX_HILIGHT, copy->kind);
    EXPECT_FLOAT_EQ(1.0f, copy->effectColor.g);
}

}  // namespace
}  // namespace guitest
