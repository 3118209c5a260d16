/*
 * Compares two pictures row by row and returns rectangles that cover every differing pixel. Each
 * row is reduced to runs ordered from left to right. Rows in succession with identical runs form a
 * group, which becomes one rectangle per run as soon as a row differs or the area ends. Too many
 * rectangles are folded into their bounding box.
 */
#include "platform/picture_changes.h"

#include <algorithm>

namespace grelvin {
namespace {

// Differing pixels at most this far apart on a row belong to one run: drawing a few unchanged
// pixels costs less than another rectangle.
constexpr int kJoinGapPixels = 8;

struct Run {
  int begin;
  int end;
  friend bool operator==(const Run&, const Run&) = default;
};

void differingRuns(const std::uint8_t* before, const std::uint8_t* after, int from, int to,
                   std::vector<Run>& runs) {
  runs.clear();
  for (int x = from; x < to; ++x) {
    if (before[x] == after[x]) {
      continue;
    }
    // The end is exclusive, so the difference is the number of unchanged pixels between: after a
    // run ending at 11, a change at x 19 (gap 8) joins it, and one at 20 starts a new run.
    if (!runs.empty() && x - runs.back().end <= kJoinGapPixels) {
      runs.back().end = x + 1;
    } else {
      runs.push_back({x, x + 1});
    }
  }
}

}  // namespace

PixelArea unite(const PixelArea& first, const PixelArea& second) {
  // An empty area must not be merged, or its corner would stretch the box.
  if (first.empty()) {
    return second;
  }
  if (second.empty()) {
    return first;
  }
  const int left = std::min(first.x, second.x);
  const int top = std::min(first.y, second.y);
  const int right = std::max(first.x + first.width, second.x + second.width);
  const int bottom = std::max(first.y + first.height, second.y + second.height);
  return PixelArea{left, top, right - left, bottom - top};
}

std::vector<PixelArea> changedParts(std::span<const std::uint8_t> before,
                                    std::span<const std::uint8_t> after, PixelArea within,
                                    std::size_t maxParts) {
  std::vector<PixelArea> parts;
  std::vector<Run> groupRuns;
  std::vector<Run> rowRuns;
  int groupTop = within.y;
  const auto closeGroup = [&](int bottom) {
    for (const Run& run : groupRuns) {
      parts.push_back({run.begin, groupTop, run.end - run.begin, bottom - groupTop});
    }
  };
  for (int y = within.y; y < within.y + within.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth;
    differingRuns(before.data() + row, after.data() + row, within.x, within.x + within.width,
                  rowRuns);
    if (rowRuns != groupRuns) {
      closeGroup(y);
      // The swap leaves the old runs in rowRuns, which differingRuns clears for the next row.
      groupRuns.swap(rowRuns);
      groupTop = y;
    }
  }
  // The last group has no later row to close it.
  closeGroup(within.y + within.height);
  if (parts.size() > maxParts) {
    PixelArea bounds;
    for (const PixelArea& part : parts) {
      bounds = unite(bounds, part);
    }
    parts.assign(1, bounds);
  }
  return parts;
}

PixelArea changedArea(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
  // With a limit of 0, any difference gives exactly one bounding rectangle, while equal pictures
  // give an empty list.
  const std::vector<PixelArea> bounds = changedParts(before, after, kWholeScreen, 0);
  return bounds.empty() ? PixelArea{} : bounds.front();
}

}  // namespace grelvin
