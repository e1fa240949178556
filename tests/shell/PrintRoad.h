#pragma once
// Printing a document on the operator's road: its print button's drop-down,
// the first system template, the preview's "save as PDF" and the file dialog,
// then the preview closed. Taken one step per tick of a road test's driver.

#include "tests/shell/RoadSteps.h"

#include "platform/report/ReportPreview.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

class PdfPrintSteps {
  public:
    // Clicks the print button outside the current tick; the PDF goes to pdf.
    void start(QAbstractButton* print, const QString& pdf) {
        m_pdf = pdf;
        m_failure.clear();
        m_template.clear();
        m_step = Choose;
        QFile::remove(pdf);
        Later(print, [print] { print->click(); }); // drops the print menu down
    }

    // One step; true once finished: printed when failure() is empty.
    bool tick() {
        switch (m_step) {
        case Idle:
            return true;
        case Choose: {
            QMenu* menu = VisibleTopLevel<QMenu>();
            if (!menu) return false;
            QAction* first = nullptr;
            for (QAction* a : menu->actions())
                if (!first && a->objectName().startsWith(QLatin1String("Pm"))) first = a;
            if (!first) {
                menu->close();
                return fail(QStringLiteral("no template in the print menu"));
            }
            m_template = first->text();
            menu->setActiveAction(first);
            Later(menu, [menu] { QTest::keyClick(menu, Qt::Key_Return); });
            m_step = SavePdf;
            return false;
        }
        case SavePdf: {
            auto* preview = VisibleTopLevel<ReportPreviewDialog>();
            if (!preview) return false;
            QAction* save = preview->findChild<QAction*>(QStringLiteral("actSavePdf"));
            if (!save) return fail(QStringLiteral("no save as PDF"));
            m_prepared = preview->report(); // the pages as the engine laid them out
            Later(preview, [save] { save->trigger(); });
            m_step = FileName;
            return false;
        }
        case FileName: {
            auto* dialog = VisibleTopLevel<QFileDialog>();
            if (!dialog) return false;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) {
                dialog->close();
                return fail(QStringLiteral("no file name edit"));
            }
            name->setText(m_pdf);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            m_step = WaitForPdf;
            return false;
        }
        case WaitForPdf:
            if (!QFile::exists(m_pdf)) return false;
            if (auto* preview = VisibleTopLevel<ReportPreviewDialog>()) {
                QAction* close = preview->findChild<QAction*>(QStringLiteral("actClose"));
                Later(preview, [close] { close->trigger(); });
                return false;
            }
            m_step = Idle;
            return true;
        }
        return true;
    }

    const QString& failure() const { return m_failure; }
    const QString& templateName() const { return m_template; }
    const QString& pdf() const { return m_pdf; }
    // The pages the preview showed and saved.
    const PreparedReport& prepared() const { return m_prepared; }

  private:
    bool fail(const QString& why) {
        m_failure = why;
        m_step = Idle;
        return true;
    }
    enum Step { Idle, Choose, SavePdf, FileName, WaitForPdf };
    Step m_step = Idle;
    QString m_pdf, m_failure, m_template;
    PreparedReport m_prepared;
};
