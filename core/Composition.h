// Composition of a rendered image onto the preview canvas: centred, over the
// background colour (24-bit images) or over a grey-and-white checkerboard with
// alpha blending (32-bit images). The preview window only paints the result.
#pragma once

#include "core/Dib.h"

// Fills a 24-bit canvas with 16 x 16 cells, grey (245) at the top-left corner
// and wherever bit 4 of x equals bit 4 of y, white (255) elsewhere.
void FillCheckerboard(CDib& canvas);

// Composes image onto the 24-bit canvas. An image of any depth other than 24
// or 32 (an empty one included) leaves the canvas unchanged.
void ComposeOnto(CDib& canvas, const CDib& image, COLORREF crBackground);
