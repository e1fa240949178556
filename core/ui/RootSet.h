#pragma once
// The record editor: the modal dialog every editor of one base-data record is
// built on. It edits one row of one table in one of three modes (1 add, 2
// edit, 3 view) through the dataset dtsBaseInfo, to which the window's
// data-aware controls (core/ui/DataControls.h) are bound.
//
// The opener sets strTableName, strTableKey, strBaseSQL, strKeyValue and
// intEdit (and for an addition the chosen category) and calls exec(); every
// showing reads the record afresh. Saving (the button or F5) writes the row in
// one transaction: a new row takes its key (NextSerialNo, width 6) and a row
// of a table with a DownLogNo column its change number (NextChangeNo, written
// whether or not the list's statement shows the column), both under the
// table's lock inside that transaction, so two workstations never take the
// same one and a till downloading by change number never skips a row. After
// the commit the owner hears WM_REFRESHLIST (synchronously, so its list is
// reopened when the save returns) and the action log gets "新增"/"修改" and
// the caption. A save that found nothing changed writes, tells and logs
// nothing. A failed save leaves the dataset as it was before the attempt.
//
// The record is found by its key as the statement names the table
// ("a.GoodsNo" when the list joins another table with a GoodsNo column).

#include "core/db/Condition.h"
#include "core/db/DataSet.h"
#include "core/ui/Root.h"

#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QVector>

class Connection;
class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;
class TDetailSection;
class TsuiDBEdit;

// One field of a record editor, as the editor's description table lists it:
// the generic editor places a caption and an edit for it and checks it on
// saving, so editors that differ only in their fields need no code of their own.
struct EditorField {
    EditorField() = default;
    EditorField(const QString& field, const QString& caption, const QString& labelName = QString(),
                const QString& editName = QString())
        : field(field), caption(caption), labelName(labelName), editName(editName) {}

    QString field;     // the record's column
    QString caption;   // the caption (translated when shown)
    QString labelName; // objectName of the caption
    QString editName;  // objectName of the edit
    // An empty value is refused before anything is written, with
    // missingText or else "【caption】不能为空。".
    bool required = false;
    // No other row of the table may hold the same value (case and surrounding
    // blanks ignored); checked under the table's lock in the saving transaction.
    bool unique = false;
    QString missingText;
    QString placeholder; // shown in an empty edit (translated)
};

// Sent by an editor to its owner after a save; the base-data list reopens its
// rows. No arguments, no result; owners without a handler ignore it.
inline constexpr int WM_REFRESHLIST = QEvent::User + 1234;

class RefreshListEvent : public QEvent {
  public:
    explicit RefreshListEvent(const QString& keyValue = QString())
        : QEvent(QEvent::Type(WM_REFRESHLIST)), keyValue(keyValue) {}
    QString keyValue; // the key of the row just saved
};
// Sends WM_REFRESHLIST to the window at once (returns after it was handled).
void SendRefreshList(QObject* owner, const QString& keyValue = QString());

class TfrmRootSet : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmRootSet(QWidget* owner = nullptr, const QString& formName = QString());
    ~TfrmRootSet() override;

    // ---- set by the opener before each showing ----------------------------------------
    QString strTableName; // the table of the record (a name from the code or the dictionary)
    QString strTableKey;  // its key column
    // The dictionary SELECT text of the list. With its "%s" still in it, the
    // editor fills it with the record's condition (key bound); an already
    // formatted text ("1=1"/"1=2" in place of "%s") gets " AND key=?" appended.
    QString strBaseSQL;
    QString strKeyValue;      // the record's key (edit, view); empty for add; after a save, the key saved
    int intEdit = 1;          // 1 add, 2 edit, 3 view
    QString strTypeNOValue;   // add: the category chosen in the opener's tree
    QString strTypeNameValue; // and its name
    // The module whose rights govern the editor: the list's own module, or a
    // selector's strRightModuleNo. A new record is saved (and the continue box
    // offered) only for an operator holding 新增 (bAdd) there, whichever road
    // opened the editor. Empty: the owning list's or selector's module.
    QString strRightModuleNo;
    // A column whose value 1 marks an administrator's row (the operators'
    // SystemFlag): only an administrator edits such a row, and only an
    // administrator writes the mark. Empty: the table has no such rows.
    QString strAdministratorFlag;

    // ---- components ----------------------------------------------------------------------
    QWidget* pnlBody;         // descendants place their controls here
    QWidget* pnlBottom;
    QPushButton* suibtSave;   // "保存[F5]"
    QPushButton* suibtCancel; // "取消[Esc]"
    QCheckBox* suichkContinue; // "保留当前数据继续录入"
    DataSet* dtsBaseInfo;     // the record
    DataSet* dts;             // the buffer of AddData

    // ---- operations ---------------------------------------------------------------------------
    // Opens the record for the mode; an addition starts with one new row.
    void IniForm() override;
    // Writes the record (see the top of this file). True when something was
    // saved; false when nothing had changed. Errors (DbError, or a refusal of
    // the numbering) reach the caller with the dataset as before the attempt.
    virtual bool SaveRecord();
    // Starts a new record with the values of the current one ("保留当前数据继续录入"):
    // only the columns the editor shows a box for (ContinuedFields) go along.
    // Refused with the rights message without 新增 on the editor's module.
    // True when the new record was started.
    bool AddData();
    // Data-aware controls and check boxes: disabled in view mode, enabled otherwise.
    virtual void SetEditControlsEnabled();
    // True when the record holds changes not saved yet.
    virtual bool HasUnsavedChanges() const;
    // The save button's handler; the base saves and reports a failure as
    // "保存失败！" with the reason. Descendants check their fields first.
    virtual void suibtSaveClick();
    void suibtCancelClick() { close(); }
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

    // The caption that the log lines name.
    QString ModuleCaption() const;
    // The module the editor's rights are asked on (see strRightModuleNo).
    QString RightsModule() const;
    // True when the operator logged in may save new records here: 新增 on
    // RightsModule as the module's window grants it (nobody logged in, or a
    // module that is no main module, grants it). Errors reach the caller.
    bool MayAddRecords() const;
    // True when the operator logged in may edit or mark administrators' rows.
    bool OperatorIsAdministrator() const;

    // ---- the description table ---------------------------------------------------------
    // Places a caption and an edit bound to dtsBaseInfo for every field, one
    // row each, in a grid on the container (pnlBody when none; the grid is
    // made on the first call); returns the grid.
    QGridLayout* PlaceFields(const QVector<EditorField>& fields, QWidget* container = nullptr);
    const QVector<EditorField>& Fields() const { return m_fields; }
    TsuiDBEdit* FieldEdit(const QString& field) const;
    QLabel* FieldLabel(const QString& field) const;
    // Refuses the first required field left empty with its message and puts
    // the focus on it; true when every one is filled.
    bool CheckRequiredFields();

    // ---- detail sections ------------------------------------------------------------------
    // A section's rows are opened with the record (by its key), switched off in
    // view mode, count as changes of the record and are written back in the
    // record's saving transaction. The editor does not own the section widget.
    void AddDetailSection(TDetailSection* section);

  signals:
    // After a committed save, with the key of the saved row.
    void recordSaved(const QString& keyValue);

  protected:
    // The key of a new row, taken inside the saving transaction under the
    // table's lock: the base takes NextSerialNo (organisation flag and a
    // six-digit serial); an editor whose table numbers otherwise overrides it.
    virtual QString NewRecordKey(Connection& c);
    // Runs inside the saving transaction, under the table's lock, after a new
    // row got its key and before the row is written: descendants fill values
    // that must be taken there (a generated code) and check what must be
    // unique. A refusal throws DbError and the save writes nothing.
    virtual void PrepareRecord(Connection& c);
    // Runs inside the saving transaction after the row is written, with
    // strKeyValue holding its key: descendants write their detail rows here.
    virtual void SaveDetails(Connection& c);
    // The connection the record lives on.
    Connection& RecordConnection() const { return FormConnection(); }
    // Writes every data-aware control's typed value into the dataset.
    void CommitControlEdits();

    void FormShow() override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    // The columns a record started by the continue box takes from the one
    // before: those a data-aware control of the editor shows (a picker's key,
    // code and name). The key, the change number and every column without a
    // box (a system mark, a balance) start empty.
    virtual QStringList ContinuedFields() const;
    // True when the record open is an administrator's row (strAdministratorFlag).
    bool IsAdministratorsRow() const;

    // Refuses, inside the saving transaction, a value of a unique field that
    // another row holds (DbError "【caption】value 已存在。").
    void CheckUniqueFields(Connection& c);
    // The caption the operator reads for a field of the record (untranslated);
    // the field's name where the editor shows none.
    virtual QString FieldCaption(const QString& field) const;
    // Refuses (DbError) the record's first text holding a NUL or longer than
    // its column, naming the field's caption; SaveRecord asks it before
    // anything is written.
    void CheckRecordTexts() const;

  private:
    void buildFrame();
    QVector<EditorField> m_fields;
    QHash<QString, TsuiDBEdit*> m_fieldEdits; // lower-case field -> edit
    QHash<QString, QLabel*> m_fieldLabels;
    QGridLayout* m_fieldGrid = nullptr;
    QList<QPointer<TDetailSection>> m_sections;
    bool m_mayAdd = true; // read at each opening: the continue box follows it
};
