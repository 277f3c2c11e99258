/*
 * Sizes and positions a block of equal cells. ContentSize and ApplyLayout both take their shape
 * from GridShape, so the size reported and the cells placed follow one column rule. ApplyLayout
 * then aligns the whole block inside the padding and hands each child its cell.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

void GridLayoutGroup::GridShape(int n, float innerWidth, int& columns, int& rows) const {
    const int count = std::max(1, ConstraintCount);
    if (Constraint == GridConstraint::FixedColumnCount) {
        columns = count;
    } else if (Constraint == GridConstraint::FixedRowCount) {
        // Rounds up so that a partial column still counts: 7 children in 3 rows give (7 + 2) / 3 =
        // 3 columns.
        columns = std::max(1, (n + count - 1) / count);
    } else {
        const float step = CellSize.x + Spacing.x;
        // The last column needs no spacing after it, so one spacing is added to the width before
        // dividing: 320 wide with cells of 100 and spacing 10 gives 330.01 / 110, or 3. The 0.01
        // absorbs float rounding at an exact fit.
        columns = step > 0 ? static_cast<int>(std::floor((innerWidth + Spacing.x + 0.01f) / step)) : 1;
        columns = std::max(1, columns);
    }
    columns = std::max(1, std::min(columns, std::max(1, n)));
    rows = n > 0 ? (n + columns - 1) / columns : 0;
}

Vector2 GridLayoutGroup::ContentSize() const {
    const int n = static_cast<int>(LayoutChildren().size());
    auto* rt = GetGameObject()->GetComponent<RectTransform>();
    const float innerWidth = rt ? rt->Size().x - Padding.Left - Padding.Right : CellSize.x;
    int columns = 1, rows = 0;
    GridShape(n, innerWidth, columns, rows);
    const float w = columns * CellSize.x + std::max(0, columns - 1) * Spacing.x;
    const float h = rows * CellSize.y + std::max(0, rows - 1) * Spacing.y;
    return {w + Padding.Left + Padding.Right, h + Padding.Top + Padding.Bottom};
}

void GridLayoutGroup::ApplyLayout(const Canvas&) {
    auto* rt = GetGameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    const auto children = LayoutChildren();
    if (children.empty()) return;
    const Rect own = rt->LayoutRect();
    const Rect inner = InnerRect(own);
    int columns = 1, rows = 0;
    GridShape(static_cast<int>(children.size()), inner.width, columns, rows);
    const float blockW = columns * CellSize.x + (columns - 1) * Spacing.x;
    const float blockH = rows * CellSize.y + std::max(0, rows - 1) * Spacing.y;
    const float left = inner.x + (inner.width - blockW) * AlignX();
    const float top = inner.YMax() - (inner.height - blockH) * AlignY();
    for (size_t i = 0; i < children.size(); ++i) {
        const int col = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        // Y grows upwards here, so the cell's lower edge lies one cell height below its row's top.
        const Rect cell{left + col * (CellSize.x + Spacing.x),
                        top - row * (CellSize.y + Spacing.y) - CellSize.y, CellSize.x, CellSize.y};
        children[i]->SetRectInParent(cell, own);
    }
}
