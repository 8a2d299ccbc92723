// The graphics modes' part of RenderScreenInto.
#pragma once

#include "platform/render/render.h"

namespace dos {

// Draws mode 13h, mode 12h or the tweaked mode; other modes leave out as it is.
void RenderGraphicsInto(const Machine& m, Image& out);

}  // namespace dos
