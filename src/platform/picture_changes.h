#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/frame.h"

namespace grelvin {

// What changed between two 320x200 pictures of palette indices, for every backend and output
// that sends only the difference.

// The parts of `within` where two 320x200 pictures of palette indices differ, as a few
// rectangles that hold every differing pixel: a box outline redrawn in a new colour is its four
// sides, not the whole box. Runs closer than a few pixels count as one; rows with the same runs
// make one rectangle per run. When that takes more than `maxParts` rectangles, the one rectangle
// that bounds them all. Empty when nothing differs.
std::vector<PixelArea> changedParts(std::span<const std::uint8_t> before,
                                    std::span<const std::uint8_t> after, PixelArea within,
                                    std::size_t maxParts = 8);

// The smallest area outside which the two pictures agree; empty when they are equal.
PixelArea changedArea(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after);

}  // namespace grelvin
