#pragma once

#include "DataGrid.h"

// The result grid of the main window.
class AdjustableDataGrid : public DataGrid {
    Q_OBJECT

public:
    using DataGrid::DataGrid;
};
