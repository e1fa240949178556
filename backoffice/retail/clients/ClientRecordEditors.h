#pragma once
// The seven editors of a client's records, each a configuration of one
// editor: its caption, table, key and fields (kind of control, the list a
// lookup shows, what an empty required field says). The sale chance adds its
// quoted goods; the end of cooperation stops the client in the same save.

#include "backoffice/retail/clients/ChanceLines.h"
#include "backoffice/retail/clients/RootClientSet.h"

#include <QHash>
#include <QVector>

class DataGrid;
class DataSet;
class QWidget;

enum class RecordControl { Text, Date, Memo, Check, Lookup, List };
// The lookups the editors show, each on the account connection.
enum class RecordLookup { None, ContactMeans, ContactKinds, ContactPersons, Operators, VisitTypes, ChanceLevels };

struct RecordField {
    QString field;
    QString caption;
    RecordControl control = RecordControl::Text;
    RecordLookup lookup = RecordLookup::None;
    QString missingText; // not empty: the field is required, refused with this text
    QStringList items;   // a List's items
};

struct ClientRecordKind {
    QString formName;
    QString caption;
    QString table;
    QString key;
    QVector<RecordField> fields;
    QString firstField;   // focused when a new record starts
    QString failureField; // focused after a failed save
    bool continueBox = true;  // offers "保留当前数据继续录入"
    bool staysOpen = false;   // after a save without continuing
};

// The seven kinds, by table name (KHContact, KHContactMan, KHSaleChance,
// KHServer, KHInterview, KHCompact, KHStop).
const ClientRecordKind& ClientRecordKindOf(const QString& table);
QStringList ClientRecordTables();

class TfrmClientRecordEdit : public TfrmRootClientSet {
    Q_OBJECT
  public:
    explicit TfrmClientRecordEdit(const ClientRecordKind& kind, QWidget* owner = nullptr);

    void IniForm() override;
    void suibtSaveClick() override;
    // The control of a field.
    QWidget* Control(const QString& field) const;
    const ClientRecordKind& Kind() const { return m_kind; }

  protected:
    const ClientRecordKind m_kind;
    QHash<QString, QWidget*> m_controls; // lower-case field -> control
    QHash<RecordLookup, DataSet*> m_lists;
    void openLists();
    bool checkRequired();
    void focusField(const QString& field);
};

// Creates the editor of the table's records (the sale chance and the end of
// cooperation are their own classes).
TfrmClientRecordEdit* CreateClientRecordEditor(const QString& table, QWidget* owner);

class TfrmKHSaleChance : public TfrmClientRecordEdit {
    Q_OBJECT
  public:
    explicit TfrmKHSaleChance(QWidget* owner = nullptr);
    void IniForm() override;
    void suibtSaveClick() override;

    DataGrid* dbgDetail;
    DataSet* dtsDetail;
    // Appends a quoted goods line (no line when the goods is already there;
    // then "已存在该商品！"). False when nothing was added.
    bool AddGoods(const QString& goodsNo, const QString& goodsCode, const QString& goodsName,
                  const QVariant& costPrice);
    // Runs the goods lookup on the name column and adds the chosen goods.
    void PickGoods();
    void DeleteLine();

    bool HasUnsavedChanges() const override;

  protected:
    void SaveDetails(Connection& c) override;

  private:
    bool m_recalculating = false;
    void onLineChanged(const QString& field);
};

class TfrmKHStop : public TfrmClientRecordEdit {
    Q_OBJECT
  public:
    explicit TfrmKHStop(QWidget* owner = nullptr);

  protected:
    void SaveDetails(Connection& c) override;
};
