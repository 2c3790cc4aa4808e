#pragma once
// The scene fixture with a console and the world scene: the engine initialised on the null device, the star
// palette written, and helpers that write star textures, stars files and environment files into the program
// folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "core/Console.h"
#include "render/World.h"
#include "support/TestRoot.h"

class WorldFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        console = std::make_unique<Console>();
        root.Set(&Root::g_Console, console.get());
        ASSERT_EQ(0, InitEngine());
        std::string palette(768, '\0');
        for (int i = 0; i < 256; ++i) {
            palette[3 * i] = static_cast<char>(i);            // blue
            palette[3 * i + 1] = static_cast<char>(255 - i);  // green
            palette[3 * i + 2] = static_cast<char>(i / 2);    // red
        }
        WriteFile("DATA/TEXTURE/starspallete.raw", palette);
    }

    void TearDown() override {
        delete world;
        world = nullptr;
        g_World = nullptr;
        root->g_Console = nullptr;
        console.reset();
        SceneFixture::TearDown();
    }

    World* MakeWorld() {
        world = new World();
        g_World = world;
        return world;
    }

    // "<name>.dds" of `symbols` 16 x 16 cells in a row, with "<name>.tuv" cutting them out.
    void WriteSymbolTexture(const std::string& name, int symbols) {
        WriteTexture(name + ".dds", static_cast<uint32_t>(16 * (symbols > 0 ? symbols : 1)), 16);
        std::string tuv = "TUVTXT\nTUVCOUNT " + std::to_string(symbols) + "\nTUVBASE " +
                          std::to_string(16 * (symbols > 0 ? symbols : 1)) + " 16\n";
        for (int i = 0; i < symbols; ++i)
            tuv += std::to_string(16 * i) + " 0 " + std::to_string(16 * i + 16) + " 16\n";
        WriteFile("data/texture/" + name + ".tuv", tuv);
    }

    // The log lines written from a mark on (LogMark gives the mark).
    size_t LogMark() const { return log.Lines().size(); }
    std::string LogSince(size_t mark) const {
        std::string text;
        for (size_t i = mark; i < log.Lines().size(); ++i) text += log.Lines()[i];
        return text;
    }

    void WriteEnvironment(const std::string& name, const std::string& body) {
        WriteFile("data/environment/" + name, "[SKY_PARAMS]\n" + body);
    }

    // Nodes of the world's subtree with the kind / the name.
    std::vector<SceneNode*> NodesOfKind(int32_t kind) {
        std::vector<SceneNode*> nodes;
        CollectNodesByKind(world, kind, nodes);
        return nodes;
    }
    std::vector<SceneNode*> EnvironmentItems() {
        std::vector<SceneNode*> nodes;
        world->CollectByNamePrefix(World::kEnvironmentItem, nodes);
        return nodes;
    }

    std::unique_ptr<Console> console;
    World* world = nullptr;
};
