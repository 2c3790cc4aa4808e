#pragma once
// The demo sky's binary files, made from small text descriptions at build time:
//   "<name>.raw.txt"  the star colour palette (768 bytes: 256 entries blue, green, red)
//   "<name>.str.txt"  a stars file of random sprite and point stars
//   "<name>.cld.txt"  a dust cloud of particles scattered in a box
//   "<name>.dds.sky.txt"  a texture: a sky box face, a row of star sprites or lens flare elements, dust
//   puffs,
//                         or the effects' sprites (engine fire, glows and sparks, halo rings, bands)
// One statement a line, '#' starts a comment. Every description is deterministic (its own seed).
//
// Palette and star colours:   stop <index 0..255> <red> <green> <blue>   (colours blend between stops)
// Stars file:   texture <name>   symbols <count>   radius <r>   segments <n>   seed <s>
//               sprites <count> <min size> <max size>   points <count>   stop ...
// Texture:      kind skyface|stars|lensflare|dust|swatch|fire|glow|ring|band|shield   size <pixels>
//               seed <s>   face LF|RT|UP|DN|FR|BK (skyface)   tint <red> <green> <blue> (the colour's
//               channels scaled; every kind but dust)   cells <count> (every kind but skyface and dust: a row
//               of square cells; dust: a grid of cells x cells).
//               fire: upper half a glare streak, lower half a flame along u; glow: wide glows and small
//               sparks in turn; ring: halo rings and soft glows in turn; band: a soft stripe across v;
//               shield: faint with bright wavy lines. The sprites of stars, lensflare, glow and ring are
//               light on black, their colour no brighter than their alpha, so that additive blending shows
//               no square; their cells' and dust puffs' border texels are black and clear.
#include <cstdint>
#include <string>
#include <vector>

namespace skydata {

// Dust cloud:   texture <name>   cells <grid side>   count <n>   extent <x> <y> <z>   size <base> <spread>
//               colour <0xAARRGGBB> [<0xAARRGGBB>]   seed <s>   rotate <step> <speed>   fade <near> <far>
//               <length> glow <step> <factor>   fog <0|1>   follow <camera factor; -1 stays in the world>
//
// Builds the file for the output's extension (".raw", ".str", ".dds" or ".cld") from the description text.
bool BuildFile(const std::string& description, const std::string& extension, std::vector<uint8_t>& out,
               std::string& error);

}  // namespace skydata
