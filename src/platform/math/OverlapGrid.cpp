#include "platform/math/OverlapGrid.h"

#include <algorithm>
#include <cmath>

namespace {
bool HasNaN(const OverlapGrid::Box& b) {
    return std::isnan(b.X0) || std::isnan(b.Y0) || std::isnan(b.X1) || std::isnan(b.Y1);
}
// A positive, finite scale, so that every coordinate but NaN maps to a cell.
float InverseCell(float cellSize) {
    const float inverse = 1.0f / cellSize;
    return cellSize > 0.0f && std::isfinite(inverse) && inverse > 0.0f ? inverse : 1.0f;
}
}  // namespace

OverlapGrid::OverlapGrid(float cellSize)
    : _inverseCell(InverseCell(cellSize)),
      _heads(static_cast<size_t>(SPAN * SPAN), -1),
      _cellStamp(static_cast<size_t>(SPAN * SPAN), 0) {}

void OverlapGrid::Clear() {
    _boxes.clear();
    _entries.clear();
    if (++_stamp == 0) {
        std::fill(_cellStamp.begin(), _cellStamp.end(), 0u);
        _stamp = 1;
    }
}

int OverlapGrid::CellOf(float v) const {
    // Monotone in v (the scaling, the clamp and the cut towards zero all are), so boxes that overlap
    // always share a cell; the cells either side of zero are merely twice as wide.
    const float cell =
        std::clamp(v * _inverseCell, static_cast<float>(-ORIGIN), static_cast<float>(SPAN - ORIGIN - 1));
    return static_cast<int>(cell) + ORIGIN;
}

OverlapGrid::Range OverlapGrid::CellsOf(const Box& b) const {
    // Low and high ends taken in either order: a box given upside down still overlaps as the test says.
    return {CellOf(std::min(b.X0, b.X1)), CellOf(std::min(b.Y0, b.Y1)), CellOf(std::max(b.X0, b.X1)),
            CellOf(std::max(b.Y0, b.Y1))};
}

void OverlapGrid::Add(const Box& box) {
    const int index = static_cast<int>(_boxes.size());
    _boxes.push_back(box);
    // A box with a coordinate that is not a number overlaps nothing: it need not be filed.
    if (HasNaN(box)) return;
    const Range r = CellsOf(box);
    for (int y = r.Y0; y <= r.Y1; ++y)
        for (int x = r.X0; x <= r.X1; ++x) {
            const auto cell = static_cast<size_t>(y * SPAN + x);
            if (_cellStamp[cell] != _stamp) {
                _cellStamp[cell] = _stamp;
                _heads[cell] = -1;
            }
            _entries.push_back({index, _heads[cell]});
            _heads[cell] = static_cast<int>(_entries.size()) - 1;
        }
}

bool OverlapGrid::OverlapsAny(const Box& box) const {
    if (_boxes.empty() || HasNaN(box)) return false;
    const Range r = CellsOf(box);
    for (int y = r.Y0; y <= r.Y1; ++y)
        for (int x = r.X0; x <= r.X1; ++x) {
            const auto cell = static_cast<size_t>(y * SPAN + x);
            if (_cellStamp[cell] != _stamp) continue;
            for (int e = _heads[cell]; e >= 0; e = _entries[static_cast<size_t>(e)].Next)
                if (Overlap(_boxes[static_cast<size_t>(_entries[static_cast<size_t>(e)].Box)], box))
                    return true;
        }
    return false;
}
