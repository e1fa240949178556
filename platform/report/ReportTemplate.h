#pragma once
// A print template (ReportLayout): a page, bands and the objects on them, and its text form.
//
// The text form (UTF-8, one statement per line) is what the template tables and
// the "*.frf" files hold:
//
//   TessalyReport 1                     first line: format name and version
//   Report Name="销售单" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
//   Variable Name=StortStr Value="Amount DESC"
//   Band Kind=PageHeader Height=12
//   Text X=0 Y=0 W=60 H=6 Text="操作员：[操作员]" Size=10 Bold=1 Align=Left
//   Band Kind=GroupHeader Level=0 Height=8 Condition="sales.StoreNo" NewPage=0
//   Band Kind=MasterData Height=6 Dataset=sales
//   Field X=0 Y=0 W=30 H=6 Text="sales.Amount" Decimals=2 HAlign=Right Frame=LTRB
//   Band Kind=DetailData Height=6 Dataset=lines Key=OrderNo MasterKey=OrderNo
//   Band Kind=GroupFooter Level=0 Height=8
//   Expression X=0 Y=0 W=30 H=6 Text="SUM(sales.Amount)" Decimals=2
//   End                                 last line: the template is complete
//
// Blank lines and lines starting with "#" are ignored. A statement is a keyword
// followed by Name=value attributes; a value holding blanks, quotes or "=" is
// written in double quotes with \" \\ \n \t escapes. Lengths are millimetres
// (decimal point), font sizes points. Attributes left out take their defaults;
// an unknown keyword or attribute, a missing "End" or another first line makes
// the whole text invalid (ReportFormatError), so a foreign or damaged file is
// never half loaded.
//
// Variable lines (none, one or more, between the Report line and the first
// band) are the template's own named texts: an expression reads one by its
// name, and the window that prints may read one to prepare its data. A name
// is a letter or "_" followed by letters, digits or "_", once per template
// (ignoring case).
//
// Band kinds: ReportTitle (once, first page), PageHeader and PageFooter (every
// page), MasterData (once per row of its Dataset), DetailData (once per row of
// its Dataset whose Key field equals the current master row's MasterKey field;
// MasterKey defaults to Key), GroupHeader/GroupFooter (Level 0 outermost; a
// group breaks when its Condition expression changes between master rows;
// NewPage=1 starts each group on a new page), ReportSummary (once, at the end).
//
// Object keywords: Text (literal text with [expression] parts), Field (Text is
// one field reference, "dataset.Field"), Expression (Text is one expression),
// Line (from X,Y to X+W,Y+H), Rectangle, Picture (Data is a base64 image; PNG
// or JPEG), Barcode (Text as for Text; Type=Code128 or EAN13).
// Object attributes: X Y W H, Text, Font (default "WenQuanYi Zen Hei"), Size
// (default 10), Bold, Italic, Underline (0/1), HAlign Left|Center|Right,
// VAlign Top|Middle|Bottom, WordWrap (0/1: the text breaks into the lines its
// box holds, and its band grows where they need more height; not in a page
// footer), Frame (any of the letters L T R B),
// LineWidth (mm, default 0.2; frames, lines, rectangles), Decimals (-1 = as
// stored), DateFormat (Qt date-time format, e.g. yyyy-MM-dd), Type, Data.
//
// In a Text or Barcode object "[[" stands for a literal "[" and an unclosed "["
// is printed as it stands.
// Expressions: dataset.Field, a variable name (one the window hands in, else
// one of the template's Variable lines; a bare name that is neither is a field
// of the band's dataset, then of the master's), numbers, 'texts'
// ('' for a quote inside), + - * / and
// brackets, [x] (the same as x, so "[ChangeToCh([Amount])]" reads as written),
// PAGE#, TOTALPAGES, DATE, TIME, LINE# (row number within the band's
// dataset), SUM(x) and COUNT(x) over the enclosing group in a group footer, the
// whole report in the summary, the page in the page footer and the current
// master row's details in a master band, and Name(x): a function the printing
// window hands in (ReportData::setFunction), called with one argument.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <Qt>
#include <stdexcept>

inline constexpr const char* kReportFormatName = "TessalyReport";
inline constexpr int kReportFormatVersion = 1;
inline constexpr const char* kDefaultReportFont = "WenQuanYi Zen Hei";

// A text that is not a template of ours, or a damaged one. line is 1-based (0 = whole text).
class ReportFormatError : public std::runtime_error {
  public:
    ReportFormatError(int line, const QString& reason);
    int line() const { return m_line; }
    QString reason() const { return m_reason; }

  private:
    int m_line;
    QString m_reason;
};

enum class BandKind {
    ReportTitle,
    PageHeader,
    GroupHeader,
    MasterData,
    DetailData,
    GroupFooter,
    ReportSummary,
    PageFooter
};

enum class ObjectKind { Text, Field, Expression, Line, Rectangle, Picture, Barcode };

enum class BarcodeType { Code128, EAN13 };

// Frame sides as bits.
enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    double x = 0, y = 0, width = 30, height = 6; // mm, relative to the band
    QString text;                                // text, field reference or expression
    QString fontFamily = QString::fromLatin1(kDefaultReportFont);
    double fontSize = 10;
    bool bold = false, italic = false, underline = false;
    Qt::Alignment hAlign = Qt::AlignLeft;
    Qt::Alignment vAlign = Qt::AlignVCenter;
    bool wordWrap = false;
    int frame = 0;          // FrameSide bits
    double lineWidth = 0.2; // mm
    int decimals = -1;      // -1: numbers as stored
    QString dateFormat;     // empty: yyyy-MM-dd, with the time when there is one
    BarcodeType barcode = BarcodeType::Code128;
    QByteArray picture; // encoded image bytes (PNG, JPEG...)

    bool operator==(const ReportObject&) const = default;
};

struct ReportBand {
    BandKind kind = BandKind::MasterData;
    double height = 8; // mm
    QString dataset;   // data bands
    QString keyField;  // detail band: its field matched against the master's
    QString masterKeyField;
    QString condition; // group header: the expression that groups
    int level = 0;     // group header and footer
    bool newPage = false;
    QVector<ReportObject> objects;

    bool operator==(const ReportBand&) const = default;
};

// A named text kept in the template.
struct ReportVariable {
    QString name;
    QString value;

    bool operator==(const ReportVariable&) const = default;
};

// True for a name an expression can read as a variable.
bool IsReportVariableName(const QString& name);

struct ReportLayout {
    QString name;
    double pageWidth = 210, pageHeight = 297; // mm
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    QVector<ReportVariable> variables;
    QVector<ReportBand> bands;

    bool operator==(const ReportLayout&) const = default;

    // The template's variable of that name (ignoring case), or null.
    const ReportVariable* findVariable(const QString& name) const;

    // The bands of a kind in template order (pointers into bands).
    QVector<const ReportBand*> bandsOf(BandKind kind) const;
    const ReportBand* firstBand(BandKind kind) const;
    // The group header or footer of a level, or null.
    const ReportBand* groupBand(BandKind kind, int level) const;
    int groupLevels() const;

    QString toText() const;
    // Throws ReportFormatError.
    static ReportLayout fromText(const QString& text);
    static ReportLayout fromBytes(const QByteArray& utf8);
    QByteArray toBytes() const { return toText().toUtf8(); }
    // Checks what the text form cannot express wrongly but a caller could
    // build: group levels 0..n-1 with at most one header and footer each, a
    // detail band only with a master band, positive sizes, variable names that
    // are valid and not given twice. Throws ReportFormatError (line 0).
    void validate() const;
};

QString BandKindName(BandKind kind);
QString ObjectKindName(ObjectKind kind);
