#pragma once
// The saved games of the demo campaign kept beside the fuzz targets (fuzz/game/campaign, made by playing the
// campaign: the autosave at the station watch and a quick save at the trade station), split as the game reads
// them: the header, the stored world with its tag and compressed envelope, and the sections inside the
// envelope. The seed programs of the saved-game targets start the fuzzers from them. Remake the files when
// the saved form changes.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/MemoryStream.h"
#include "core/String.h"
#include "game/SaveManager.h"
#include "game/persist/GameStream.h"

namespace fuzzsupport {

struct CampaignSave {
    std::string name;  // the file's name without its extension
    std::vector<uint8_t> header, world, sections;
};

// Every campaign save of the folder, split; false when one cannot be read or split.
inline bool ReadCampaignSaves(const std::string& folder, std::vector<CampaignSave>& saves) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".sav") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        MemoryStream stream;
        stream.Write(bytes.data(), static_cast<int>(bytes.size()));
        SaveFileHeader header;
        if (bytes.empty() || !header.LoadFromStream(stream, 0)) return false;
        const size_t headerSize = static_cast<size_t>(stream.GetPosition());
        CampaignSave save;
        save.name = entry.path().stem().string();
        save.header.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(headerSize));
        save.world.assign(bytes.begin() + static_cast<std::ptrdiff_t>(headerSize), bytes.end());
        String tag;
        StorageStatus status(nullptr);
        StreamIn sections;
        if (!tag.ReadFromStream(stream) || !ReadEnvelope(stream, sections, status)) return false;
        save.sections.assign(sections.GetBytes(), sections.GetBytes() + sections.GetSize());
        saves.push_back(std::move(save));
    }
    return !saves.empty();
}

}  // namespace fuzzsupport
