#pragma once
// A master-detail section of a record editor: the detail rows that belong to
// the record (a group's members, a document's lines), opened by the record's
// key, edited in a grid, and written back by the editor inside the record's
// saving transaction (TfrmRootSet::AddDetailSection). Writing replaces the
// record's detail rows by the rows shown: the old ones are deleted by the
// master key and the shown ones inserted with it, so a failure anywhere
// leaves the old rows whole.
//
// The definition comes from the code: table and column names never come from
// what was typed; the master key and every value are bound.

#include "core/ui/DataGrid.h"

#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <QWidget>

class Connection;
class DataSet;

struct DetailSectionDef {
    QString table;          // the detail table ("JBCGroupDetail")
    QString masterKeyField; // its column holding the record's key ("CGroupNo")
    // The rows of one record, with one "?" for the master key; it may join
    // the tables that give the shown columns (codes and names).
    QString statement;
    // The columns written besides the master key; a row whose first one is
    // empty is not written, and a value of the first one shown twice is
    // written once.
    QStringList writeFields;
    QVector<GridColumn> columns; // the grid's columns
    // Rows keyed by their first written field (a price break by its start
    // quantity): an empty first value is written as this value, and a value
    // shown twice refuses the write naming both rows, so no row vanishes.
    // Invalid (the default): empty rows and repeats are left out as above.
    QVariant emptyFirstValue;
    // The first field's caption in the refusal ("起始数量").
    QString firstCaption;
};

class TDetailSection : public QWidget {
    Q_OBJECT
  public:
    explicit TDetailSection(QWidget* parent = nullptr);

    void setDefinition(const DetailSectionDef& def);
    const DetailSectionDef& definition() const { return m_def; }

    DataGrid* grid() const { return m_grid; }
    DataSet* rows() const { return m_rows; }

    // Opens the rows of the record (an empty key: a new record, no rows).
    void open(Connection& c, const QString& masterKey);
    // True once open succeeded; a section that failed to open writes nothing,
    // so its stored rows stay as they are.
    bool isOpened() const { return m_opened; }
    // True when rows were added, removed or changed since opening or writing.
    bool isModified() const;
    // Writes the rows for the record inside the caller's transaction; throws
    // DbError. Does nothing when the section did not open.
    void write(Connection& c, const QString& masterKey);
    // After the caller's commit: the rows shown are the rows stored.
    void acceptChanges();
    // Drops every change since opening.
    void cancelChanges();

    // Appends a row with these values (field -> value); false when the first
    // written field's value is already shown.
    bool appendRow(const QVariantMap& values);
    // Removes the current row; false without one.
    bool removeCurrentRow();
    // The values of the first written field, in the order shown.
    QStringList keys() const;

    // Off in view mode: no row may be added, removed or changed.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

  signals:
    void changed();

  private:
    DetailSectionDef m_def;
    DataGrid* m_grid;
    DataSet* m_rows;
    bool m_editable = true;
    bool m_changed = false;
    bool m_opened = false;
};
