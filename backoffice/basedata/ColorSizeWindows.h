#pragma once
// The lists and editors of colours, sizes, colour groups and size groups.
// One list, one editor and one group editor each serve both kinds, configured
// by the kind's description (ColorSizeData.h); the named classes only choose
// their kind.

#include "backoffice/basedata/ColorSizeData.h"
#include "core/ui/RootBaseInfo.h"
#include "core/ui/RootSet.h"

class DataGrid;
class QLabel;
class QPushButton;
class TsuiDBEdit;

// ---- colours and sizes ------------------------------------------------------------------------

// Code, name and remark of one colour or size. An empty code gets the next
// three-digit code when the row is written; a code another row has is refused.
class TfrmColorSizeEdit : public TfrmRootSet {
    Q_OBJECT
  public:
    TfrmColorSizeEdit(const ColorSizeKind& kind, QWidget* owner);
    const ColorSizeKind& kind() const { return m_kind; }

    QLabel *lblCode, *lblName, *lblMemo;
    TsuiDBEdit *suidbCode, *suidbName, *suidbMemo;

    void IniForm() override;
    void suibtSaveClick() override;

  protected:
    void PrepareRecord(Connection& c) override;

  private:
    const ColorSizeKind& m_kind;
};

class TfrmColorEdit : public TfrmColorSizeEdit {
    Q_OBJECT
  public:
    explicit TfrmColorEdit(QWidget* owner = nullptr) : TfrmColorSizeEdit(ColourKind(), owner) {}
};

class TfrmSizeEdit : public TfrmColorSizeEdit {
    Q_OBJECT
  public:
    explicit TfrmSizeEdit(QWidget* owner = nullptr) : TfrmColorSizeEdit(SizeKind(), owner) {}
};

// The list of colours or sizes; the system row "001" is neither edited nor deleted.
class TfrmColorSizeInfo : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    TfrmColorSizeInfo(const ColorSizeKind& kind, QWidget* owner);
};

class TfrmColorInfo : public TfrmColorSizeInfo {
    Q_OBJECT
  public:
    explicit TfrmColorInfo(QWidget* owner = nullptr) : TfrmColorSizeInfo(ColourKind(), owner) {}
};

class TfrmSizeInfo : public TfrmColorSizeInfo {
    Q_OBJECT
  public:
    explicit TfrmSizeInfo(QWidget* owner = nullptr) : TfrmColorSizeInfo(SizeKind(), owner) {}
};

// ---- groups -----------------------------------------------------------------------------------------

// A group's name and members: the colours (sizes) outside the group on the
// left, the members on the right, moved with ">", ">>", "<", "<<" or a double
// click. The group row and its members are saved in one transaction.
class TfrmGroupEdit : public TfrmRootSet {
    Q_OBJECT
  public:
    TfrmGroupEdit(const ColorSizeGroupKind& kind, QWidget* owner);
    const ColorSizeGroupKind& kind() const { return m_kind; }

    QLabel* lblName;
    TsuiDBEdit* suidbName;
    DataGrid *dbgSource, *dbgdst;
    DataSet *dtsSource, *dtsdst;
    QPushButton *btnAdd, *btnAddAll, *btnRemove, *btnRemoveAll; // ">", ">>", "<", "<<"

    void IniForm() override;
    void suibtSaveClick() override;
    bool HasUnsavedChanges() const override;
    void SetEditControlsEnabled() override;
    // Moves the current row (all rows) from the source to the destination list or back.
    void MoveCurrent(bool toGroup);
    void MoveAll(bool toGroup);
    // The members as shown now.
    QStringList MemberKeys() const;

  protected:
    void SaveDetails(Connection& c) override;

  private:
    void openLists();
    const ColorSizeGroupKind& m_kind;
    bool m_membersChanged = false;
};

class TfrmCGroupEdit : public TfrmGroupEdit {
    Q_OBJECT
  public:
    explicit TfrmCGroupEdit(QWidget* owner = nullptr) : TfrmGroupEdit(ColourGroupKind(), owner) {}
};

class TfrmSGroupEdit : public TfrmGroupEdit {
    Q_OBJECT
  public:
    explicit TfrmSGroupEdit(QWidget* owner = nullptr) : TfrmGroupEdit(SizeGroupKind(), owner) {}
};

// The list of colour or size groups. Group "001" is system data; a group a
// goods item uses is not deleted; deleting removes the members with the group.
class TfrmGroupInfo : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    TfrmGroupInfo(const ColorSizeGroupKind& kind, QWidget* owner);
    void bDeleteOrderExecute() override;

  protected:
    void DeleteRecord(Connection& c, const QString& key) override;

  private:
    const ColorSizeGroupKind& m_kind;
};

class TfrmCGroupInfo : public TfrmGroupInfo {
    Q_OBJECT
  public:
    explicit TfrmCGroupInfo(QWidget* owner = nullptr) : TfrmGroupInfo(ColourGroupKind(), owner) {}
};

class TfrmSGroup : public TfrmGroupInfo {
    Q_OBJECT
  public:
    explicit TfrmSGroup(QWidget* owner = nullptr) : TfrmGroupInfo(SizeGroupKind(), owner) {}
};
