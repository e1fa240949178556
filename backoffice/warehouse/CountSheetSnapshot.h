#pragma once
// "导出数据集" and "导入数据集" of the stock-take sheet: its master, lines and
// colour-size rows as they stand in the window, unsaved edits included,
// written to "Temp/dtsMain.tmp", "Temp/dtsDetail.tmp" and
// "Temp/dtsDetailCS.tmp" in the data folder and read back. The files are a
// versioned format of ours (JSON): every column with its type, every row,
// Nulls kept as Nulls, and the kind of document that wrote them; nothing
// else in the program writes them. Reading refuses a file of another kind,
// format or version before anything in the window changes.

#include "core/db/DataSet.h"

#include <QString>
#include <memory>

// The path of one of the three files ("dtsMain.tmp", ...).
QString CountSnapshotPath(const QString& fileName);

// Writes the three datasets; throws std::runtime_error with the reason.
void ExportCountSheet(const QString& kind, DataSet& master, DataSet& lines, DataSet& colourSize);

struct CountSnapshot {
    std::unique_ptr<DataSet> master, lines, colourSize;
};
// Reads the three files written for `kind`; throws std::runtime_error (the
// text names the file) when one is missing or of another kind or format.
CountSnapshot ReadCountSheet(const QString& kind);

// Brings a snapshot into the window's datasets: the master's fields (not its
// number nor its approval), the lines that name goods (after the window's
// own lines with goods; its empty lines go) and their colour-size rows, both
// numbered on from the window's last line and given the window's number.
void ImportCountSheet(const CountSnapshot& snapshot, DataSet& master, DataSet& lines, DataSet& colourSize);
