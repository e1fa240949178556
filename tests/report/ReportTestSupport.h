#pragma once
// Small helpers of the report tests: in-memory datasets, PDF text read back
// with pdftotext, and a message recorder.

#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRenderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QHash>
#include <QTimer>
#include <QWidget>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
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

// A word as the PDF draws it: its page (0-based) and its box, mm from the
// page's top left corner, as the PDF's fonts give it (their ascent and
// descent, the glyphs' advances).
struct PdfWord {
    int page = 0;
    QRectF box;
    QString text;
};

// The words of pdftotext's -bbox output.
inline QVector<PdfWord> PdfWordsOf(const QString& out) {
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QVector<PdfWord> words;
    int page = -1;
    constexpr double mm = 25.4 / 72;
    for (auto it = tag.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.append({page,
                      QRectF(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                             QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm)),
                      text});
    }
    return words;
}

inline QStringList PdfWordsArguments(const QString& pdf) {
    return {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
            QStringLiteral("-")};
}

inline QVector<PdfWord> PdfWords(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), PdfWordsArguments(pdf));
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return PdfWordsOf(QString::fromUtf8(p.readAllStandardOutput()));
}

// Whether a word the PDF reader ran together from two neighbouring cells (a
// right-aligned "3" and a left-aligned "3" beside it read as "33") is the end
// of the left cell's line and the start of the right one's, each drawn
// within its own cell.
inline bool TwoCellsReadAsOneWord(const PdfWord& w, const QVector<PreparedItem>& items) {
    constexpr double tol = 0.1;
    static const QImage device = [] {
        QImage d(1, 1, QImage::Format_Mono);
        d.setDotsPerMeterX(int(1200 / 0.0254 + 0.5));
        d.setDotsPerMeterY(int(1200 / 0.0254 + 0.5));
        return d;
    }();
    const auto widthMm = [&](const PreparedItem& item, const QString& text) {
        const ReportObject& o = *item.object;
        QFont font(o.fontFamily);
        font.setPointSizeF(o.fontSize);
        font.setBold(o.bold);
        font.setItalic(o.italic);
        return QFontMetricsF(font, &device).horizontalAdvance(text) / (1200 / 25.4);
    };
    const auto holding = [&](double x) -> const PreparedItem* {
        for (const PreparedItem& item : items)
            if (!item.text.isEmpty() && item.rect.left() <= x && x <= item.rect.right() &&
                item.rect.top() - tol <= w.box.top() && w.box.bottom() <= item.rect.bottom() + tol)
                return &item;
        return nullptr;
    };
    const PreparedItem* a = holding(w.box.left() + 0.01);
    const PreparedItem* b = holding(w.box.right() - 0.01);
    if (!a || !b || a == b) return false;
    const QStringList left = a->text.split(QLatin1Char('\n')), right = b->text.split(QLatin1Char('\n'));
    for (int k = 1; k < w.text.size(); ++k) {
        const QString head = w.text.left(k), tail = w.text.mid(k);
        const bool ends = std::any_of(left.cbegin(), left.cend(),
                                      [&](const QString& l) { return l.trimmed().endsWith(head); });
        const bool starts = std::any_of(right.cbegin(), right.cend(),
                                        [&](const QString& l) { return l.trimmed().startsWith(tail); });
        if (ends && starts && w.box.left() + widthMm(*a, head) <= a->rect.right() + tol &&
            w.box.right() - widthMm(*b, tail) >= b->rect.left() - tol &&
            w.box.right() <= b->rect.right() + tol)
            return true;
    }
    return false;
}

// What prepared reports of one template draw outside where they should, as
// their PDF draws them: a word not wholly inside the box of a text placed on
// its page, an object of the page body (not the page header or footer) above
// or below the body, anything outside the paper's margins. One line per
// fault, prefixed by the report's `where`. The reports are drawn into one PDF
// and read back at once.
class DrawnPlacesCheck {
  public:
    // Checks the places at once and writes the PDF; its reading runs beside
    // the caller until faults() is asked. The reports must outlive the check.
    DrawnPlacesCheck(const QVector<const PreparedReport*>& reports, const QStringList& wheres)
        : m_wheres(wheres) {
        if (reports.isEmpty()) return;
        m_all.layout = reports.first()->layout;
        for (int r = 0; r < reports.size(); ++r) {
            const PreparedReport& report = *reports[r];
            const ReportLayout& t = *report.layout;
            QHash<const ReportObject*, BandKind> bandOf;
            double footer = 0;
            for (const ReportBand& b : t.bands) {
                if (b.kind == BandKind::PageFooter && footer == 0) footer = b.height;
                for (const ReportObject& o : b.objects)
                    bandOf.insert(&o, b.kind);
            }
            const double bodyBottom = t.pageHeight - t.marginBottom - footer;
            for (int p = 0; p < report.pages.size(); ++p) {
                for (const PreparedItem& item : report.pages[p].items) {
                    const BandKind kind = bandOf.value(item.object, BandKind::MasterData);
                    const bool body = kind != BandKind::PageHeader && kind != BandKind::PageFooter;
                    if (item.rect.top() < t.marginTop - kTol ||
                        item.rect.bottom() > t.pageHeight - t.marginBottom + kTol ||
                        (body && item.rect.bottom() > bodyBottom + kTol))
                        m_faults << m_wheres.value(r) +
                                        QStringLiteral(" page %1: \"%2\" at %3..%4 mm, outside the page body")
                                            .arg(p + 1)
                                            .arg(item.text.isEmpty() ? item.object->text : item.text)
                                            .arg(item.rect.top())
                                            .arg(item.rect.bottom());
                }
                m_all.pages.append(report.pages[p]);
                m_reportOf.append(r);
                m_pageIn.append(p);
            }
        }
        const QString file = m_dir.filePath(QStringLiteral("r.pdf"));
        QString error;
        if (!WriteReportPdf(m_all, file, &error)) {
            m_faults << m_wheres.value(0) + QStringLiteral(" no PDF: ") + error;
            return;
        }
        m_reader = std::make_unique<QProcess>();
        m_reader->start(QStringLiteral("pdftotext"), PdfWordsArguments(file));
    }

    QStringList faults() {
        if (!m_reader) return m_faults;
        if (!m_reader->waitForFinished(60000) || m_reader->exitCode() != 0) {
            ADD_FAILURE() << "pdftotext failed: " << m_reader->readAllStandardError().toStdString();
            m_reader.reset();
            return m_faults;
        }
        const QVector<PdfWord> words = PdfWordsOf(QString::fromUtf8(m_reader->readAllStandardOutput()));
        m_reader.reset();
        for (const PdfWord& w : words) {
            if (w.page >= m_all.pages.size()) continue;
            const QVector<PreparedItem>& items = m_all.pages[w.page].items;
            const PreparedItem* home = nullptr;
            bool inside = false;
            for (const PreparedItem& item : items) {
                const ObjectKind k = item.object->kind;
                if (item.text.isEmpty() || (k != ObjectKind::Text && k != ObjectKind::Field &&
                                            k != ObjectKind::Expression && k != ObjectKind::Barcode))
                    continue;
                if (item.rect.adjusted(-kTol, -kTol, kTol, kTol).contains(w.box)) {
                    inside = true;
                    break;
                }
                if (!home && item.rect.contains(w.box.center())) home = &item;
            }
            if (!inside && !TwoCellsReadAsOneWord(w, items))
                m_faults << m_wheres.value(m_reportOf[w.page]) +
                                QStringLiteral(" page %1: \"%2\" drawn at %3,%4 %5 x %6 mm, outside %7")
                                    .arg(m_pageIn[w.page] + 1)
                                    .arg(w.text)
                                    .arg(w.box.left(), 0, 'f', 2)
                                    .arg(w.box.top(), 0, 'f', 2)
                                    .arg(w.box.width(), 0, 'f', 2)
                                    .arg(w.box.height(), 0, 'f', 2)
                                    .arg(home ? QStringLiteral("its cell %1,%2 %3 x %4 mm")
                                                    .arg(home->rect.left(), 0, 'f', 2)
                                                    .arg(home->rect.top(), 0, 'f', 2)
                                                    .arg(home->rect.width(), 0, 'f', 2)
                                                    .arg(home->rect.height(), 0, 'f', 2)
                                              : QStringLiteral("every cell"));
        }
        return m_faults;
    }

  private:
    static constexpr double kTol = 0.05;
    QStringList m_wheres, m_faults;
    PreparedReport m_all;
    QVector<int> m_reportOf; // page -> report
    QVector<int> m_pageIn;   // page -> its number in its report
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_reader;
};

inline QStringList DrawnOutsideTheirPlaces(const QVector<const PreparedReport*>& reports,
                                           const QStringList& wheres) {
    return DrawnPlacesCheck(reports, wheres).faults();
}

inline QStringList DrawnOutsideTheirPlaces(const PreparedReport& report, const QString& where = {}) {
    return DrawnOutsideTheirPlaces(QVector<const PreparedReport*>{&report}, QStringList{where});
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
