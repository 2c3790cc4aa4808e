#pragma once
// The GUI application: fonts, windows and the console window of the interface. Until the GUI is built it has
// no windows (the console window is null, so console text is not shown), no splash image (none can be loaded
// without the GUI textures) and its INI file cache is empty; the quit flag and the splash fade work.
#include <cstdint>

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
    // The per-frame update of the windows (the second value is passed on unchanged).
    void Update(float timeStep, float value) {}

    // The game's frame ends the main loop once this is set (Alt+F10, or the quit state).
    int32_t IsQuitRequested() const { return m_quit; }
    void SetQuitRequested(int32_t quit) { m_quit = quit; }
    // Loads "Interface\Splash\<name>.dds" as the full-screen picture under every window; 1 when loaded. The
    // previous picture and its fade go first.
    int ShowSplashScreen(const char* name);
    // Drops the splash picture at once and stops its fade.
    void DeleteSplashScreen();
    // A fade-out of the splash picture: length and seconds left (both 0: no fade).
    float splashFadeTime = 0.0f;
    float splashFadeLeft = 0.0f;

    // The console window, null until it is created.
    GUIConsole* GetConsoleWindow() const { return m_consoleWindow; }
    // The layout files that several components read, parsed once.
    INIFileCache& GetINIFileCache() { return m_iniFiles; }

    // The plain text of a text in the GUI mark-up: tags from "</" to "/>" are dropped, "\t" and "@tab@"
    // become one blank, everything else is kept in order. An unclosed tag stays as text.
    static String FormatHintText(const String& text);

private:
    int32_t m_quit = 0;
    GUIConsole* m_consoleWindow = nullptr;
    INIFileCache m_iniFiles;
};

// Sets up the GUI application in Root for the window (fonts, windows, the console window); 0 on failure, such
// as when there is no GUI application.
int InitGUIApplication(void* window);
