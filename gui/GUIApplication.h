#pragma once
// The GUI application: fonts, windows and the console window of the interface. Until the GUI is built it has
// no windows (the console window is null, so console text is not shown) and its INI file cache is empty.
#include "core/INIFile.h"

class String;
class GUIConsole;

class GUIApplication {
public:
    GUIApplication();
    ~GUIApplication();  // runs Release first, then deletes the cached INI files
    GUIApplication(const GUIApplication&) = delete;
    GUIApplication& operator=(const GUIApplication&) = delete;

    // Frees windows, classes, actions and the interface's textures; logs "GUIApplication::Release()".
    void Release();

    // The console window, null until it is created.
    GUIConsole* GetConsoleWindow() const { return m_consoleWindow; }
    // The layout files that several components read, parsed once.
    INIFileCache& GetINIFileCache() { return m_iniFiles; }

    // The plain text of a text in the GUI mark-up: tags from "</" to "/>" are dropped, "\t" and "@tab@"
    // become one blank, everything else is kept in order. An unclosed tag stays as text.
    static String FormatHintText(const String& text);

private:
    GUIConsole* m_consoleWindow = nullptr;
    INIFileCache m_iniFiles;
};
