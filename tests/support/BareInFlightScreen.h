#pragma once
// The smallest in-flight screen the window factory can build: a screen window without controls and empty
// texture descriptions, for tests that open the screen without the demo data. write(path, text) writes a
// file of the test's folder.
#include <string>

namespace testsupport {

template <class Write>
void WriteBareInFlightScreen(Write write) {
    const std::string empty = "[FileHeader]\nFileDesc=TextureFile\n";
    for (const char* name : {"common.def", "GameWindow2.def", "InGameMenu.def"})
        write(std::string("DATA/GUI/") + name, empty);
    write(std::string("DATA/GUI/GameWindow2.scr"), std::string("[GameWindow2]\nClass=GUIWindow\n"));
}

}  // namespace testsupport
