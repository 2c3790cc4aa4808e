#pragma once
// The history of the messages shown to the player in flight (pilots' speech, dialog lines, video titles,
// game-log notices): lines of mark-up, oldest first, consecutive messages separated by a line holding "|".
// It keeps at most `maximum` lines (separators count; 0 or less keeps all) and mirrors every line into the
// game log window's rich-text control while one is bound. It is a member of the player's stored variables,
// so it is saved with the player. Main thread only.
#include <cstdint>

#include "core/Arrays.h"
#include "core/StoredVariable.h"

class GUIAdvText;

class MessageLog : public VarStruct {
public:
    MessageLog();

    // Appends the message (after a separator unless the log is empty), drops the oldest lines beyond the
    // maximum and shows both on the bound control, scrolled to its newest lines.
    void AddMessage(const char* text);
    // Binds another control (null: none): it is cleared and gets every stored line. The same control again
    // does nothing.
    void Bind(GUIAdvText* control);
    // Removes every line; the bound control keeps what it shows.
    void Clear();

    int32_t GetLineCount() const { return m_lines.Count(); }
    const String& GetLine(int32_t index) const { return m_lines[index]; }
    GUIAdvText* GetControl() const { return m_control; }
    void SetMaximum(int32_t lines) { m_maximum.Set(lines); }
    int32_t GetMaximum() const { return m_maximum.Get(); }

    // The stored variables (the maximum), the line count and each line (int32 length, then the characters).
    // A negative count or a line that cannot be read fails the load. The AND of the transfers.
    int Save(OutputStream& stream) override;
    int Load(InputStream& stream) override;

    static constexpr const char* kSeparator = "|";

private:
    void ShowOnControl(bool withSeparator, const char* text);

    GUIAdvText* m_control = nullptr;
    StringArray m_lines;
    StoredInt m_maximum;
};
