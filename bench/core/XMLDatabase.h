#pragma once
// A generated XML database in the shape of the game's ship, module and pilot files: records with attributes,
// nested elements with short texts, comments, entities and indentation.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/PathResolver.h"
#include "core/VFS.h"

namespace benchxml {

inline std::string MakeDatabase(size_t targetBytes) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<!-- generated database -->\n<Database>\n";
    for (int i = 0; xml.size() < targetBytes; ++i) {
        const std::string n = std::to_string(i);
        xml +=
            "  <Ship name=\"SHIP_" + n + "\" class='Interceptor' team=\"T" + std::to_string(i % 7) + "\">\n";
        xml += "    <hit_points>" + std::to_string(100 + i % 900) + "</hit_points>\n";
        xml += "    <max_energy>" + std::to_string(i % 50) + ".5</max_energy>\n";
        xml += "    <mesh>DATA\\OBJECT\\ship_" + std::to_string(i % 40) + ".imd</mesh>\n";
        xml += "    <description>A fast &amp; light ship of the\n      outer belt, number " + n +
               " &lt;mk II&gt;</description>\n";
        xml += "    <color r=\"0.5\" g=\"0.25\" b=\"1\" a=\"1\"/>\n";
        xml += "    <position x=\"" + n + ".0\" y=\"-12.5\" z=\"300\">p</position>\n";
        xml += "    <Modules>\n";
        for (int m = 0; m < 3; ++m) {
            xml += "      <Module slot=\"" + std::to_string(m) + "\" name=\"GUN_" +
                   std::to_string((i + m) % 30) + "\"/>\n";
        }
        xml += "    </Modules>\n    <!-- ship " + n + " -->\n  </Ship>\n";
    }
    xml += "</Database>\n";
    return xml;
}

// The database's name in the virtual file system, and its file under the program folder.
constexpr const char* kDatabaseName = "DATA\\database.xml";
constexpr const char* kDatabaseFile = "DATA/database.xml";

// A program folder holding the database, mounted as the virtual file system while the object lives.
class DatabaseFolder {
public:
    explicit DatabaseFolder(const std::string& folder) : m_folder(folder) {
        PathResolver::SetDiskRoot(m_folder);
        m_vfs.Init(nullptr);
        VFS::Mount(m_folder.c_str());
    }
    std::string FilePath() const { return m_folder + "/" + kDatabaseFile; }

private:
    std::string m_folder;
    VFS m_vfs;
};

}  // namespace benchxml
