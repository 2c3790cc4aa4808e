// Writes the seed inputs of the cloud file's fuzz target into a folder: clouds as the cloud editor saves them
// (none, one and a few particles, with glow, rotation and fog).
// Usage: seeds_CloudFileFuzz <folder> (the fuzz build makes it; tools/fuzz runs it)
#include <cstdio>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fx/DustFX.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_CloudFileFuzz <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (int32_t count : {0, 1, 5}) {
        DustFX cloud;
        cloud.m_rotateStep = count;
        cloud.m_glowStep = count > 1 ? 2 : 0;
        cloud.m_hardwareFog = count % 2;
        cloud.SetParticleCount(count, 0);
        for (int32_t i = 0; i < count; ++i) {
            const float rect[4] = {0.0f, 0.0f, 0.5f, 0.5f};
            CloudParticle& particle = cloud.GetParticle(i);
            particle.position = Vec3{static_cast<float>(i), 1.0f, -2.0f * static_cast<float>(i)};
            particle.width = particle.height = 3.0f;
            particle.angle = 0.25f * static_cast<float>(i);
            cloud.SetParticle(i, rect);
            cloud.SetParticleColour(i, 0x80FFFFFFu - static_cast<uint32_t>(i));
        }
        MemoryStream body;
        if (!cloud.WriteBody(body) ||
            !fuzzsupport::WriteFile(folder + "/cloud_" + std::to_string(count), body)) {
            std::fprintf(stderr, "seeds_CloudFileFuzz: cannot write a cloud into %s\n", folder.c_str());
            return 1;
        }
    }
    return 0;
}
