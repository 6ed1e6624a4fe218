// Text form of the grid: width, height, then the cells x-major.
#include "runner/core/ds/ds_grid.h"
#include "runner/core/ds/ds_text.h"

void CDS_Grid::WriteToString(char** out) const {
    CStream s;
    DsText_Begin(&s, DS_TEXT_GRID);
    s.WriteInteger(m_width);
    s.WriteInteger(m_height);
    for (int32_t x = 0; m_cells && x < m_width; ++x)
        for (int32_t y = 0; y < m_height; ++y) DsText_WriteValue(&s, Cell(x, y));
    *out = DsText_Finish(s);
}

bool CDS_Grid::ReadFromString(const char* text, bool legacy) {
    DsTextReader r(text);
    int32_t header = r.Header(DS_TEXT_GRID);
    if (!header) return false;
    int32_t width = r.Int32(), height = r.Int32();
    int64_t cells = width > 0 && height > 0 ? int64_t{width} * height : 0;
    // Every cell needs at least one byte of text: refused before anything is allocated.
    if (static_cast<uint64_t>(cells) > r.Remaining()) return false;
    std::vector<RValue> values;
    if (!DsText_ReadValues(r, DsText_EncodingOf(header, legacy), cells, &values)) return false;
    Allocate(width, height);
    size_t k = 0;
    for (int32_t x = 0; cells && x < width; ++x)
        for (int32_t y = 0; y < height; ++y) StoreSlot(Cell(x, y), &values[k++], true);
    DsText_Release(&values);
    return true;
}
