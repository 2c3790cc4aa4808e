#pragma once
// Draws a symbol image (cursor frames, icons) from a text description of simple shapes, antialiased, and
// collects the rectangles of its symbols in the order the cells are given.
//
// Text form (one statement a line, '#' starts a comment; numbers are pixels and may have fractions):
//   image <width> <height>                the image, transparent white; powers of two up to 1024; first
//   cell <left> <top> <right> <bottom>    appends a symbol rectangle; the shapes after it are placed from
//                                         its top left corner and cut at its edges
//   colour <0xAARRGGBB>                   the fill of the shapes that follow (opaque white at first)
//   outline <0xAARRGGBB>                  a one-pixel edge around the shapes that follow; 0 for none (at
//   first) polygon <x> <y> <x> <y> <x> <y> ...   a filled polygon of three corners or more (even-odd rule)
//   disc <x> <y> <radius>
//   ring <x> <y> <radius> <width>         the band of that width inside the radius
//   line <x0> <y0> <x1> <y1> <width>      a straight stroke with round ends
//   panels <left> <top> <right> <bottom> <columns> <rows> <gap> <shade> <share> <seed>
//                                         the area cut into columns x rows plates, each drawn in the fill
//                                         with its brightness moved at random by up to shade (0..1) and a
//                                         gap of pixels left at its right and bottom; only a share (0..1)
//                                         of the plates is drawn, chosen at random (lit windows, say)
//   grain <amount> <seed>                 every pixel of the cell lightened or darkened at random by up to
//                                         the amount (0..1)
//   glow <level>|off                      the shapes that follow set the alpha to the level (0..1) where
//                                         they cover, instead of blending over it: a glow texture's alpha
//                                         marks its self-lit parts. "off" blends again
//   empty black                           the texels no shape covers are transparent black, not white: a
//                                         picture drawn adding its colour (the overlay map's highlight)
//                                         then lights its shapes and not the whole of its cell
#include <string>

#include "tools/image/SymbolImage.h"

namespace imagetool {

// False with the line and the reason for a statement it cannot draw.
bool DrawImageDescription(const std::string& text, symbols::SymbolImage& out, std::string& error);

}  // namespace imagetool
