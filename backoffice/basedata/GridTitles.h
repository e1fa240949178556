#pragma once
// Column titles that fit: the dictionary's widths suit the Chinese titles, so
// a longer English title ("Goods Category Name") widens its column instead of
// being cut off.

class DataGrid;

// Widens every visible column narrower than its title (bold, as the header draws it).
void FitColumnTitles(DataGrid& grid);
