// The designer and the print preview, driven offscreen.

#include "ReportTestSupport.h"

#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QSpinBox>
#include <QTest>

namespace {

// The template the tests start from, parsed from its text form. They address bands by position:
// bands[0] is the 10 mm page header with one text, bands[1] is the empty 8 mm master band bound to
// goods. Changing the order or the heights here shifts the click points, page counts and indices
// checked below.
ReportLayout ListTemplate() {
    return ReportLayout::fromText(QStringLiteral("TessalyReport 1\n"
                                                 "Report Name=goods\n"
                                                 "Band Kind=PageHeader Height=10\n"
                                                 "Text X=0 Y=0 W=60 H=8 Text=商品清单\n"
                                                 "Band Kind=MasterData Height=8 Dataset=goods\n"
                                                 "End\n"));
}

// Finds a scene item by the indices the designer stores on it: data(0) is the band, data(1) the
// object within the band. An item without data(1) would read as object 0 through toInt(), so
// isValid() is tested first. Returns null when nothing matches, which callers must check.
QGraphicsItem* ObjectItemAt(QGraphicsView* view, int band, int object) {
    for (QGraphicsItem* item : view->scene()->items())
        if (item->data(1).isValid() && item->data(0).toInt() == band && item->data(1).toInt() == object)
            return item;
    return nullptr;
}

} // namespace

TEST(ReportDesigner, DoubleClickedFieldBecomesAFieldObjectOfTheTemplate) {
    ReportDesigner designer;
    designer.setTemplate(ListTemplate());
    designer.setFields({{QStringLiteral("goods"), {QStringLiteral("GoodsNo"), QStringLiteral("GoodsName")}}});
    designer.resize(1100, 800);
    designer.show();
    // The mouse steps below convert scene positions to viewport pixels, so the window must be
    // sized and on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));

    auto* view = designer.findChild<QGraphicsView*>(QStringLiteral("gvBands"));
    auto* list = designer.findChild<QListWidget*>(QStringLiteral("lstFields"));
    ASSERT_TRUE(view && list);
    // Select the master band by clicking into it, then double-click a field.
    const QPointF bandPoint(20, 16 + 10 * ReportDesigner::kPixelsPerMm + 4 + 16 + 10);
    // Mouse events go to the viewport, so the scene point is mapped into its coordinates. The term
    // 10 * kPixelsPerMm in bandPoint is the page header's height from ListTemplate; change one and
    // the other must follow.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(bandPoint));
    EXPECT_EQ(designer.selectedBand(), 1);
    // value(0) gives null for an empty result, so a missing field fails the assertion instead of
    // crashing.
    QListWidgetItem* item = list->findItems(QStringLiteral("goods.GoodsName"), Qt::MatchExactly).value(0);
    ASSERT_TRUE(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);

    EXPECT_TRUE(designer.isModified());
    ReportLayout t = designer.reportTemplate();
    ASSERT_EQ(t.bands[1].objects.size(), 1);
    EXPECT_EQ(t.bands[1].objects[0].kind, ObjectKind::Field);
    EXPECT_EQ(t.bands[1].objects[0].text, "goods.GoodsName");
    // A dropped field starts at the band's origin with a size of 30 x 6 mm, which leaves 2 mm of
    // the 8 mm band for the downward drag later.
    EXPECT_TRUE(t.toText().contains(QStringLiteral("Field X=0 Y=0 W=30 H=6 Text=goods.GoodsName")))
        << t.toText().toStdString();

    // Format and frame through the property panel.
    designer.findChild<QSpinBox*>(QStringLiteral("spnDecimals"))->setValue(2);
    designer.findChild<QCheckBox*>(QStringLiteral("chkFrameBottom"))->click();
    designer.findChild<QDoubleSpinBox*>(QStringLiteral("spnX"))->setValue(40);
    // t is a copy taken before the panel edits, so it has to be read again after each change.
    t = designer.reportTemplate();
    EXPECT_EQ(t.bands[1].objects[0].decimals, 2);
    EXPECT_EQ(t.bands[1].objects[0].frame, int(FrameBottom));
    EXPECT_EQ(t.bands[1].objects[0].x, 40);

    // Drag the object 10 mm right and 1 mm down with the mouse.
    QGraphicsItem* obj = ObjectItemAt(view, 1, 0);
    ASSERT_TRUE(obj);
    // The centre is pressed because a drag from the bottom right corner resizes the object instead
    // of moving it.
    const QPoint from = view->mapFromScene(obj->mapToScene(obj->boundingRect().center()));
    const QPoint to =
        from + QPoint(int(10 * ReportDesigner::kPixelsPerMm), int(1 * ReportDesigner::kPixelsPerMm));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    // The move arrives in two steps, yet the result must follow the whole distance from the press:
    // x goes from 40 to 50 and y from 0 to 1, with nothing added for the intermediate 5 pixels.
    QTest::mouseMove(view->viewport(), from + QPoint(5, 0));
    QTest::mouseMove(view->viewport(), to);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
    t = designer.reportTemplate();
    ASSERT_EQ(t.bands[1].objects.size(), 1);
    EXPECT_DOUBLE_EQ(t.bands[1].objects[0].x, 50);
    EXPECT_DOUBLE_EQ(t.bands[1].objects[0].y, 1);

    // What the designer hands back is a valid template that reads back the same.
    EXPECT_EQ(ReportLayout::fromText(t.toText()), t);
}

TEST(ReportDesigner, ToolBarAddsObjectsAndBands) {
    ReportDesigner designer;
    designer.setTemplate(ListTemplate());
    designer.setFields({{QStringLiteral("goods"), {QStringLiteral("GoodsNo")}}});
    // The new objects go to the selected band, so the master band is selected before the actions
    // fire.
    designer.select(1);
    for (const char* name : {"actAddText", "actAddExpression", "actAddLine", "actAddRectangle",
                             "actAddPicture", "actAddBarcode"})
        designer.findChild<QAction*>(QString::fromLatin1(name))->trigger();
    EXPECT_EQ(designer.reportTemplate().bands[1].objects.size(), 6);
    designer.addBand(BandKind::GroupHeader);
    designer.addBand(BandKind::GroupFooter);
    designer.addBand(BandKind::ReportSummary);
    const ReportLayout t = designer.reportTemplate();
    QVector<BandKind> kinds;
    for (const auto& b : t.bands)
        kinds << b.kind;
    // Bands are placed by kind, not in the order they were added: the group header goes in front
    // of the master band, moving it from index 1 to 2, and the footer goes behind it.
    EXPECT_EQ(kinds, (QVector<BandKind>{BandKind::PageHeader, BandKind::GroupHeader, BandKind::MasterData,
                                        BandKind::GroupFooter, BandKind::ReportSummary}));
    // The new group header receives a condition without being given one, here the only field
    // offered.
    EXPECT_EQ(t.bands[1].condition, "goods.GoodsNo");
    EXPECT_NO_THROW(ReportLayout::fromText(t.toText()));
    // Delete removes the selected band (the summary just added).
    designer.deleteSelection();
    EXPECT_EQ(designer.reportTemplate().bands.size(), 4);
}

TEST(ReportPreview, PagesThroughAndSavesPdf) {
    QVector<QVariantList> rows;
    for (int i = 0; i < 100; ++i)
        rows.append({QStringLiteral("商品%1").arg(i)});
    const auto goods = MakeDataSet({Text("GoodsName")}, rows);
    ReportLayout t = ListTemplate();
    ReportObject f;
    f.kind = ObjectKind::Field;
    f.text = QStringLiteral("goods.GoodsName");
    t.bands[1].objects << f;
    ReportData data;
    data.addDataset(QStringLiteral("goods"), *goods);
    const PreparedReport prepared = PrepareReport(t, data, QStringLiteral("商品清单"));
    // Three full pages take 99 rows, so the hundredth, 商品99, stands alone on page four.
    ASSERT_EQ(prepared.pages.size(), 4); // (297 - 20 - 10) / 8 = 33 rows a page

    ReportPreviewDialog dialog(prepared);
    dialog.show();
    EXPECT_EQ(dialog.pageCount(), 4);
    EXPECT_EQ(dialog.currentPage(), 1);
    dialog.findChild<QAction*>(QStringLiteral("actNextPage"))->trigger();
    EXPECT_EQ(dialog.currentPage(), 2);
    dialog.findChild<QAction*>(QStringLiteral("actLastPage"))->trigger();
    EXPECT_EQ(dialog.currentPage(), 4);
    // On the last page the next action must leave the page where it is.
    dialog.findChild<QAction*>(QStringLiteral("actNextPage"))->trigger();
    EXPECT_EQ(dialog.currentPage(), 4);
    const qreal zoom = dialog.previewWidget()->zoomFactor();
    dialog.findChild<QAction*>(QStringLiteral("actZoomIn"))->trigger();
    EXPECT_GT(dialog.previewWidget()->zoomFactor(), zoom);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("preview.pdf"));
    ASSERT_TRUE(dialog.savePdf(file));
    const QString text = PdfText(file);
    // PdfText yields one form feed per page, the last included, so the count equals the page
    // count.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 4);
    EXPECT_TRUE(text.contains(QStringLiteral("商品99")));

    // The recorder starts after the successful save, so the one message counted belongs to the
    // failed save into a folder that does not exist.
    MessageRecorder messages;
    EXPECT_FALSE(dialog.savePdf(dir.filePath(QStringLiteral("no/such/folder/x.pdf"))));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].type, mdtError);
}

TEST(ReportDesigner, DraggingTheCornerSizesTheObject) {
    ReportLayout start = ListTemplate();
    ReportObject f;
    f.kind = ObjectKind::Field;
    f.text = QStringLiteral("goods.GoodsName");
    f.x = 20;
    start.bands[1].objects << f; // 30 x 6 mm
    ReportDesigner designer;
    designer.setTemplate(start);
    designer.resize(1100, 800);
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    auto* view = designer.findChild<QGraphicsView*>(QStringLiteral("gvBands"));
    QGraphicsItem* obj = ObjectItemAt(view, 1, 0);
    ASSERT_TRUE(obj);
    // Select it, then drag its bottom right corner 12 mm right and 2 mm down.
    const QPoint centre = view->mapFromScene(obj->mapToScene(obj->boundingRect().center()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    // The item is looked up again rather than trusting a pointer obtained before the click changed
    // the selection.
    obj = ObjectItemAt(view, 1, 0);
    ASSERT_TRUE(obj);
    // Two units inside the corner, so that the press still lands on the object.
    const QPoint corner =
        view->mapFromScene(obj->mapToScene(obj->boundingRect().bottomRight() - QPointF(2, 2)));
    const QPoint to =
        corner + QPoint(int(12 * ReportDesigner::kPixelsPerMm), int(2 * ReportDesigner::kPixelsPerMm));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, corner);
    QTest::mouseMove(view->viewport(), corner + QPoint(3, 0));
    QTest::mouseMove(view->viewport(), to);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
    // value(0) returns a copy, whose life the const reference extends; a reference from [0] could
    // outlive the list it points into. With no object it yields a default one, so the checks fail
    // without a crash.
    const ReportObject& sized = designer.reportTemplate().bands[1].objects.value(0);
    // 30 + 12 = 42 mm wide and 6 + 2 = 8 mm high, exactly the height of the band.
    EXPECT_DOUBLE_EQ(sized.width, 42);
    EXPECT_DOUBLE_EQ(sized.height, 8);
    EXPECT_DOUBLE_EQ(sized.x, 20); // the corner moved, not the object
    EXPECT_TRUE(designer.isModified());
}
