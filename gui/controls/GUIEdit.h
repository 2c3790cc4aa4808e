#pragma once
// The one-line text input: a label whose caption is the edited text, with a blinking cursor symbol, a
// character mask, a maximum length and the editing keys (Backspace, Delete, Left, Right, Home, End). It edits
// whenever it receives key events with key input enabled, and then keeps the keys that type or edit from
// every later reader of the frame; typed characters come from Input's typed text, which already repeats. A
// refused character beeps ("GUI\Beep.wav"). Main thread only.
#include <cstdint>
#include <memory>

#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"

class GUIEdit;
class GUIButton;
class Input;

// Told of every insertion (the typed text or character) and erasure (code 9 for Backspace, 8 for Delete).
using GUITextChangedCallback = void (*)(void* userData, GUIEdit* edit, const String& text);

class GUIEdit : public GUIText {
public:
    explicit GUIEdit(const char* name);
    ~GUIEdit() override;

    // Alignment 18, then "Cursor", "CursorFlashDelay", "InputMask", "InvertMask", "MaxLength", then the
    // label's Init; the cursor goes to the end of the caption. 0, or the label's negative result.
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    // Key events edit the caption; every other event is the visual's.
    int ProcessEvent(GUIEvent* event) override;
    int IsKindOf(int32_t classId) const override;
    void Render() override;
    void Update(float seconds) override;

    // A caption set by code since the last look moves the cursor to its end; 1 when it changed.
    int SyncCaption();
    // Deletes the cursor symbol, the lines, the font and the text effect.
    void ReleaseResources();
    PlaneSymbol* GetCursorSymbol() const { return m_cursor.get(); }

    String cursorText{"|"};
    String inputMask;
    int32_t invertMask = 0;
    int32_t maxLength = 0;  // 0: no limit
    float cursorFlashDelay = 0.5f;
    GUITextChangedCallback onTextChanged = nullptr;
    String lastCaption;
    float flashTimer = 0.0f;
    int32_t cursorShown = 1;
    int32_t cursorPos = 0;

private:
    void Insert(char c, const String& reported);
    void TextChanged(const String& text);
    static void TakeEditingKeys(Input& input, const int32_t* keys);

    std::unique_ptr<PlaneSymbol> m_cursor;
};

// An integer in the caption with up and down buttons and panels made from a layout file of their own
// ("comp_file"); a click adds or subtracts a step that the callbacks may change. No bounds.
using GUISpinCallback = void (*)(void* userData, GUIComponent* spinEdit, int32_t* step);

class GUISpinEdit : public GUIPanel {
public:
    explicit GUISpinEdit(const char* name);

    // The panel's Init, then "value", "up_value", "down_value", "comp_file", "value_delta" and the four
    // parts of the comp file.
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    int IsKindOf(int32_t classId) const override;
    // The captions show the value and the two step values.
    void Update(float seconds) override;

    // The click callbacks of the parts: one step up or down.
    static void OnUp(void* userData, GUIComponent* clicked);
    static void OnDown(void* userData, GUIComponent* clicked);

    int32_t value = 0;
    int32_t upValue = 0;
    int32_t downValue = 0;
    int32_t valueDelta = 0;
    String compFile;
    GUIPanel* upPanel = nullptr;
    GUIPanel* downPanel = nullptr;
    GUIButton* upButton = nullptr;
    GUIButton* downButton = nullptr;
    GUISpinCallback onUp = nullptr;
    GUISpinCallback onDown = nullptr;
};
