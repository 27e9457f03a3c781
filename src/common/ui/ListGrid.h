// The read-only list grids of the search and aggregation windows: one frozen column after the
// row numbers (6 wide), the system's row height, whole-row selection (options 6), the area past
// the rows in the workspace colour, and per column a caption, width, cell type and alignment.
#pragma once

class CSpreadSheet;

struct ListGridColumn {
    const char* caption;  // UTF-8
    double width;         // grid column-width units; 0 hides the column
    int type;             // CSpreadSheet::CellType
    int align;            // 0 left, 1 right, 2 centre
};

// Sets up columns 1 to `count` from `columns` and `rows` rows.
void SetUpListGrid(CSpreadSheet& grid, int rows, const ListGridColumn* columns, int count);
