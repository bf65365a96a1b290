#pragma once
// The layout of the calculation report on printed pages: the report's HTML
// as a Qt rich-text document laid out at 96 dots per inch and scaled to the
// device, its pictures drawn from the report's SVG as lines and text (never
// as images), and every page headed
// by the title block with "page x of y". The window's print preview, its
// PDF and korven-calc's PDF are all painted here.

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace korven {

struct Report;

// The finest resolution SvgImage draws at.
inline constexpr int kMaxPictureDpi = 300;

// An SVG picture drawn on white at `dotsPerInch` (at most kMaxPictureDpi);
// its device pixel ratio makes it keep the SVG's own size in a document
// laid out at 96 dpi. A null image when the SVG cannot be read.
QImage SvgImage(const QByteArray& svg, int dotsPerInch);

// The report as a rich-text document laid out at 96 dpi, the rows of data
// numbered in `rowBreaks` starting a new page. Its pictures are the image
// resources its HTML names, each the SVG text of the drawing, drawn as
// vectors in the box the HTML gives.
std::unique_ptr<QTextDocument> ReportDocument(
    const Report& report, const std::vector<int>& rowBreaks = {});

// The same cut into pages of `page` (pixels of 1/96 inch), with every row
// of a table whole on one page: laid out again with a break before the
// first row a page foot cuts, until none is (at most 64 breaks).
std::unique_ptr<QTextDocument> PagedReportDocument(const Report& report,
                                                   const QSizeF& page);

// The number of the first row of data, in the order of the pages, that
// runs over the foot of a page of the paged `document` though it would
// fit on one; -1 when every row is whole.
int FirstSplitRow(QTextDocument& document);

// Paints the report on `device` through `painter` (active on it): its
// first page on the current page when `onNewPage` is false, after
// newPage() otherwise. Returns the number of pages.
int PaintReport(const Report& report, QPagedPaintDevice& device,
                QPainter& painter, bool onNewPage = false);

}  // namespace korven
