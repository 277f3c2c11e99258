#pragma once
// Places children in cells of one size, row by row from the top left, with a fixed column or
// row count or as many columns as fit.

#include "platform/ui/LayoutGroup.h"

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 CellSize{100.0f, 100.0f};
    Vector2 Spacing;
    GridConstraint Constraint = GridConstraint::Flexible;
    int ConstraintCount = 2;

    void ApplyLayout(const Canvas& canvas) override;
    /// Columns and rows used for `childCount` children in an inner width of `innerWidth`.
    void GridShape(int childCount, float innerWidth, int& columns, int& rows) const;

protected:
    Vector2 ContentSize() const override;
};
