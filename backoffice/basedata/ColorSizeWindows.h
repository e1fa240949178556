#pragma once
// The lists and editors of colours, sizes, colour groups and size groups.
// One list, one editor and one group editor each serve both kinds, configured
// by the kind's description (ColorSizeData.h); the named classes only choose
// their kind.

#include "backoffice/basedata/ColorSizeData.h"
#include "core/ui/RootBaseInfo.h"
#include "core/ui/PickerField.h"
#include "core/ui/RootSet.h"
#include "core/ui/uSelect.h"

class DataGrid;
class TDetailSection;
class QLabel;
class QPushButton;
class TsuiDBEdit;

// ---- colours and sizes ------------------------------------------------------------------------

// Code, name and remark of one colour or size, placed and checked from the
// editor's description table (ColorSizeEditorFields). An empty code gets the
// next three-digit code when the row is written; a code another row has is refused.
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

// The description table of the colour (size) editor: code (unique, filled
// when left empty), name (required), remark.
QVector<EditorField> ColorSizeEditorFields(const ColorSizeKind& kind);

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
// left, the members on the right (a detail section of the editor, saved with
// the group row in one transaction), moved with ">", ">>", "<", "<<" or a
// double click, or taken by code or from the selector in the picker field.
class TfrmGroupEdit : public TfrmRootSet {
    Q_OBJECT
  public:
    TfrmGroupEdit(const ColorSizeGroupKind& kind, QWidget* owner);
    const ColorSizeGroupKind& kind() const { return m_kind; }

    QLabel* lblName;
    TsuiDBEdit* suidbName;
    QLabel* lblPick;           // "选择颜色" / "选择尺码"
    TDBPickerField* pkMember;  // a member by code or from the selector
    TDetailSection* sectMembers;
    DataGrid *dbgSource, *dbgdst;
    DataSet *dtsSource, *dtsdst; // dtsdst: the section's rows
    QPushButton *btnAdd, *btnAddAll, *btnRemove, *btnRemoveAll; // ">", ">>", "<", "<<"

    void IniForm() override;
    void suibtSaveClick() override;
    void SetEditControlsEnabled() override;
    // Moves the current row (all rows) from the source to the destination list or back.
    void MoveCurrent(bool toGroup);
    void MoveAll(bool toGroup);
    // Takes one colour (size) into the group (from the source list when it is there).
    void TakeMember(const PickedRow& row);
    // The members as shown now.
    QStringList MemberKeys() const;

  private:
    void openLists();
    const ColorSizeGroupKind& m_kind;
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

// ---- selectors ------------------------------------------------------------------------------------

// Picks a colour (size); adds and edits through the colour (size) editor.
class TfrmColorSizeSelect : public TfrmSelect {
    Q_OBJECT
  public:
    TfrmColorSizeSelect(const ColorSizeKind& kind, QWidget* owner);
};

// Picks a colour (size) group; adds and edits through the group editor.
class TfrmGroupSelect : public TfrmSelect {
    Q_OBJECT
  public:
    TfrmGroupSelect(const ColorSizeGroupKind& kind, QWidget* owner);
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
