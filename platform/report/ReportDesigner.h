#pragma once
// The template designer: the bands of a template drawn to scale, objects
// placed, moved and sized with the mouse, and a property panel for the text,
// the bound field, font, alignment, frame and display format of the selected
// object, the selected band and the page, and a list of the template's own
// variables (name and value) to add, edit and remove. It edits a copy of the template and
// hands it back (reportTemplate()); storing it is the caller's business, when
// saveRequested is emitted or the dialog closes.

#include "platform/report/ReportTemplate.h"

#include <QPair>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGraphicsScene;
class QGraphicsView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;
class ReportData;

class ReportDesigner : public QWidget {
    Q_OBJECT
  public:
    explicit ReportDesigner(QWidget* parent = nullptr);

    void setTemplate(const ReportLayout& layout);
    ReportLayout reportTemplate() const { return m_template; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // The fields the user can bind: per dataset name its field names.
    void setFields(const QVector<QPair<QString, QStringList>>& fields);
    void setFields(const ReportData& data); // the datasets a window hands the engine

    // Selection: a band, and optionally one of its objects (-1 for none).
    int selectedBand() const { return m_band; }
    int selectedObject() const { return m_object; }
    void select(int band, int object = -1);

    // What the tool bar and the field list do.
    void addObject(ObjectKind kind);               // on the selected band, at its top left
    void addField(const QString& datasetDotField); // a field object bound to "dataset.Field"
    void addBand(BandKind kind);
    void deleteSelection();
    // The variable list: a new variable with a free name, opened for editing;
    // the selected variable removed.
    void addVariable();
    void deleteVariable();
    // Called by a drawn object when the mouse has moved or sized it: its box in
    // mm relative to its band, and the scene height of its centre (the band it was dropped on).
    void objectPlaced(int band, int object, const QRectF& rectMm, double centreSceneY);

    static constexpr double kPixelsPerMm = 4.0;

  signals:
    void saveRequested();
    void templateChanged();

  private:
    void buildUi();
    void rebuildScene();
    void refreshPanel();
    void applyObjectPanel();
    void applyBandPanel();
    void applyPagePanel();
    void changed();
    ReportObject* currentObject();
    ReportBand* currentBand();
    int bandAtSceneY(double y) const;
    void fieldActivated(QListWidgetItem* item);
    void loadPicture();
    void refreshVariables();
    void variableEdited(QTableWidgetItem* item);

    ReportLayout m_template;
    QVector<QPair<QString, QStringList>> m_fields;
    int m_band = -1, m_object = -1;
    bool m_modified = false;
    bool m_updating = false;
    QVector<QPair<double, double>> m_bandSpans; // scene y from/to of each band's area

    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    QListWidget* m_fieldList = nullptr;
    QComboBox* m_bandKind = nullptr;

    QGroupBox* m_objectBox = nullptr;
    QLabel* m_objectKind = nullptr;
    QLineEdit* m_text = nullptr;
    QDoubleSpinBox *m_x = nullptr, *m_y = nullptr, *m_w = nullptr, *m_h = nullptr;
    QFontComboBox* m_font = nullptr;
    QDoubleSpinBox* m_fontSize = nullptr;
    QCheckBox *m_bold = nullptr, *m_italic = nullptr, *m_underline = nullptr, *m_wrap = nullptr;
    QComboBox *m_hAlign = nullptr, *m_vAlign = nullptr;
    QCheckBox* m_frame[4] = {};
    QDoubleSpinBox* m_lineWidth = nullptr;
    QSpinBox* m_decimals = nullptr;
    QLineEdit* m_dateFormat = nullptr;
    QComboBox* m_barcodeType = nullptr;
    QPushButton* m_loadPicture = nullptr;

    QGroupBox* m_bandBox = nullptr;
    QLabel* m_bandName = nullptr;
    QDoubleSpinBox* m_bandHeight = nullptr;
    QComboBox* m_bandDataset = nullptr;
    QLineEdit *m_bandKey = nullptr, *m_bandMasterKey = nullptr, *m_bandCondition = nullptr;
    QSpinBox* m_bandLevel = nullptr;
    QCheckBox* m_bandNewPage = nullptr;

    QGroupBox* m_pageBox = nullptr;
    QLineEdit* m_name = nullptr;
    QDoubleSpinBox *m_pageW = nullptr, *m_pageH = nullptr;
    QDoubleSpinBox *m_left = nullptr, *m_top = nullptr, *m_right = nullptr, *m_bottom = nullptr;

    QGroupBox* m_variableBox = nullptr;
    QTableWidget* m_variables = nullptr;
    QLabel* m_variableError = nullptr;
};

// A caption for a band kind as the designer shows it (translated).
QString BandCaption(BandKind kind);
