#pragma once
// A set of axis-aligned boxes that answers whether a new box overlaps any of them, without
// testing every one: the boxes are filed under the cells of a uniform grid they cover. Boxes are
// open (touching edges do not overlap), and the answer is exactly the one a test against every
// box would give, for any coordinates (far off the grid, infinite or not a number).

#include <cstdint>
#include <vector>

class OverlapGrid {
public:
    struct Box {
        float X0, Y0, X1, Y1;
    };
    /// Whether two boxes share some inside: X0 < o.X1, o.X0 < X1 and the same on y.
    static bool Overlap(const Box& a, const Box& b) {
        return a.X0 < b.X1 && b.X0 < a.X1 && a.Y0 < b.Y1 && b.Y0 < a.Y1;
    }

    /// `cellSize` in the boxes' units; about the size of a typical box works best. Only boxes that are
    /// not a number are left out of the grid (they overlap nothing), so every other one has cells.
    explicit OverlapGrid(float cellSize);

    void Clear();
    void Add(const Box& box);
    /// Whether `box` overlaps any box added since the last Clear.
    bool OverlapsAny(const Box& box) const;
    size_t Count() const { return _boxes.size(); }

private:
    // Cells span [-ORIGIN, SPAN - ORIGIN) cells on each axis; boxes beyond are filed in the edge cells.
    static constexpr int SPAN = 128;
    static constexpr int ORIGIN = 32;
    struct Range {
        int X0, Y0, X1, Y1;
    };
    Range CellsOf(const Box& box) const;
    int CellOf(float v) const;

    struct Entry {
        int Box;
        int Next;  // the next entry of the same cell, or -1
    };
    float _inverseCell;
    std::vector<Box> _boxes;
    std::vector<Entry> _entries;
    std::vector<int> _heads;                // first entry of each cell, valid when its stamp is current
    std::vector<std::uint32_t> _cellStamp;  // the Clear generation a cell was last filled in
    std::uint32_t _stamp = 1;
};
