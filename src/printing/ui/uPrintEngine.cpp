/*
 * Lays a document's styled text out into pages and paints them, with header and footer bands, onto
 * a QPrinter. The engine copies the print options and parses the header and footer parts when it
 * is built. SetDocument supplies the text runs, styles, tab width and title. layout turns the
 * source lines into visual lines (wrapped if asked) and computes page geometry. The result is kept
 * until SetDocument is called again or the paper size or resolution changes. PageCount and Paint
 * both go through layout, and Paint draws each page in the asked range with paintPage, which calls
 * paintBand for the header and footer.
 */
#include "printing/ui/uPrintEngine.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <cmath>

#include "config/uSystemColors.h"
#include "documents/ui/uPageSource.h"

namespace penwick {

namespace {

QColor qcolor(TColor c) {
    // ColorToRGB gives red in the low byte, green in the next and blue in the third, and each byte
    // is taken out with a shift and mask.
    const TColor rgb = ColorToRGB(c);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QPageSize pageSizeNamed(const std::string& name) {
    // An empty name falls back to the locale's paper size. The name is compared, ignoring case,
    // with every QPageSize key, and a name that matches none gives A4.
    const QString wanted = QString::fromStdString(name.empty() ? LocalePaperSize() : name);
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const auto sizeId = static_cast<QPageSize::PageSizeId>(id);
        if (QPageSize::key(sizeId).compare(wanted, Qt::CaseInsensitive) == 0) return QPageSize(sizeId);
    }
    return QPageSize(QPageSize::A4);
}

// The text cut into lines at CR LF, LF or CR, each line a list of runs of one style. A CR LF pair
// may fall on two runs of different styles and is still one break.
std::vector<std::vector<std::pair<QString, int>>> splitLines(const TExportInput& doc, int tabWidth) {
    // Starts with one empty line, so even an empty document yields one source line, and line
    // numbers start at 1.
    std::vector<std::vector<std::pair<QString, int>>> lines(1);
    bool afterCR = false;
    for (const TExportRun& run : doc.Runs) {
        const std::string text = ExpandTabsForPrint(run.Text, tabWidth);
        std::size_t start = 0;
        // Trace: the run "a\r" ends on CR and sets afterCR. If the next run is "\nb", its leading
        // LF is skipped, so "b" continues the line the CR already opened instead of opening
        // another.
        if (afterCR && !text.empty() && text[0] == '\n') start = 1;
        afterCR = false;
        for (std::size_t i = start; i <= text.size(); ++i) {
            const bool end = i == text.size();
            if (!end && text[i] != '\n' && text[i] != '\r') continue;
            if (i > start) lines.back().emplace_back(QString::fromUtf8(text.data() + start, qsizetype(i - start)), run.Style);
            if (end) break;
            if (text[i] == '\r') {
                // A CR followed by LF in the same run is treated as one break by jumping over the
                // LF. A CR as the last character waits for the next run.
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                else if (i + 1 == text.size()) afterCR = true;
            }
            // Each break opens a new line even when no text follows, so "a\n" gives the lines "a"
            // and "".
            lines.emplace_back();
            start = i + 1;
        }
    }
    return lines;
}

}  // namespace

// Header and footer parts are parsed only here; later changes to the caller's options do not reach
// the engine.
TPrintEngine::TPrintEngine(const TPrintOptions& options) {
    // The group is copied value by value; its store is not shared with the engine.
    options_.AssignValues(options);
    for (const auto* part : {&options.HeaderFrame().Left, &options.HeaderFrame().Center, &options.HeaderFrame().Right})
        headerParts_.push_back(HeaderFooterLines(*part));
    for (const auto* part : {&options.FooterFrame().Left, &options.FooterFrame().Center, &options.FooterFrame().Right})
        footerParts_.push_back(HeaderFooterLines(*part));
}

void TPrintEngine::SetDocument(TExportInput document, int tabWidth, const QString& title) {
    doc_ = std::move(document);
    // Guarantees style 0, which effectiveStyle falls back to and which layout turns into
    // fonts_[0].
    if (doc_.Styles.empty()) doc_.Styles.push_back({});
    tabWidth_ = tabWidth > 0 ? tabWidth : 8;
    title_ = title;
    // Date and time are taken once here, so every page of one print shows the same $DATE$ and
    // $TIME$.
    const QDateTime now = QDateTime::currentDateTime();
    date_ = QLocale::system().toString(now.date(), QLocale::ShortFormat);
    time_ = QLocale::system().toString(now.time(), QLocale::LongFormat);
    // A font size of 0 or below becomes 10 points.
    baseFont_ = QFont(QString::fromStdString(doc_.FontName), doc_.FontSize > 0 ? doc_.FontSize : 10);
    baseFont_.setStyleHint(QFont::Monospace);
    // Forces the next layout call to rebuild even if the printer has not changed.
    laidOut_ = false;
}

void TPrintEngine::SetDocument(TPageSource* page) {
    page->ApplyOptions();
    page->UpdateCaption();
    // The page's export, its editor's tab width and its Caption go to the overload above.
    SetDocument(page->ExportInput(false), page->Editor()->tabWidth(), page->Caption);
}

void TPrintEngine::SetUpPrinter(QPrinter& printer, const TPrintOptions& options) {
    // Full page with zero margins puts the painter's origin at the paper's corner, so margin
    // millimetres map directly to device coordinates.
    printer.setFullPage(true);
    printer.setPageSize(pageSizeNamed(options.PaperSize()));
    printer.setPageOrientation(options.Orientation() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QSizeF TPrintEngine::PaperSizeMm(const TPrintOptions& options) {
    const QSizeF portrait = pageSizeNamed(options.PaperSize()).size(QPageSize::Millimeter);
    // Orientation 1 means landscape, and the portrait size is then swapped: A4's 210 x 297 mm
    // becomes 297 x 210.
    return options.Orientation() == 1 ? portrait.transposed() : portrait;
}

QString TPrintEngine::CheckMargins(const QPrinter& printer) const {
    // The printer's full page rectangle already reflects its orientation, so the margins are
    // checked against the paper as it will print.
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    return QString::fromStdString(CheckPrintMargins(options_, paper.width(), paper.height()));
}

int TPrintEngine::effectiveStyle(int style) const {
    // With highlighting off, or a style outside the style list, every run prints in style 0.
    if (!options_.Highlight() || style < 0 || style >= int(doc_.Styles.size())) return 0;
    return style;
}

QFont TPrintEngine::styleFont(int style) const { return fonts_[std::size_t(effectiveStyle(style))]; }

QColor TPrintEngine::styleColor(int style) const {
    // Without colours all text prints black, whatever the style's colour.
    if (!options_.Colors()) return Qt::black;
    return qcolor(doc_.Styles[std::size_t(effectiveStyle(style))].Fore);
}

void TPrintEngine::layout(QPrinter& printer) {
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    // A cache key from the paper size in tenths of a millimetre and the resolution. For A4 at 1200
    // dpi it is 2100 * 100003 + 2970 * 31 + 1200 = 210099570.
    const int key = int(paper.width() * 10) * 100003 + int(paper.height() * 10) * 31 + printer.resolution();
    if (laidOut_ && key == laidOutFor_) return;
    laidOutFor_ = key;
    laidOut_ = true;
    geo_ = {};
    geo_.PaperW = paper.width();
    geo_.PaperH = paper.height();
    // 1200 dpi gives 1200 / 25.4 ≈ 47.24 dots per millimetre.
    geo_.DotsPerMm = printer.resolution() / 25.4;

    fonts_.clear();
    QFontMetricsF base(baseFont_, &printer);
    // Line height and ascent are the largest over the base font and every style font, so every
    // line uses the same pitch and baseline offset.
    geo_.LineHeight = base.lineSpacing();
    geo_.Ascent = base.ascent();
    for (const TExportStyle& s : doc_.Styles) {
        QFont f = baseFont_;
        f.setBold(s.Bold);
        f.setItalic(s.Italic);
        f.setUnderline(s.Underline);
        fonts_.push_back(f);
        const QFontMetricsF m(f, &printer);
        geo_.LineHeight = std::max(geo_.LineHeight, m.lineSpacing());
        geo_.Ascent = std::max(geo_.Ascent, m.ascent());
    }
    std::vector<QFontMetricsF> metrics;
    for (const QFont& f : fonts_) metrics.emplace_back(f, &printer);

    const auto source = splitLines(doc_, tabWidth_);
    if (options_.LineNumbers()) {
        // The column fits the digits of the highest line number plus one: 1234 lines are measured
        // as "00000".
        const int digits = std::max<int>(1, int(std::to_string(source.size()).size()));
        geo_.NumberWidth = base.horizontalAdvance(QString(digits + 1, QChar('0')));
    }
    // The text width for wrapping is measured on the first page's body without mirroring.
    const TPrintBodyMm body = PrintBodyMm(PrintMarginsMm(options_), false, 1, geo_.PaperW, geo_.PaperH);
    double textWidth = (body.Right - body.Left) * geo_.DotsPerMm;
    // Numbers printed inside the body take their width from the text; numbers in the margin do
    // not.
    if (options_.LineNumbers() && !options_.LineNumbersInMargin()) textWidth -= geo_.NumberWidth;
    textWidth = std::max(textWidth, 1.0);
    geo_.LinesPerPage = std::max(1, int(std::floor((body.Bottom - body.Top) * geo_.DotsPerMm / geo_.LineHeight)));

    lines_.clear();
    lines_.reserve(source.size());
    int number = 0;
    for (const auto& runs : source) {
        ++number;
        VisualLine line{number, {}};
        double x = 0;
        for (const auto& [text, style] : runs) {
            const QFontMetricsF& m = metrics[std::size_t(effectiveStyle(style))];
            const double w = m.horizontalAdvance(text);
            // Without wrapping, every run stays on its line whatever its width; paintPage clips it
            // later.
            if (!options_.Wrap() || x + w <= textWidth) {
                line.Segments.push_back({text, style});
                x += w;
                continue;
            }
            // The run overflows: cut it where the next character would pass the right edge,
            // keeping a surrogate pair together; a line always takes at least one character.
            qsizetype from = 0;
            while (from < text.size()) {
                qsizetype i = from;
                while (i < text.size()) {
                    const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
                    const double cw = m.horizontalAdvance(text.mid(i, len));
                    // The check on x > 0 lets a character wider than the whole text width still be
                    // placed on an otherwise empty line, so the loop always moves on.
                    if (x + cw > textWidth && (i > from || x > 0)) break;
                    x += cw;
                    i += len;
                }
                if (i > from) line.Segments.push_back({text.mid(from, i - from), style});
                from = i;
                if (from < text.size()) {
                    lines_.push_back(std::move(line));
                    // Continuation lines get number 0, so only the first visual line of a source
                    // line shows a number.
                    line = VisualLine{0, {}};
                    x = 0;
                }
            }
        }
        lines_.push_back(std::move(line));
    }
}

int TPrintEngine::PageCount(QPrinter& printer) {
    // Margins that leave no room give 0 pages without laying anything out.
    if (!CheckMargins(printer).isEmpty()) return 0;
    layout(printer);
    // The line count is rounded up to whole pages: 130 lines at 59 per page give 3 pages. The
    // result is at least 1.
    return std::max<int>(1, int((lines_.size() + std::size_t(geo_.LinesPerPage) - 1) / std::size_t(geo_.LinesPerPage)));
}

bool TPrintEngine::Paint(QPrinter& printer, QString* error, int first, int last) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (const QString why = CheckMargins(printer); !why.isEmpty()) return fail(why);
    const int count = PageCount(printer);
    // Page numbers are 1-based. A first or last of 0 or below means the first or last page. With 3
    // pages, first 5 and last 0 both become 3, and last is never below first.
    first = std::clamp(first <= 0 ? 1 : first, 1, count);
    last = std::clamp(last <= 0 ? count : last, first, count);
    QPainter painter;
    // A printer writing to a file names the file in the message; otherwise the message is general.
    if (!painter.begin(&printer)) {
        const QString target = printer.outputFileName();
        return fail(target.isEmpty() ? QStringLiteral("The printer could not be started.")
                                     : QStringLiteral("Cannot write %1.").arg(target));
    }
    for (int page = first; page <= last; ++page) {
        // The first page is already open when painting begins, so a new page is requested only
        // before each later one.
        if (page > first && !printer.newPage()) {
            painter.end();
            return fail(QStringLiteral("The printer refused a new page."));
        }
        paintPage(painter, page, count);
    }
    if (!painter.end()) return fail(QStringLiteral("The print could not be finished."));
    // Painting may finish without complaint and the printer still report an error or abort; both
    // are checked after end().
    if (printer.printerState() == QPrinter::Error) return fail(QStringLiteral("The printer reported an error."));
    if (printer.printerState() == QPrinter::Aborted) return fail(QStringLiteral("The print was aborted."));
    return true;
}

void TPrintEngine::paintPage(QPainter& painter, int pageNumber, int pageCount) {
    const double dpm = geo_.DotsPerMm;
    const TPrintMarginsMm m = PrintMarginsMm(options_);
    // With mirrored margins the body for a page depends on its number, so it is worked out again
    // for each page.
    const TPrintBodyMm body = PrintBodyMm(m, options_.MirrorMargins(), pageNumber, geo_.PaperW, geo_.PaperH);
    const QRectF bodyRect(body.Left * dpm, body.Top * dpm, (body.Right - body.Left) * dpm, (body.Bottom - body.Top) * dpm);

    paintBand(painter, options_.HeaderFrame(), true, pageNumber, pageCount, bodyRect.left(), bodyRect.right());
    paintBand(painter, options_.FooterFrame(), false, pageNumber, pageCount, bodyRect.left(), bodyRect.right());

    double textLeft = bodyRect.left();
    // With numbers in the margin, they end a quarter of the number width left of the body.
    double numberRight = bodyRect.left() - geo_.NumberWidth / 4;
    if (options_.LineNumbers() && !options_.LineNumbersInMargin()) {
        textLeft += geo_.NumberWidth;
        numberRight = textLeft - geo_.NumberWidth / (geo_.NumberWidth > 0 ? 4 : 1);
    }
    // Page n shows visual lines (n - 1) * LinesPerPage up to the next page's first line, or the
    // last line on the final page.
    const std::size_t from = std::size_t(pageNumber - 1) * std::size_t(geo_.LinesPerPage);
    const std::size_t to = std::min(lines_.size(), from + std::size_t(geo_.LinesPerPage));
    painter.save();
    for (std::size_t i = from; i < to; ++i) {
        const VisualLine& line = lines_[i];
        const double baseline = bodyRect.top() + double(i - from) * geo_.LineHeight + geo_.Ascent;
        if (options_.LineNumbers() && line.Number > 0) {
            // Clipping is turned off for the number because it may lie left of the text clip, in
            // the margin.
            painter.setClipping(false);
            painter.setFont(fonts_[0]);
            painter.setPen(Qt::black);
            const QString n = QString::number(line.Number);
            const double w = QFontMetricsF(fonts_[0], painter.device()).horizontalAdvance(n);
            painter.drawText(QPointF(numberRight - w, baseline), n);
        }
        // Without wrapping a long line is cut at the body's right edge.
        painter.setClipRect(QRectF(textLeft, bodyRect.top(), bodyRect.right() - textLeft, bodyRect.height()));
        double x = textLeft;
        for (const Segment& s : line.Segments) {
            const QFont f = styleFont(s.Style);
            painter.setFont(f);
            painter.setPen(styleColor(s.Style));
            painter.drawText(QPointF(x, baseline), s.Text);
            x += QFontMetricsF(f, painter.device()).horizontalAdvance(s.Text);
            // Once x passes the right edge the rest of the segments would be clipped anyway, so
            // they are not drawn.
            if (x > bodyRect.right()) break;
        }
    }
    // Restores the clip and font state saved before the loop, so the next page starts clean.
    painter.restore();
}

void TPrintEngine::paintBand(QPainter& painter, const TPrintOptions::TFrameOptions& frame, bool header, int pageNumber,
                             int pageCount, double left, double right) {
    const auto& parts = header ? headerParts_ : footerParts_;
    // The rule line and the text are drawn only when some part has a line; shading and box do not
    // depend on that.
    const bool anyText = std::any_of(parts.begin(), parts.end(), [](const auto& p) { return !p.empty(); });
    const double dpm = geo_.DotsPerMm;
    const TPrintMarginsMm m = PrintMarginsMm(options_);
    const double height = (header ? m.Header : m.Footer) * dpm;
    // A zero header or footer height draws nothing at all, not even shading or a box.
    if (height <= 0) return;
    // The header sits directly above the body, the footer directly below it.
    const double top = header ? m.Top * dpm - height : (geo_.PaperH - m.Bottom) * dpm;
    const QRectF band(left, top, right - left, height);
    painter.save();
    if (frame.Shaded) painter.fillRect(band, qcolor(frame.ShadedColor));
    QPen pen(qcolor(frame.LineColor));
    // The pen is 0.2 mm wide but never under one device dot.
    pen.setWidthF(std::max(1.0, 0.2 * dpm));
    painter.setPen(pen);
    // A box takes the place of the rule line. The line is drawn on the band's edge next to the
    // body: the bottom for a header, the top for a footer.
    if (frame.Box) {
        painter.drawRect(band);
    } else if (frame.Line && anyText) {
        const double y = header ? band.bottom() : band.top();
        painter.drawLine(QPointF(band.left(), y), QPointF(band.right(), y));
    }
    if (anyText) {
        // On even pages with mirrored placement, the left and right parts trade places and the
        // centre part stays.
        const bool swap = frame.MirrorPosition && pageNumber % 2 == 0;
        const TPrintMacroValues values{pageNumber, pageCount, time_.toStdString(), date_.toStdString(), title_.toStdString()};
        const double inner = m.Internal * dpm;
        std::size_t rows = 0;
        // The band has as many rows as its longest part; shorter parts leave their lower rows
        // empty.
        for (const auto& p : parts) rows = std::max(rows, p.size());
        double y = band.top() + inner;
        for (std::size_t row = 0; row < rows; ++row) {
            // Each row is as tall as its largest font, and all three parts share the row's largest
            // ascent, so their baselines line up.
            double rowHeight = 0, rowAscent = 0;
            std::vector<std::pair<QFont, QString>> items(3);
            for (std::size_t part = 0; part < 3; ++part) {
                if (row >= parts[part].size()) continue;
                const THeaderFooterLine& l = parts[part][row];
                QFont f(QStringLiteral("Arial"), l.Size);
                f.setStyleHint(QFont::SansSerif);
                f.setBold(l.Bold);
                f.setItalic(l.Italic);
                f.setUnderline(l.Underline);
                const QFontMetricsF fm(f, painter.device());
                rowHeight = std::max(rowHeight, fm.lineSpacing());
                rowAscent = std::max(rowAscent, fm.ascent());
                // Macros are expanded for each page, with that page's number and the page count.
                items[part] = {f, QString::fromStdString(ExpandPrintMacros(l.Text, values))};
            }
            for (std::size_t part = 0; part < 3; ++part) {
                const auto& [f, text] = items[part];
                if (text.isEmpty()) continue;
                const double w = QFontMetricsF(f, painter.device()).horizontalAdvance(text);
                const std::size_t place = swap && part != 1 ? 2 - part : part;
                double x = band.left() + inner + m.LeftIndent * dpm;
                // The left place starts after the inner margin and left indent. The centre is
                // centred on the band, and the right place ends before the inner margin and right
                // indent.
                if (place == 1) x = band.center().x() - w / 2;
                else if (place == 2) x = band.right() - inner - m.RightIndent * dpm - w;
                painter.setFont(f);
                painter.setPen(Qt::black);
                painter.drawText(QPointF(x, y + rowAscent), text);
            }
            y += rowHeight;
        }
    }
    painter.restore();
}

}  // namespace penwick
