#pragma once
// The print engine: lays a text page's styled text out in pages (margins, gutter, mirrored
// margins, line numbers, wrapping, colour or black) with a header and a footer, and paints those
// pages on a printer, a PDF writer or a preview.
//
// Contract: SetDocument fixes the text and the date and time of the job; every Paint lays the
// pages out for the printer's paper first (a counting pass, so $PAGECOUNT$ is known on page 1),
// then paints. Margins the print options refuse (CheckPrintMargins) are never laid out: Paint
// returns false with the reason.
#include <QFont>
#include <QSizeF>
#include <QString>
#include <vector>

#include "config/uPrintOptions.h"
#include "editing/uExport.h"
#include "printing/uPrintLayout.h"

class QPainter;
class QPrinter;

namespace penwick {

class TPageSource;

class TPrintEngine {
public:
    explicit TPrintEngine(const TPrintOptions& options);

    // The text with its styles as the page shows it; tabs print as `tabWidth` blanks. `title` is
    // what $TITLE$ prints. The date and time of $DATE$ and $TIME$ are taken now.
    void SetDocument(TExportInput document, int tabWidth, const QString& title);
    // Prepares the engine from a text page: its options applied again, its text, styles, font,
    // tab width and caption.
    void SetDocument(TPageSource* page);

    // Paper size and orientation from the print options, full-page coordinates.
    static void SetUpPrinter(QPrinter& printer, const TPrintOptions& options);

    // The options' paper in millimetres, turned as their orientation says.
    static QSizeF PaperSizeMm(const TPrintOptions& options);

    // Empty when the options' margins fit the printer's paper; otherwise the reason.
    QString CheckMargins(const QPrinter& printer) const;
    // The number of pages on that printer's paper (0 when the margins are refused).
    int PageCount(QPrinter& printer);
    // Paints every page (or pages first..last, from 1) on the printer. False with the reason when
    // the margins are refused, the painter cannot start (an unwritable PDF) or the printer ends in
    // error or aborted.
    bool Paint(QPrinter& printer, QString* error, int first = 0, int last = 0);

private:
    struct Segment {
        QString Text;
        int Style = 0;
    };
    struct VisualLine {
        int Number = 0;  // source line from 1; 0 for a wrapped continuation
        std::vector<Segment> Segments;
    };
    struct Geometry {
        double DotsPerMm = 1;
        double PaperW = 0, PaperH = 0;  // millimetres
        double LineHeight = 1;          // device pixels
        double Ascent = 1;
        double NumberWidth = 0;  // device pixels; 0 without line numbers
        int LinesPerPage = 1;
    };
    void layout(QPrinter& printer);
    void paintPage(QPainter& painter, int pageNumber, int pageCount);
    void paintBand(QPainter& painter, const TPrintOptions::TFrameOptions& frame, bool header, int pageNumber,
                   int pageCount, double left, double right);
    QFont styleFont(int style) const;
    QColor styleColor(int style) const;
    int effectiveStyle(int style) const;

    TPrintOptions options_;
    TExportInput doc_;
    int tabWidth_ = 8;
    QString title_, date_, time_;
    QFont baseFont_;
    std::vector<QFont> fonts_;  // per style, made for the device of the last layout
    std::vector<std::vector<THeaderFooterLine>> headerParts_, footerParts_;
    std::vector<VisualLine> lines_;
    Geometry geo_;
    int laidOutFor_ = 0;  // a key of the paper and resolution the lines were laid out for
    bool laidOut_ = false;
};

}  // namespace penwick
