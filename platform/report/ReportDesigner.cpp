/*
 * Edits a report template visually: bands are drawn one below another in a graphics scene, and
 * panels beside it show the current object, band or page. The widget's own copy in m_template is
 * the source; m_band and m_object index into it, with m_object at -1 when a band itself is
 * selected. Edits of objects, bands or the page go into the template, then changed is called and
 * the scene is rebuilt, so scene items are throwaway views. While scene or panels are being
 * filled, m_updating stops the widgets' signals from being taken for user edits.
 */
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportTexts.h"

#include "core/Language.h"
#include "core/db/DataSet.h"
#include "platform/report/ReportEngine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QHeaderView>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr double kScale = ReportDesigner::kPixelsPerMm;
constexpr double kCaptionHeight = 16; // pixels above each band's area
constexpr double kGrid = 0.5;         // mm

QString Tr(const char* text) {
    return ReportText(text);
}

double Snap(double mm) {
    return std::round(mm / kGrid) * kGrid;
}

// One object drawn on its band; moved by dragging, sized by dragging its
// bottom right corner. The model changes only when the mouse is released.
class ObjectItem : public QGraphicsRectItem {
  public:
    // The item keeps a copy of the object, so a drag does not touch the template. Its size is at
    // least 1 mm each way, which gives a line of height 0 something to grab. bandTop is added
    // because the parent area sits at the scene origin with its rectangle drawn lower down, so
    // child coordinates equal scene coordinates.
    ObjectItem(ReportDesigner* designer, int band, int index, const ReportObject& o, double bandTop,
               QGraphicsItem* parent)
        : QGraphicsRectItem(0, 0, std::max(o.width, 1.0) * kScale, std::max(o.height, 1.0) * kScale, parent),
          m_designer(designer), m_band(band), m_index(index), m_top(bandTop), m_object(o) {
        setPos(o.x * kScale, bandTop + o.y * kScale);
        setFlags(ItemIsMovable | ItemIsSelectable);
        setAcceptHoverEvents(true);
        // Slot 0 holds the band index and slot 1 the object index; the selection handler tells
        // objects from bands by whether slot 1 is filled.
        setData(0, band);
        setData(1, index);
        // Decoded once here, not on each repaint; undecodable bytes leave a null image, and paint
        // then shows a caption instead.
        if (o.kind == ObjectKind::Picture && !o.picture.isEmpty()) m_image = QImage::fromData(o.picture);
    }

    // Draws a likeness for editing, not the printed result: a barcode is a row of evenly spaced
    // strokes, and a field shows its name in brackets instead of data.
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        const QRectF r = rect();
        p->save();
        switch (m_object.kind) {
        case ObjectKind::Line:
            p->setPen(QPen(Qt::black, std::max(1.0, m_object.lineWidth * kScale)));
            // Uses the object's real size, not the item's enlarged rectangle, so a line of height
            // 0 stays level.
            p->drawLine(QPointF(0, 0), QPointF(m_object.width * kScale, m_object.height * kScale));
            break;
        case ObjectKind::Rectangle:
            p->setPen(QPen(Qt::black, std::max(1.0, m_object.lineWidth * kScale)));
            p->drawRect(r);
            break;
        case ObjectKind::Picture:
            if (!m_image.isNull())
                p->drawImage(r, m_image);
            else
                p->drawText(r, Qt::AlignCenter, Tr("图片"));
            break;
        case ObjectKind::Barcode: {
            p->setPen(Qt::black);
            for (double x = 2; x < r.width() - 2; x += 3)
                p->drawLine(QPointF(x, 2), QPointF(x, r.height() * 0.7));
            QFont f(m_object.fontFamily);
            f.setPixelSize(std::max(6, int(r.height() * 0.25)));
            p->setFont(f);
            p->drawText(QRectF(0, r.height() * 0.7, r.width(), r.height() * 0.3), Qt::AlignCenter,
                        m_object.text);
            break;
        }
        default: {
            QFont f(m_object.fontFamily);
            // A 10 point font is 3.528 mm high, which kScale turns into pixels; the floor of 4
            // keeps tiny sizes visible.
            f.setPixelSize(std::max(4, int(m_object.fontSize * 0.3528 * kScale))); // points to mm to pixels
            f.setBold(m_object.bold);
            f.setItalic(m_object.italic);
            f.setUnderline(m_object.underline);
            p->setFont(f);
            p->setPen(m_object.kind == ObjectKind::Text ? Qt::black : Qt::darkBlue);
            QString shown = m_object.text;
            if (m_object.kind != ObjectKind::Text) shown = QLatin1Char('[') + shown + QLatin1Char(']');
            int flags = int(m_object.hAlign | m_object.vAlign);
            if (m_object.wordWrap) flags |= Qt::TextWordWrap;
            p->drawText(r.adjusted(2, 0, -2, 0), flags, shown);
            QPen framePen(Qt::black, std::max(1.0, m_object.lineWidth * kScale));
            p->setPen(framePen);
            if (m_object.frame & FrameLeft) p->drawLine(r.topLeft(), r.bottomLeft());
            if (m_object.frame & FrameTop) p->drawLine(r.topLeft(), r.topRight());
            if (m_object.frame & FrameRight) p->drawLine(r.topRight(), r.bottomRight());
            if (m_object.frame & FrameBottom) p->drawLine(r.bottomLeft(), r.bottomRight());
        }
        }
        // Outline and sizing handle of the selected object.
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(isSelected() ? QColor(0, 120, 215) : QColor(180, 180, 180), 1,
                       isSelected() ? Qt::SolidLine : Qt::DotLine));
        p->drawRect(r);
        if (isSelected()) {
            p->setBrush(QColor(0, 120, 215));
            p->drawRect(QRectF(r.right() - 5, r.bottom() - 5, 5, 5));
        }
        p->restore();
    }

  protected:
    // The grip is 7 pixels wide, a little more than the 5 pixel handle that paint draws. Positions
    // are in item coordinates, so the test holds wherever the item lies.
    bool nearCorner(const QPointF& pos) const {
        const QRectF r = rect();
        return pos.x() > r.right() - 7 && pos.y() > r.bottom() - 7;
    }
    void hoverMoveEvent(QGraphicsSceneHoverEvent* e) override {
        setCursor(nearCorner(e->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    }
    // Decides once, at the press, whether the drag resizes or moves. The starting rectangle and
    // position are kept so that later moves are measured from them. The base class still gets the
    // event, as it handles selection and moving.
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override {
        m_resizing = e->button() == Qt::LeftButton && nearCorner(e->pos());
        m_pressRect = rect();
        m_pressPos = e->pos();
        QGraphicsRectItem::mousePressEvent(e);
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override {
        if (!m_resizing) {
            QGraphicsRectItem::mouseMoveEvent(e);
            return;
        }
        // Measured from the press: an item 100 pixels wide dragged 20 to the right becomes 120,
        // however many events that took. The item's position does not change while resizing, so
        // both points share one coordinate system.
        const QPointF d = e->pos() - m_pressPos;
        prepareGeometryChange();
        setRect(0, 0, std::max(kScale, m_pressRect.width() + d.x()),
                std::max(kScale, m_pressRect.height() + d.y()));
        // Changes the item's copy alone, so that paint follows the drag; the template waits for
        // the release.
        m_object.width = rect().width() / kScale;
        m_object.height = rect().height() / kScale;
    }
    // Hands a finished drag to the designer in band millimetres. The base class runs first, so
    // that it has finished with the event. x and y of m_object keep their old values during a
    // drag, so comparing with them detects a move; a click that neither moved the item nor began
    // on the grip must not mark the template as modified.
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override {
        QGraphicsRectItem::mouseReleaseEvent(e);
        const bool moved = pos() != QPointF(m_object.x * kScale, m_top + m_object.y * kScale);
        const bool sized = m_resizing;
        m_resizing = false;
        if (!moved && !sized) return;
        const QRectF mm(pos().x() / kScale, (pos().y() - m_top) / kScale, rect().width() / kScale,
                        rect().height() / kScale);
        // The centre, not the top edge, decides on which band the object was dropped.
        const double centreY = mapToScene(rect().center()).y();
        // The scene is rebuilt after this handler returns, deleting this item.
        m_designer->objectPlaced(m_band, m_index, mm, centreY);
    }

  private:
    ReportDesigner* m_designer;
    // Indices into the template as of the last rebuild; they hold only as long as that scene
    // stands.
    int m_band, m_index;
    double m_top;
    ReportObject m_object;
    QImage m_image;
    bool m_resizing = false;
    QRectF m_pressRect;
    QPointF m_pressPos;
};

} // namespace

// Gives the user's name for a band kind, for the band picker, the scene captions and the band
// panel. A value outside the enum gives an empty string.
QString BandCaption(BandKind kind) {
    switch (kind) {
    case BandKind::ReportTitle:
        return Tr("报表标题");
    case BandKind::PageHeader:
        return Tr("页眉");
    case BandKind::GroupHeader:
        return Tr("分组头");
    case BandKind::MasterData:
        return Tr("主项数据");
    case BandKind::DetailData:
        return Tr("明细数据");
    case BandKind::GroupFooter:
        return Tr("分组尾");
    case BandKind::ReportSummary:
        return Tr("报表合计");
    case BandKind::PageFooter:
        return Tr("页脚");
    }
    return {};
}

namespace {
const BandKind kAllBands[] = {BandKind::ReportTitle,   BandKind::PageHeader, BandKind::GroupHeader,
                              BandKind::MasterData,    BandKind::DetailData, BandKind::GroupFooter,
                              BandKind::ReportSummary, BandKind::PageFooter};

// The caption of an object kind, as the tool bar names it.
QString ObjectCaption(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::Text:
        return Tr("文本");
    case ObjectKind::Field:
        return Tr("字段");
    case ObjectKind::Expression:
        return Tr("表达式");
    case ObjectKind::Line:
        return Tr("直线");
    case ObjectKind::Rectangle:
        return Tr("矩形");
    case ObjectKind::Picture:
        return Tr("图片");
    case ObjectKind::Barcode:
        return Tr("条码");
    }
    return {};
}

// Makes a millimetre editor with one decimal and steps of 0.5, the same step as the drag grid. The
// default range admits negative positions; callers narrow it for sizes and margins.
QDoubleSpinBox* MmSpin(QWidget* parent, const char* name, double min = -1000, double max = 1000) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    s->setDecimals(1);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}
} // namespace

// The widgets must exist before setTemplate fills them. A blank design starts with a master band,
// so the first object has a place, and it does not count as modified because setTemplate resets
// that flag.
ReportDesigner::ReportDesigner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReportDesigner"));
    buildUi();
    ReportLayout blank;
    ReportBand master;
    master.kind = BandKind::MasterData;
    blank.bands << master;
    setTemplate(blank);
}

// Creates the widgets and connects them; it runs once, from the constructor. Parents and layouts
// own what is made here, so Qt deletes it with the designer. Object names are fixed identifiers,
// independent of the translated captions.
void ReportDesigner::buildUi() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbDesigner"));
    auto action = [&](const char* name, const char* text, auto slot) {
        QAction* a = bar->addAction(Tr(text));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action("actSave", "保存", [this] { emit saveRequested(); });
    bar->addSeparator();
    action("actAddText", "文本", [this] { addObject(ObjectKind::Text); });
    action("actAddField", "字段", [this] { addObject(ObjectKind::Field); });
    action("actAddExpression", "表达式", [this] { addObject(ObjectKind::Expression); });
    action("actAddLine", "直线", [this] { addObject(ObjectKind::Line); });
    action("actAddRectangle", "矩形", [this] { addObject(ObjectKind::Rectangle); });
    action("actAddPicture", "图片", [this] { addObject(ObjectKind::Picture); });
    action("actAddBarcode", "条码", [this] { addObject(ObjectKind::Barcode); });
    bar->addSeparator();
    m_bandKind = new QComboBox(this);
    m_bandKind->setObjectName(QStringLiteral("cmbBandKind"));
    // Each entry carries its enum value as data, so the choice does not depend on list position or
    // language.
    for (BandKind k : kAllBands)
        m_bandKind->addItem(BandCaption(k), int(k));
    bar->addWidget(m_bandKind);
    action("actAddBand", "新增区域", [this] { addBand(BandKind(m_bandKind->currentData().toInt())); });
    action("actDelete", "删除", [this] { deleteSelection(); });

    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene, this);
    m_view->setObjectName(QStringLiteral("gvBands"));
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setBackgroundBrush(QColor(235, 235, 235));
    // Follows clicks in the scene. Clicking empty space clears Qt's selection but keeps the
    // current band and object, so the panel stays usable. Only the panel is refreshed: a rebuild
    // here would delete the item that is still handling the click.
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] {
        if (m_updating) return;
        const auto items = m_scene->selectedItems();
        if (items.isEmpty()) return;
        const int band = items.first()->data(0).toInt();
        const int object = items.first()->data(1).isValid() ? items.first()->data(1).toInt() : -1;
        m_band = band;
        m_object = object;
        refreshPanel();
    });

    m_fieldList = new QListWidget(this);
    m_fieldList->setObjectName(QStringLiteral("lstFields"));
    m_fieldList->setToolTip(Tr("双击字段放到所选区域"));
    connect(m_fieldList, &QListWidget::itemDoubleClicked, this, &ReportDesigner::fieldActivated);

    // Object properties.
    m_objectBox = new QGroupBox(Tr("对象"), this);
    auto* of = new QFormLayout(m_objectBox);
    m_objectKind = new QLabel(m_objectBox);
    of->addRow(Tr("类型"), m_objectKind);
    m_text = new QLineEdit(m_objectBox);
    m_text->setObjectName(QStringLiteral("edText"));
    of->addRow(Tr("内容"), m_text);
    m_x = MmSpin(m_objectBox, "spnX");
    m_y = MmSpin(m_objectBox, "spnY");
    m_w = MmSpin(m_objectBox, "spnWidth", 0);
    m_h = MmSpin(m_objectBox, "spnHeight", 0);
    of->addRow(QStringLiteral("X"), m_x);
    of->addRow(QStringLiteral("Y"), m_y);
    of->addRow(Tr("宽度"), m_w);
    of->addRow(Tr("高度"), m_h);
    m_font = new QFontComboBox(m_objectBox);
    m_font->setObjectName(QStringLiteral("cmbFont"));
    of->addRow(Tr("字体"), m_font);
    m_fontSize = new QDoubleSpinBox(m_objectBox);
    m_fontSize->setObjectName(QStringLiteral("spnFontSize"));
    m_fontSize->setRange(1, 200);
    m_fontSize->setDecimals(1);
    of->addRow(Tr("字号"), m_fontSize);
    auto* styles = new QHBoxLayout;
    m_bold = new QCheckBox(Tr("粗体"), m_objectBox);
    m_bold->setObjectName(QStringLiteral("chkBold"));
    m_italic = new QCheckBox(Tr("斜体"), m_objectBox);
    m_italic->setObjectName(QStringLiteral("chkItalic"));
    m_underline = new QCheckBox(Tr("下划线"), m_objectBox);
    m_underline->setObjectName(QStringLiteral("chkUnderline"));
    styles->addWidget(m_bold);
    styles->addWidget(m_italic);
    styles->addWidget(m_underline);
    of->addRow(QString(), styles);
    // The alignment and barcode combos store the enum value as item data; refreshPanel finds the
    // entry by it and applyObjectPanel reads it back.
    m_hAlign = new QComboBox(m_objectBox);
    m_hAlign->setObjectName(QStringLiteral("cmbHAlign"));
    m_hAlign->addItem(Tr("左对齐"), int(Qt::AlignLeft));
    m_hAlign->addItem(Tr("居中"), int(Qt::AlignHCenter));
    m_hAlign->addItem(Tr("右对齐"), int(Qt::AlignRight));
    of->addRow(Tr("水平对齐"), m_hAlign);
    m_vAlign = new QComboBox(m_objectBox);
    m_vAlign->setObjectName(QStringLiteral("cmbVAlign"));
    m_vAlign->addItem(Tr("顶端"), int(Qt::AlignTop));
    m_vAlign->addItem(Tr("居中"), int(Qt::AlignVCenter));
    m_vAlign->addItem(Tr("底端"), int(Qt::AlignBottom));
    of->addRow(Tr("垂直对齐"), m_vAlign);
    m_wrap = new QCheckBox(Tr("自动换行"), m_objectBox);
    m_wrap->setObjectName(QStringLiteral("chkWordWrap"));
    of->addRow(QString(), m_wrap);
    auto* frames = new QHBoxLayout;
    // Left, top, right, bottom: the same order as the bits arrays in refreshPanel and
    // applyObjectPanel, which match m_frame by index.
    const char* sides[] = {"左", "上", "右", "下"};
    const char* sideNames[] = {"chkFrameLeft", "chkFrameTop", "chkFrameRight", "chkFrameBottom"};
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = new QCheckBox(Tr(sides[i]), m_objectBox);
        m_frame[i]->setObjectName(QString::fromLatin1(sideNames[i]));
        frames->addWidget(m_frame[i]);
    }
    of->addRow(Tr("边框"), frames);
    m_lineWidth = MmSpin(m_objectBox, "spnLineWidth", 0, 10);
    m_lineWidth->setDecimals(2);
    m_lineWidth->setSingleStep(0.1);
    of->addRow(Tr("线宽"), m_lineWidth);
    m_decimals = new QSpinBox(m_objectBox);
    m_decimals->setObjectName(QStringLiteral("spnDecimals"));
    // The minimum, -1, is displayed as the special text instead of a number and is stored as -1.
    m_decimals->setRange(-1, 6);
    m_decimals->setSpecialValueText(Tr("原样"));
    of->addRow(Tr("小数位数"), m_decimals);
    m_dateFormat = new QLineEdit(m_objectBox);
    m_dateFormat->setObjectName(QStringLiteral("edDateFormat"));
    m_dateFormat->setPlaceholderText(QStringLiteral("yyyy-MM-dd"));
    of->addRow(Tr("日期格式"), m_dateFormat);
    m_barcodeType = new QComboBox(m_objectBox);
    m_barcodeType->setObjectName(QStringLiteral("cmbBarcodeType"));
    m_barcodeType->addItem(QStringLiteral("Code 128"), int(BarcodeType::Code128));
    m_barcodeType->addItem(QStringLiteral("EAN-13"), int(BarcodeType::EAN13));
    of->addRow(Tr("条码类型"), m_barcodeType);
    m_loadPicture = new QPushButton(Tr("载入图片..."), m_objectBox);
    m_loadPicture->setObjectName(QStringLiteral("btLoadPicture"));
    connect(m_loadPicture, &QPushButton::clicked, this, &ReportDesigner::loadPicture);
    of->addRow(QString(), m_loadPicture);

    // Band properties.
    m_bandBox = new QGroupBox(Tr("区域"), this);
    auto* bf = new QFormLayout(m_bandBox);
    m_bandName = new QLabel(m_bandBox);
    bf->addRow(Tr("类型"), m_bandName);
    m_bandHeight = MmSpin(m_bandBox, "spnBandHeight", 0, 1000);
    bf->addRow(Tr("高度"), m_bandHeight);
    m_bandDataset = new QComboBox(m_bandBox);
    m_bandDataset->setObjectName(QStringLiteral("cmbBandDataset"));
    m_bandDataset->setEditable(true);
    bf->addRow(Tr("数据集"), m_bandDataset);
    m_bandKey = new QLineEdit(m_bandBox);
    m_bandKey->setObjectName(QStringLiteral("edBandKey"));
    bf->addRow(Tr("关联字段"), m_bandKey);
    m_bandMasterKey = new QLineEdit(m_bandBox);
    m_bandMasterKey->setObjectName(QStringLiteral("edBandMasterKey"));
    bf->addRow(Tr("主项关联字段"), m_bandMasterKey);
    m_bandCondition = new QLineEdit(m_bandBox);
    m_bandCondition->setObjectName(QStringLiteral("edBandCondition"));
    bf->addRow(Tr("分组条件"), m_bandCondition);
    m_bandLevel = new QSpinBox(m_bandBox);
    m_bandLevel->setObjectName(QStringLiteral("spnBandLevel"));
    m_bandLevel->setRange(0, 50);
    bf->addRow(Tr("分组级别"), m_bandLevel);
    m_bandNewPage = new QCheckBox(Tr("每组新页"), m_bandBox);
    m_bandNewPage->setObjectName(QStringLiteral("chkBandNewPage"));
    bf->addRow(QString(), m_bandNewPage);

    // Page properties.
    m_pageBox = new QGroupBox(Tr("页面设置"), this);
    auto* pf = new QFormLayout(m_pageBox);
    m_name = new QLineEdit(m_pageBox);
    m_name->setObjectName(QStringLiteral("edReportName"));
    pf->addRow(Tr("报表名称"), m_name);
    m_pageW = MmSpin(m_pageBox, "spnPageWidth", 10, 5000);
    m_pageH = MmSpin(m_pageBox, "spnPageHeight", 10, 5000);
    m_left = MmSpin(m_pageBox, "spnMarginLeft", 0, 500);
    m_top = MmSpin(m_pageBox, "spnMarginTop", 0, 500);
    m_right = MmSpin(m_pageBox, "spnMarginRight", 0, 500);
    m_bottom = MmSpin(m_pageBox, "spnMarginBottom", 0, 500);
    pf->addRow(Tr("纸张宽度"), m_pageW);
    pf->addRow(Tr("纸张高度"), m_pageH);
    pf->addRow(Tr("左边距"), m_left);
    pf->addRow(Tr("上边距"), m_top);
    pf->addRow(Tr("右边距"), m_right);
    pf->addRow(Tr("下边距"), m_bottom);

    // Every editor writes back at once.
    auto onObject = [this] { applyObjectPanel(); };
    for (QDoubleSpinBox* s : {m_x, m_y, m_w, m_h, m_fontSize, m_lineWidth})
        connect(s, &QDoubleSpinBox::valueChanged, this, onObject);
    // textEdited fires for typing, not for setText. Spin boxes, check boxes and combos also signal
    // when refreshPanel fills them, which is why the apply functions test m_updating.
    connect(m_text, &QLineEdit::textEdited, this, onObject);
    connect(m_dateFormat, &QLineEdit::textEdited, this, onObject);
    // The family changes only when the user picks one: a template's font that
    // is not installed here must survive other edits.
    connect(m_font, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        // refreshPanel raises this signal too when it shows another object's font, and that must
        // not be written back.
        if (m_updating) return;
        if (ReportObject* o = currentObject()) {
            o->fontFamily = f.family();
            changed();
            rebuildScene();
        }
    });
    for (QCheckBox* c :
         {m_bold, m_italic, m_underline, m_wrap, m_frame[0], m_frame[1], m_frame[2], m_frame[3]})
        connect(c, &QCheckBox::toggled, this, onObject);
    for (QComboBox* c : {m_hAlign, m_vAlign, m_barcodeType})
        connect(c, &QComboBox::currentIndexChanged, this, onObject);
    connect(m_decimals, &QSpinBox::valueChanged, this, onObject);

    auto onBand = [this] { applyBandPanel(); };
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, onBand);
    connect(m_bandDataset, &QComboBox::currentTextChanged, this, onBand);
    for (QLineEdit* e : {m_bandKey, m_bandMasterKey, m_bandCondition})
        connect(e, &QLineEdit::textEdited, this, onBand);
    connect(m_bandLevel, &QSpinBox::valueChanged, this, onBand);
    connect(m_bandNewPage, &QCheckBox::toggled, this, onBand);

    auto onPage = [this] { applyPagePanel(); };
    connect(m_name, &QLineEdit::textEdited, this, onPage);
    for (QDoubleSpinBox* s : {m_pageW, m_pageH, m_left, m_top, m_right, m_bottom})
        connect(s, &QDoubleSpinBox::valueChanged, this, onPage);

    // The template's variables.
    m_variableBox = new QGroupBox(Tr("变量"), this);
    auto* vl = new QVBoxLayout(m_variableBox);
    m_variables = new QTableWidget(0, 2, m_variableBox);
    m_variables->setObjectName(QStringLiteral("tblVariables"));
    m_variables->setHorizontalHeaderLabels({Tr("名称"), Tr("值")});
    m_variables->horizontalHeader()->setStretchLastSection(true);
    m_variables->verticalHeader()->hide();
    m_variables->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_variables->setSelectionMode(QAbstractItemView::SingleSelection);
    m_variables->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    m_variables->setMinimumHeight(110);
    // Also fires for cells set by code, hence the m_updating test in variableEdited.
    connect(m_variables, &QTableWidget::itemChanged, this, &ReportDesigner::variableEdited);
    vl->addWidget(m_variables);
    m_variableError = new QLabel(m_variableBox);
    m_variableError->setObjectName(QStringLiteral("lblVariableError"));
    m_variableError->setStyleSheet(QStringLiteral("color: #b00020"));
    m_variableError->setWordWrap(true);
    m_variableError->hide();
    vl->addWidget(m_variableError);
    auto* vb = new QHBoxLayout;
    auto* addVar = new QPushButton(Tr("新增变量"), m_variableBox);
    addVar->setObjectName(QStringLiteral("btAddVariable"));
    connect(addVar, &QPushButton::clicked, this, &ReportDesigner::addVariable);
    auto* delVar = new QPushButton(Tr("删除变量"), m_variableBox);
    delVar->setObjectName(QStringLiteral("btDeleteVariable"));
    connect(delVar, &QPushButton::clicked, this, &ReportDesigner::deleteVariable);
    vb->addWidget(addVar);
    vb->addWidget(delVar);
    vb->addStretch(1);
    vl->addLayout(vb);

    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->addWidget(new QLabel(Tr("字段"), side));
    sideLayout->addWidget(m_fieldList, 1);
    sideLayout->addWidget(m_objectBox);
    sideLayout->addWidget(m_bandBox);
    sideLayout->addWidget(m_pageBox);
    sideLayout->addWidget(m_variableBox);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(side);
    scroll->setWidgetResizable(true);
    scroll->setMinimumWidth(300);

    auto* split = new QSplitter(this);
    split->addWidget(m_view);
    split->addWidget(scroll);
    split->setStretchFactor(0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
}

// Takes a copy as the design to edit, selects its first band, or nothing if it has none, and
// clears the modified flag without emitting templateChanged. The indices are set first because the
// rebuild and the panel refresh read them.
void ReportDesigner::setTemplate(const ReportLayout& layout) {
    m_template = layout;
    m_band = m_template.bands.isEmpty() ? -1 : 0;
    m_object = -1;
    m_modified = false;
    rebuildScene();
    refreshPanel();
    refreshVariables();
}

// Fills the field list and the dataset choices of the band panel. Refilling the combo would emit
// currentTextChanged and so write a wrong dataset into the current band; its signals are therefore
// blocked, and the shown text is put back even if no entry matches it.
void ReportDesigner::setFields(const QVector<QPair<QString, QStringList>>& fields) {
    m_fields = fields;
    m_fieldList->clear();
    m_bandDataset->blockSignals(true);
    const QString current = m_bandDataset->currentText();
    m_bandDataset->clear();
    m_bandDataset->addItem(QString());
    for (const auto& [dataset, names] : fields) {
        m_bandDataset->addItem(dataset);
        for (const QString& f : names)
            m_fieldList->addItem(dataset + QLatin1Char('.') + f);
    }
    m_bandDataset->setCurrentText(current);
    m_bandDataset->blockSignals(false);
}

void ReportDesigner::setFields(const ReportData& data) {
    QVector<QPair<QString, QStringList>> fields;
    for (const auto& d : data.datasets())
        fields.append({d.name, d.dataset->fieldNames()});
    setFields(fields);
}

// Null when no valid band is selected. The pointer leads into m_template's vector, so fetch it
// again after bands are added or removed.
ReportBand* ReportDesigner::currentBand() {
    return m_band >= 0 && m_band < m_template.bands.size() ? &m_template.bands[m_band] : nullptr;
}

// Null also when a band itself is current, as m_object is then -1. Adding or removing objects or
// bands ends the pointer's life.
ReportObject* ReportDesigner::currentObject() {
    ReportBand* b = currentBand();
    return b && m_object >= 0 && m_object < b->objects.size() ? &b->objects[m_object] : nullptr;
}

void ReportDesigner::select(int band, int object) {
    m_band = band;
    m_object = object;
    rebuildScene();
    refreshPanel();
}

// Where an edit also rebuilds the scene, this runs first, so a listener sees the new template but
// still the old scene.
void ReportDesigner::changed() {
    m_modified = true;
    emit templateChanged();
}

// Draws the scene afresh from the template, stacking for each band a caption strip and an area
// that holds its objects. Earlier item pointers are dead afterwards, so an item must not cause a
// direct call from its own event handler. m_updating keeps setSelected below from running the
// selection handler; it is false on return, so do not call this inside another guarded stretch.
void ReportDesigner::rebuildScene() {
    m_updating = true;
    m_scene->clear();
    m_bandSpans.clear();
    // The width between the margins: a page of 80 mm with margins of 5 and 5 gives 70. At least 10
    // mm remain, so large margins still leave something to see.
    const double width =
        std::max(10.0, m_template.pageWidth - m_template.marginLeft - m_template.marginRight) * kScale;
    double y = 0;
    QGraphicsItem* selected = nullptr;
    for (int b = 0; b < m_template.bands.size(); ++b) {
        const ReportBand& band = m_template.bands[b];
        QString caption = BandCaption(band.kind);
        if (band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter)
            caption += QStringLiteral(" %1").arg(band.level);
        if (!band.dataset.isEmpty()) caption += QStringLiteral(": ") + band.dataset;
        if (!band.condition.isEmpty()) caption += QStringLiteral(" [") + band.condition + QLatin1Char(']');
        auto* head = m_scene->addRect(0, y, width, kCaptionHeight, QPen(Qt::NoPen),
                                      QColor(b == m_band ? QColor(190, 215, 240) : QColor(210, 210, 210)));
        head->setData(0, b);
        head->setFlag(QGraphicsItem::ItemIsSelectable);
        auto* text = m_scene->addSimpleText(caption);
        text->setPos(4, y + 1);
        text->setParentItem(head);
        text->setData(0, b);
        y += kCaptionHeight;
        // A band of height 0 still gets 4 pixels, so that it can be clicked.
        const double h = std::max(band.height * kScale, 4.0);
        auto* area = m_scene->addRect(0, y, width, h, QPen(QColor(160, 160, 160)), Qt::white);
        area->setData(0, b);
        area->setFlag(QGraphicsItem::ItemIsSelectable);
        area->setFlag(QGraphicsItem::ItemClipsChildrenToShape, false);
        // Top and bottom of the area alone; bandAtSceneY adds the caption and the gap. The
        // position in this list equals the band's index in the template.
        m_bandSpans.append({y, y + h});
        for (int o = 0; o < band.objects.size(); ++o) {
            auto* item = new ObjectItem(this, b, o, band.objects[o], y, area);
            if (b == m_band && o == m_object) selected = item;
        }
        if (b == m_band && m_object < 0) selected = area;
        y += h + 4;
    }
    m_scene->setSceneRect(-10, -10, width + 20, y + 20);
    if (selected) selected->setSelected(true);
    m_updating = false;
}

// Finds the band at a scene height, counting the caption above and the 4 pixel gap below as part
// of it, so neighbouring bands meet without a hole. With two bands of the minimum 4 pixels the
// areas are 16 to 20 and 40 to 44; the first band takes 0 up to 24, the second 24 up to 48, upper
// ends excluded. Outside all bands the result is -1.
int ReportDesigner::bandAtSceneY(double y) const {
    for (int b = 0; b < m_bandSpans.size(); ++b)
        if (y >= m_bandSpans[b].first - kCaptionHeight && y < m_bandSpans[b].second + 4) return b;
    return -1;
}

// Writes a finished drag into the template. The rectangle is in millimetres relative to the band
// the item came from, the centre in scene pixels. Indices that no longer fit leave everything
// unchanged. Positions are snapped and never negative, so an x of -1.2 becomes 0; sizes are at
// least one grid step.
void ReportDesigner::objectPlaced(int band, int object, const QRectF& rectMm, double centreSceneY) {
    if (band < 0 || band >= m_template.bands.size() || object < 0 ||
        object >= m_template.bands[band].objects.size())
        return;
    // A copy, because the original is removed from its band before this one is appended to
    // another.
    ReportObject o = m_template.bands[band].objects[object];
    const double bandTop = m_bandSpans.value(band).first;
    o.x = std::max(0.0, Snap(rectMm.x()));
    if (o.kind != ObjectKind::Line) {
        // A line keeps its direction; its drawn box is only where it can be grabbed.
        o.width = std::max(kGrid, Snap(rectMm.width()));
        o.height = std::max(kGrid, Snap(rectMm.height()));
    }
    // With no band under the centre the object stays on its own band.
    const int target = bandAtSceneY(centreSceneY);
    if (target >= 0 && target != band) {
        // Dropped on another band: the object moves there, where it was let go.
        const double sceneTop = bandTop + rectMm.y() * kScale;
        // Pixels below the top of the target's area, turned into millimetres; an object whose top
        // lies over the caption gives a negative value and lands at 0.
        o.y = std::max(0.0, Snap((sceneTop - m_bandSpans[target].first) / kScale));
        m_template.bands[band].objects.remove(object);
        m_template.bands[target].objects.append(o);
        m_band = target;
        m_object = m_template.bands[target].objects.size() - 1;
    } else {
        o.y = std::max(0.0, Snap(rectMm.y()));
        m_template.bands[band].objects[object] = o;
        m_band = band;
        m_object = object;
    }
    changed();
    // The item that called is deleted by the rebuild: do it after its handler returns.
    QMetaObject::invokeMethod(
        this,
        [this] {
            rebuildScene();
            refreshPanel();
        },
        Qt::QueuedConnection);
}

// Appends an object with defaults for its kind to the current band and selects it. Without a
// current band the first one is used, and a template with no bands gets a master band, so b is not
// null below.
void ReportDesigner::addObject(ObjectKind kind) {
    if (!currentBand()) {
        if (m_template.bands.isEmpty()) addBand(BandKind::MasterData);
        m_band = 0;
    }
    ReportBand* b = currentBand();
    ReportObject o;
    o.kind = kind;
    // Follows the band's height between 1 and 6 mm: a band of 4 gives 4, one of 20 gives 6, one of
    // 0.5 gives 1.
    o.height = std::min(6.0, std::max(1.0, b->height));
    switch (kind) {
    case ObjectKind::Text:
        o.text = Tr("文本");
        break;
    // A list can have a current item that is not selected, so both are tested. If no field is
    // known, no text is set.
    case ObjectKind::Field:
        // The field chosen in the field list; the first field when none is.
        if (m_fieldList->currentItem() && m_fieldList->currentItem()->isSelected())
            o.text = m_fieldList->currentItem()->text();
        else if (!m_fields.isEmpty() && !m_fields.first().second.isEmpty())
            o.text = m_fields.first().first + QLatin1Char('.') + m_fields.first().second.first();
        break;
    case ObjectKind::Expression:
        o.text = QStringLiteral("PAGE#");
        break;
    case ObjectKind::Line:
        o.width = 50;
        o.height = 0;
        break;
    case ObjectKind::Rectangle:
        o.width = 50;
        break;
    case ObjectKind::Picture:
        o.width = o.height = 20;
        break;
    case ObjectKind::Barcode:
        o.width = 40;
        // Held between 10 and 15 mm: a band of 8 gives 10, one of 12 gives 12, one of 30 gives 15.
        // The barcode may thus be higher than its band.
        o.height = std::max(10.0, std::min(15.0, b->height));
        o.text = QStringLiteral("123456");
        break;
    }
    b->objects.append(o);
    m_object = b->objects.size() - 1;
    changed();
    rebuildScene();
    refreshPanel();
}

void ReportDesigner::addField(const QString& datasetDotField) {
    // Fields go on the selected band, else on the band of their dataset, else the master band.
    if (!currentBand()) {
        const QString dataset = datasetDotField.section(QLatin1Char('.'), 0, 0);
        // The test of m_band ends the search at the first match, and the second loop runs only if
        // this one found nothing.
        for (int b = 0; b < m_template.bands.size() && m_band < 0; ++b)
            if (m_template.bands[b].dataset.compare(dataset, Qt::CaseInsensitive) == 0) m_band = b;
        for (int b = 0; b < m_template.bands.size() && m_band < 0; ++b)
            if (m_template.bands[b].kind == BandKind::MasterData) m_band = b;
    }
    addObject(ObjectKind::Field);
    if (ReportObject* o = currentObject()) {
        o->text = datasetDotField;
        // Side by side: a new field starts right of the band's last object.
        const ReportBand* b = currentBand();
        // The new object is last in the list, so the loop stops one short of it and finds the
        // farthest right edge of the others. With 70 mm of room and that edge at 50, a field 20
        // wide goes to 50, while one 25 wide goes back to 0.
        double right = 0;
        for (int i = 0; i + 1 < b->objects.size(); ++i)
            right = std::max(right, b->objects[i].x + b->objects[i].width);
        const double room = m_template.pageWidth - m_template.marginLeft - m_template.marginRight;
        o->x = right + o->width <= room ? right : 0;
    }
    // Needed again, because addObject drew the object before its text and position were set here.
    rebuildScene();
    refreshPanel();
}

// Inserts a band at its printing place and selects it. A group band's level is the number of bands
// of the same kind already there, so the first header gets 0 and the second 1. As starting values
// a group header takes the first known field as condition and a master band the first dataset.
void ReportDesigner::addBand(BandKind kind) {
    ReportBand b;
    b.kind = kind;
    if (kind == BandKind::GroupHeader || kind == BandKind::GroupFooter) {
        int n = 0;
        for (const auto& other : m_template.bands)
            if (other.kind == kind) ++n;
        b.level = n;
    }
    if (kind == BandKind::GroupHeader)
        b.condition = m_fields.isEmpty() || m_fields.first().second.isEmpty()
                          ? QString()
                          : m_fields.first().first + QLatin1Char('.') + m_fields.first().second.first();
    if (kind == BandKind::MasterData && !m_fields.isEmpty()) b.dataset = m_fields.first().first;
    // Bands are kept in the order they print, so the designer reads top to bottom.
    int at = m_template.bands.size();
    for (int i = 0; i < m_template.bands.size(); ++i) {
        const BandKind other = m_template.bands[i].kind;
        // Compares enum values, so the order in which BandKind is declared decides the place. A
        // band goes behind others of its kind, except that a new group footer goes before the
        // existing ones: added in turn, headers run 0, 1 and footers 1, 0, so the inner group
        // closes first.
        const bool after =
            int(other) > int(kind) || (kind == BandKind::GroupFooter && other == BandKind::GroupFooter);
        if (after) {
            at = i;
            break;
        }
    }
    m_template.bands.insert(at, b);
    m_band = at;
    m_object = -1;
    changed();
    rebuildScene();
    refreshPanel();
}

// Removes the current object, or the whole band with its objects when no object is current. After
// a band goes, the one that moved into its place is selected, or else the last: removing index 2
// of three leaves two bands, so 1 is taken.
void ReportDesigner::deleteSelection() {
    ReportBand* b = currentBand();
    if (!b) return;
    if (m_object >= 0 && m_object < b->objects.size()) {
        b->objects.remove(m_object);
        m_object = -1;
    } else {
        m_template.bands.remove(m_band);
        m_band = m_template.bands.isEmpty() ? -1 : std::min<int>(m_band, m_template.bands.size() - 1);
    }
    changed();
    rebuildScene();
    refreshPanel();
}

// Runs on a double click in the field list. A selected Text object gets the entry appended in
// brackets, so that Total: becomes Total:[Sales.Sum]; otherwise addField makes a new object.
void ReportDesigner::fieldActivated(QListWidgetItem* item) {
    if (!item) return;
    ReportObject* o = currentObject();
    // On a selected text or field object the field is put in; elsewhere a new field object is made.
    if (o && o->kind == ObjectKind::Text) {
        o->text += QLatin1Char('[') + item->text() + QLatin1Char(']');
        changed();
        rebuildScene();
        refreshPanel();
        return;
    }
    addField(item->text());
}

// Works on a selected picture object only. The file's bytes are stored as they are; decoding them
// is just a test that keeps unreadable files out of the template. Cancelling, or a file that
// cannot be opened or decoded, leaves the old picture.
void ReportDesigner::loadPicture() {
    ReportObject* o = currentObject();
    if (!o || o->kind != ObjectKind::Picture) return;
    const QString file = QFileDialog::getOpenFileName(this, Tr("载入图片..."), QString(),
                                                      QStringLiteral("*.png *.jpg *.jpeg *.bmp"));
    if (file.isEmpty()) return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = f.readAll();
    if (QImage::fromData(bytes).isNull()) return;
    o->picture = bytes;
    changed();
    rebuildScene();
}

// Copies the template's current state into the panels, the opposite way to the apply functions.
// Filling a spin box, check box or combo signals a change that would write a half-filled panel
// back, so m_updating is held until the end.
void ReportDesigner::refreshPanel() {
    m_updating = true;
    const ReportObject* o = currentObject();
    const ReportBand* b = currentBand();
    m_objectBox->setVisible(o != nullptr);
    m_bandBox->setVisible(b != nullptr && o == nullptr);
    m_pageBox->setVisible(o == nullptr);
    if (o) {
        m_objectKind->setText(ObjectCaption(o->kind));
        m_text->setText(o->text);
        m_x->setValue(o->x);
        m_y->setValue(o->y);
        m_w->setValue(o->width);
        m_h->setValue(o->height);
        m_font->setCurrentFont(QFont(o->fontFamily));
        m_fontSize->setValue(o->fontSize);
        m_bold->setChecked(o->bold);
        m_italic->setChecked(o->italic);
        m_underline->setChecked(o->underline);
        m_wrap->setChecked(o->wordWrap);
        m_hAlign->setCurrentIndex(m_hAlign->findData(int(o->hAlign)));
        m_vAlign->setCurrentIndex(m_vAlign->findData(int(o->vAlign)));
        const int bits[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
        for (int i = 0; i < 4; ++i)
            m_frame[i]->setChecked(o->frame & bits[i]);
        m_lineWidth->setValue(o->lineWidth);
        m_decimals->setValue(o->decimals);
        m_dateFormat->setText(o->dateFormat);
        m_barcodeType->setCurrentIndex(m_barcodeType->findData(int(o->barcode)));
        m_barcodeType->setEnabled(o->kind == ObjectKind::Barcode);
        // Kinds without text get these editors disabled but still filled, since applyObjectPanel
        // reads them for all kinds.
        const bool hasText =
            o->kind != ObjectKind::Line && o->kind != ObjectKind::Rectangle && o->kind != ObjectKind::Picture;
        m_loadPicture->setEnabled(o->kind == ObjectKind::Picture);
        for (QWidget* w :
             std::initializer_list<QWidget*>{m_text, m_decimals, m_dateFormat, m_font, m_fontSize, m_bold,
                                             m_italic, m_underline, m_wrap, m_hAlign, m_vAlign})
            w->setEnabled(hasText);
    }
    if (b) {
        m_bandName->setText(BandCaption(b->kind));
        m_bandHeight->setValue(b->height);
        m_bandDataset->setCurrentText(b->dataset);
        m_bandKey->setText(b->keyField);
        m_bandMasterKey->setText(b->masterKeyField);
        m_bandCondition->setText(b->condition);
        m_bandLevel->setValue(b->level);
        m_bandNewPage->setChecked(b->newPage);
        const bool group = b->kind == BandKind::GroupHeader || b->kind == BandKind::GroupFooter;
        m_bandCondition->setEnabled(b->kind == BandKind::GroupHeader);
        m_bandNewPage->setEnabled(b->kind == BandKind::GroupHeader);
        m_bandLevel->setEnabled(group);
        m_bandKey->setEnabled(b->kind == BandKind::DetailData);
        m_bandMasterKey->setEnabled(b->kind == BandKind::DetailData);
        // applyBandPanel asks for this enabled state before it writes the dataset, so it affects
        // the data and not just the looks.
        m_bandDataset->setEnabled(b->kind == BandKind::MasterData || b->kind == BandKind::DetailData);
    }
    m_name->setText(m_template.name);
    m_pageW->setValue(m_template.pageWidth);
    m_pageH->setValue(m_template.pageHeight);
    m_left->setValue(m_template.marginLeft);
    m_top->setValue(m_template.marginTop);
    m_right->setValue(m_template.marginRight);
    m_bottom->setValue(m_template.marginBottom);
    m_updating = false;
}

// A change in one editor writes the whole panel into the current object; editors that do not apply
// to its kind hand back what refreshPanel put there. The font family is left out, as it has its
// own handler. The panel is not refreshed, which would disturb the cursor in a field being typed
// in.
void ReportDesigner::applyObjectPanel() {
    if (m_updating) return;
    ReportObject* o = currentObject();
    if (!o) return;
    o->text = m_text->text();
    o->x = m_x->value();
    o->y = m_y->value();
    o->width = m_w->value();
    o->height = m_h->value();
    o->fontSize = m_fontSize->value();
    o->bold = m_bold->isChecked();
    o->italic = m_italic->isChecked();
    o->underline = m_underline->isChecked();
    o->wordWrap = m_wrap->isChecked();
    o->hAlign = Qt::Alignment(m_hAlign->currentData().toInt());
    o->vAlign = Qt::Alignment(m_vAlign->currentData().toInt());
    const int bits[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    // Built up from zero, so that unticked sides are cleared: left and bottom ticked give
    // FrameLeft | FrameBottom.
    o->frame = 0;
    for (int i = 0; i < 4; ++i)
        if (m_frame[i]->isChecked()) o->frame |= bits[i];
    o->lineWidth = m_lineWidth->value();
    o->decimals = m_decimals->value();
    o->dateFormat = m_dateFormat->text().trimmed();
    o->barcode = BarcodeType(m_barcodeType->currentData().toInt());
    changed();
    rebuildScene();
}

// As with objects, one change writes the whole panel back. The dataset is written only where its
// editor is enabled; in other kinds of band a stored name is left alone.
void ReportDesigner::applyBandPanel() {
    if (m_updating) return;
    ReportBand* b = currentBand();
    if (!b) return;
    b->height = m_bandHeight->value();
    if (m_bandDataset->isEnabled()) b->dataset = m_bandDataset->currentText().trimmed();
    b->keyField = m_bandKey->text().trimmed();
    b->masterKeyField = m_bandMasterKey->text().trimmed();
    b->condition = m_bandCondition->text().trimmed();
    b->level = m_bandLevel->value();
    b->newPage = m_bandNewPage->isChecked();
    changed();
    rebuildScene();
}

// Needs no selection, because these values belong to the template itself. The page width and side
// margins set the width of the drawn bands, hence the rebuild.
void ReportDesigner::applyPagePanel() {
    if (m_updating) return;
    m_template.name = m_name->text();
    m_template.pageWidth = m_pageW->value();
    m_template.pageHeight = m_pageH->value();
    m_template.marginLeft = m_left->value();
    m_template.marginTop = m_top->value();
    m_template.marginRight = m_right->value();
    m_template.marginBottom = m_bottom->value();
    changed();
    rebuildScene();
}

// Refills the table with one row per variable in the same order, so a row number is an index into
// m_template.variables. The former m_updating is restored, not cleared, so this can run inside
// another guarded stretch. The table owns the items and deletes those it replaces.
void ReportDesigner::refreshVariables() {
    const bool was = m_updating;
    m_updating = true;
    m_variables->setRowCount(m_template.variables.size());
    for (int r = 0; r < m_template.variables.size(); ++r) {
        m_variables->setItem(r, 0, new QTableWidgetItem(m_template.variables[r].name));
        m_variables->setItem(r, 1, new QTableWidgetItem(m_template.variables[r].value));
    }
    m_updating = was;
}

// Appends a variable with an unused name and an empty value, then opens its name for editing. The
// search starts at the count plus one: with Var1 and Var3 present it tries Var3, finds it taken
// and uses Var4.
void ReportDesigner::addVariable() {
    QString name;
    for (int n = m_template.variables.size() + 1; name.isEmpty() || m_template.findVariable(name); ++n)
        name = QStringLiteral("Var%1").arg(n);
    m_template.variables.append({name, QString()});
    m_variableError->hide();
    changed();
    refreshVariables();
    const int row = m_template.variables.size() - 1;
    m_variables->setCurrentCell(row, 0);
    m_variables->setFocus();
    m_variables->editItem(m_variables->item(row, 0));
}

// Without a current row the index is -1 and nothing happens. The row that moves up becomes
// current, or else the last: deleting row 2 of three leaves rows 0 and 1, so 1 is chosen.
void ReportDesigner::deleteVariable() {
    const int row = m_variables->currentRow();
    if (row < 0 || row >= m_template.variables.size()) return;
    m_template.variables.remove(row);
    m_variableError->hide();
    changed();
    refreshVariables();
    if (!m_template.variables.isEmpty())
        m_variables->setCurrentCell(std::min<int>(row, m_template.variables.size() - 1), 0);
}

// Takes an edited cell into the template. Column 1, the value, accepts any text and is stored as
// typed; column 0 must pass the name check first.
void ReportDesigner::variableEdited(QTableWidgetItem* item) {
    if (m_updating || !item) return;
    const int row = item->row();
    if (row < 0 || row >= m_template.variables.size()) return;
    ReportVariable& v = m_template.variables[row];
    if (item->column() == 1) {
        v.value = item->text();
        changed();
        return;
    }
    // A name an expression could not read, or one another variable has, is
    // refused: the old name comes back and the user is told why.
    const QString name = item->text().trimmed();
    const ReportVariable* other = m_template.findVariable(name);
    // The variable found may be the edited one itself, when its name is unchanged, and that is no
    // duplicate.
    if (!IsReportVariableName(name) || (other && other != &v)) {
        m_variableError->setText(Tr("变量名须以字母开头，只含字母、数字和下划线，且不能重复。"));
        m_variableError->show();
        // setText raises itemChanged again; without the guard this handler would run for its own
        // correction.
        m_updating = true;
        item->setText(v.name);
        m_updating = false;
        return;
    }
    m_variableError->hide();
    // Leaving the name as it was must not mark the template as modified.
    if (name != v.name) {
        v.name = name;
        changed();
    }
    // The cell may still show blanks that were trimmed, so it is made to match the stored name.
    if (item->text() != name) {
        m_updating = true;
        item->setText(name);
        m_updating = false;
    }
}
