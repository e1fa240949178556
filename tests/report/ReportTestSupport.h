#pragma once
// Small helpers of the report tests: in-memory datasets, PDF text read back
// with pdftotext, and a message recorder.

#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRenderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

inline std::unique_ptr<DataSet> MakeDataSet(const QVector<FieldDef>& fields,
                                            const QVector<QVariantList>& rows) {
    auto ds = std::make_unique<DataSet>();
    ds->createFields(fields);
    for (const auto& row : rows) {
        ds->append();
        for (int i = 0; i < row.size(); ++i)
            ds->setValue(i, row[i]);
        ds->post();
    }
    ds->acceptChanges();
    ds->first();
    return ds;
}

inline FieldDef Field(const QString& name, FieldType type) {
    FieldDef f;
    f.name = name;
    f.type = type;
    return f;
}
inline FieldDef Text(const QString& name) {
    return Field(name, FieldType::Text);
}
inline FieldDef Money(const QString& name) {
    FieldDef f = Field(name, FieldType::Decimal);
    f.scale = 2;
    return f;
}
inline QVariant Dec(const char* text) {
    return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(text)));
}

// The text of a PDF file, laid out as printed; pages end with a form feed.
inline QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Renders the prepared report to PDF and returns its pages' texts.
inline QStringList RenderedPages(const PreparedReport& report) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.pdf"));
    QString error;
    if (!WriteReportPdf(report, file, &error)) {
        ADD_FAILURE() << "PDF not written: " << error.toStdString();
        return {};
    }
    QStringList pages = PdfText(file).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

inline QString Rendered(const PreparedReport& report) {
    return RenderedPages(report).join(QLatin1Char('\f'));
}

// The lines of a text with runs of blanks made one blank, for comparing rows.
inline QStringList Rows(const QString& text) {
    QStringList out;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.simplified();
        if (!line.isEmpty()) out << line;
    }
    return out;
}

struct MessageRecorder {
    struct Shown {
        int type;
        QString message, detail;
    };
    QVector<Shown> shown;
    MessageHandler previous;
    MessageRecorder() : previous(CurrentMessageHandler()) {
        SetMessageHandler(
            [this](int type, const QString&, const QString& message, int, const QString& detail) {
                shown.append({type, message, detail});
                return 7;
            });
    }
    ~MessageRecorder() { SetMessageHandler(previous); }
};

// Runs fn on the first visible window of type T once it is shown (a modal
// dialog started by the code under test); gives up after ten seconds.
template <class T> inline void WhenShown(std::function<void(T&)> fn) {
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, fn, started]() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) {
                timer->stop();
                timer->deleteLater();
                fn(*t);
                return;
            }
        }
        if (started->elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected window was not shown: " << T::staticMetaObject.className();
        }
    });
    timer->start();
}
