// Hints: when the pointer rests on a component with a hint text, the window "HintWindow" ("pHint" framing
// the label "lbText") shows the text next to the pointer after a pause, until the pointer moves, a button
// goes down or the display time runs out.
#include "core/Root.h"
#include "core/Tokenizer.h"
#include "gui/GUIApplication.h"
#include "gui/GUIScreen.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "media/MouseControl.h"

// Each call is in one of four states: the pointer moved (hide and arm again), the hint had its
// turn (hintDone, nothing until the next movement), the hint is up (hintShownTime counts towards
// hintDelay), or the pointer rests (hintRestTime counts towards hintPause). HideHint clears the
// rest time, so a new hint waits the full pause.
void GUIApplication::UpdateHints(float seconds) {
    MouseControl* mouseControl = Root::GetMouseControl();
    MouseCursor* cursor = mouseControl ? mouseControl->GetCursor() : nullptr;
    Input* input = Root::GetInput();
    if (!cursor || !cursor->IsVisible() || !m_hintWindow || !m_focusWindow || !input) return;
    const MouseState& mouse = input->GetMouseState();
    if (mouse.dx != 0.0f || mouse.dy != 0.0f) {
        HideHint();
        hintDone = 0;
        return;
    }
    if (hintDone) return;
    if (GUIVisual::IsVisible(m_hintWindow)) {
        hintShownTime += seconds;
        if (hintShownTime >= hintDelay) {
            HideHint();
            hintDone = 1;
        }
        return;
    }
    // This keeps growing while nothing under the pointer has a hint, so once the pause has passed
    // the component is looked up again on every call and a hint that turns up there is shown at
    // once.
    hintRestTime += seconds;
    if (hintRestTime < hintPause) return;
    const GUIPoint pointer{static_cast<int32_t>(mouse.x), static_cast<int32_t>(mouse.y)};
    hintComponent = m_focusWindow->ComponentAt(pointer);
    if (!hintComponent || !hintComponent->showHint || hintComponent->hint.IsEmpty()) return;
    GUISize size;
    cursor->GetSize(size.w, size.h);
    ShowHint(pointer, size, hintComponent->hint);
    hintShownTime = 0.0f;
}

int GUIApplication::HideHint() {
    if (!m_hintWindow) return 0;
    HideWindow(m_hintWindow, 0, 0);
    hintRestTime = 0.0f;
    return 1;
}

// The order matters: the label is measured first, the frame takes its size from the label, and the
// position needs the finished frame size.
int GUIApplication::ShowHint(GUIPoint pointer, GUISize cursor, const String& text) {
    if (!m_hintWindow) return 0;
    if (GUIVisual::IsVisible(m_hintWindow)) {
        HideWindow(m_hintWindow, 0, 0);
        hintRestTime = 0.0f;
    }
    GUIComponent* labelComponent = m_hintWindow->FindComponent("lbText");
    GUIComponent* frameComponent = m_hintWindow->FindComponent("pHint");
    if (!labelComponent || !labelComponent->IsKindOf(GUICLSID_TEXT) || !frameComponent ||
        !frameComponent->IsKindOf(GUICLSID_VISUAL))
        return 0;
    GUIText* label = static_cast<GUIText*>(labelComponent);
    GUIVisual* frame = static_cast<GUIVisual*>(frameComponent);
    label->caption = FormatHintText(text);
    label->UpdateText(1);
    label->SetWidth(label->GetTextWidth());
    // The frame leaves 20 pixels of width and 10 of height around the label: a label of 100 x 16
    // gets a frame of 120 x 26.
    frame->SetWidth(label->GetWidth() + 20);
    frame->SetHeight(label->GetHeight() + 10);

    int32_t screenWidth = 0, screenHeight = 0;
    GUIScreen::GetBackBufferSize(screenWidth, screenHeight);
    int32_t x = pointer.x;
    // A frame that would cross the right edge is moved left to end one pixel before it: pointer
    // 1000, frame 120, screen 1024 gives 1024 - 120 - 1 = 903.
    if (x + frame->GetWidth() > screenWidth) x = screenWidth - frame->GetWidth() - 1;
    // Normally the hint hangs below the cursor image; where it would cross the lower edge it sits
    // on top of the pointer position instead. With pointer 750, cursor 32, frame 26 and screen
    // 768, 808 is too low, so y becomes 750 - 26 = 724.
    const int32_t y = pointer.y + cursor.h + frame->GetHeight() > screenHeight
                          ? pointer.y - frame->GetHeight()
                          : pointer.y + cursor.h;
    frame->SetLeft(x);
    frame->SetTop(y);

    m_hintWindow->BringToFront();
    m_hintWindow->SetVisible(1);
    if (m_hintWindow->openedCallback) m_hintWindow->openedCallback(m_hintWindow->GetUserData(), 0);
    return 1;
}

// Cuts the text at the separators and joins the pieces again, the separator before a piece
// deciding what is put back: a tab or "@tab@" becomes a blank, "|" stays, line breaks vanish.
// "Save@tab@game" gives "Save game".
String GUIApplication::FormatHintText(const String& text) {
    Tokenizer tokenizer;
    for (const char* separator : {"|", "\r\n", "\r", "\n", "</", "/>", "\t", "@tab@"})
        tokenizer.AddSeparator(separator);
    TokenArray pieces;
    String plain;
    if (!tokenizer.Split(text, pieces, 0, 0)) return plain;
    for (int i = 0; i < pieces.Count(); ++i) {
        const Token& piece = pieces[i];
        // Only a piece enclosed on both sides is markup and dropped: "a</b/>c" gives "ac".
        if (piece.separatorBefore.EqualsText("</") && piece.separatorAfter.EqualsText("/>")) continue;
        if (piece.separatorBefore.EqualsText("\t") || piece.separatorBefore.EqualsText("@tab@"))
            plain = String::Concat(plain, " ");
        if (piece.separatorBefore.EqualsText("|")) plain = String::Concat(plain, "|");
        plain = String::Concat(plain, piece.token);
    }
    return plain;
}
