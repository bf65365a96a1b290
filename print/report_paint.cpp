#include "print/report_paint.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QTextFrame>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextOption>
#include <QTextObjectInterface>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>
#include <string>
#include <utility>

#include "report/report.h"

namespace korven {

namespace {

// The document is laid out in pixels of 1/96 inch, whatever the device.
constexpr double kLayoutDpi = 96.0;
constexpr double PixelsOfMm(double mm) { return mm * kLayoutDpi / 25.4; }

// The page: margins around the header and the text, in millimetres.
constexpr double kSideMargin = 15.0;
constexpr double kTopMargin = 10.0;
constexpr double kBottomMargin = 12.0;
constexpr double kHeaderRow = 5.5;   // height of a row of the title block
constexpr double kHeaderGap = 4.0;   // between the title block and the text

constexpr const char* kFontFamily = "DejaVu Sans";

// A layout device of exactly 96 dpi, so that a page holds the same text on
// every machine, whatever its screen.
QPaintDevice* LayoutDevice() {
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    const int dotsPerMetre = qRound(kLayoutDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
  }();
  return &device;
}

// The font of the report at `points` on a device of `dotsPerInch` whose
// painter draws in pixels of the layout (scaled by dotsPerInch / 96).
QFont Font(double points, bool bold = false, double dotsPerInch = kLayoutDpi) {
  QFont font(QString::fromLatin1(kFontFamily));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points * kLayoutDpi / dotsPerInch);
  font.setBold(bold);
  return font;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A field's text in its cell of the title block: on one line at the text
// size, or at a smaller size down to kSmallestFieldPoints where that makes
// it fit, or else on two lines at the smallest size broken between words;
// only what two lines cannot hold is cut, and marked so.
constexpr double kFieldPoints = 8.0;
constexpr double kSmallestFieldPoints = 5.5;

void PaintFieldText(QPainter& p, const QRectF& box, const QString& text,
                    double dpi) {
  for (double points = kFieldPoints; points >= kSmallestFieldPoints - 1e-9;
       points -= 0.5) {
    const QFont font = Font(points, false, dpi);
    if (QFontMetricsF(font, p.device()).horizontalAdvance(text) <= box.width()) {
      p.setFont(font);
      p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
      return;
    }
  }
  const QFont font = Font(kSmallestFieldPoints, false, dpi);
  const QFontMetricsF metrics(font, p.device());
  p.setFont(font);
  // The first line: as many whole words as fit (or, for one long word, as
  // many characters); the second: the rest, cut at its end if need be.
  QString first;
  qsizetype cut = 0;
  for (qsizetype at = text.indexOf(QLatin1Char(' ')); at > 0;
       at = text.indexOf(QLatin1Char(' '), at + 1)) {
    if (metrics.horizontalAdvance(text.left(at)) > box.width()) break;
    cut = at;
  }
  if (cut == 0) {
    while (cut < text.size() &&
           metrics.horizontalAdvance(text.left(cut + 1)) <= box.width()) {
      ++cut;
    }
  }
  first = text.left(cut);
  const QString second = metrics.elidedText(text.mid(cut).trimmed(),
                                            Qt::ElideRight, box.width());
  const double line = metrics.lineSpacing();
  const double top = box.center().y() - line;
  p.drawText(QRectF(box.left(), top, box.width(), line),
             Qt::AlignLeft | Qt::AlignVCenter, first);
  p.drawText(QRectF(box.left(), top + line, box.width(), line),
             Qt::AlignLeft | Qt::AlignVCenter, second);
}

// The title block over the text of every page: two rows of captioned
// cells, the page count in the last cell of the first.
void PaintHeader(QPainter& p, const Report& report, const QRectF& box,
                 int page, int pages) {
  // Project, pile mark, engineer, checker, revision, date, program.
  const auto entries = TitleBlockEntries(report);
  const auto entry = [&](std::size_t i) {
    return i < entries.size() ? Q(entries[i].second) : QString();
  };
  const auto caption = [&](std::size_t i) {
    return i < entries.size() ? entries[i].first.c_str() : "";
  };
  struct Cell {
    const char* caption;  // nullptr: the text stands alone
    QString text;
    double width;  // share of the row
  };
  const Cell rows[2][4] = {
      {{caption(0), entry(0), 0.46},
       {caption(1), entry(1), 0.20},
       {caption(4), entry(4), 0.14},
       {nullptr, QStringLiteral("page %1 of %2").arg(page).arg(pages), 0.20}},
      {{caption(2), entry(2), 0.46},
       {caption(3), entry(3), 0.20},
       {caption(5), entry(5), 0.14},
       {nullptr, entry(6), 0.20}},
  };
  const double rowHeight = box.height() / 2.0;
  const double dpi = p.device()->logicalDpiY();
  const QFont captionFont = Font(6.0, false, dpi);
  const QFont textFont = Font(kFieldPoints, false, dpi);
  const QFont pageFont = Font(8.0, true, dpi);
  p.save();
  p.setPen(QPen(QColor(0x99, 0x99, 0x99), 0.75));
  p.drawRect(box);
  for (int r = 0; r < 2; ++r) {
    double x = box.left();
    const double y = box.top() + r * rowHeight;
    if (r == 1) p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    for (int c = 0; c < 4; ++c) {
      const Cell& cell = rows[r][c];
      const QRectF area(x, y, box.width() * cell.width, rowHeight);
      if (c > 0) p.drawLine(area.topLeft(), area.bottomLeft());
      QRectF inside = area.adjusted(4, 0, -4, 0);
      p.setPen(Qt::black);
      if (cell.caption) {
        p.setFont(captionFont);
        p.setPen(QColor(0x55, 0x55, 0x55));
        const QString c = QString::fromUtf8(cell.caption);
        p.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter, c);
        inside.setLeft(inside.left() +
                       QFontMetricsF(captionFont, p.device()).horizontalAdvance(c) + 4);
        p.setPen(Qt::black);
        PaintFieldText(p, inside, cell.text, dpi);
      } else {
        p.setFont(c == 3 && r == 0 ? pageFont : textFont);
        p.drawText(inside, Qt::AlignRight | Qt::AlignVCenter, cell.text);
      }
      p.setPen(QPen(QColor(0x99, 0x99, 0x99), 0.75));
      x += area.width();
    }
  }
  p.restore();
}

// The number of the row of data whose first cell holds `block`, from its
// mark "row-N"; -1 for a row without one (a heading, a layout table).
int RowMark(const QTextBlock& block) {
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    for (const QString& name : it.fragment().charFormat().anchorNames()) {
      if (name.startsWith(QLatin1String("row-"))) {
        bool ok = false;
        const int n = name.mid(4).toInt(&ok);
        if (ok) return n;
      }
    }
  }
  return -1;
}

}  // namespace

int FirstSplitRow(QTextDocument& document) {
  const double page = document.pageSize().height();
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  int found = -1;
  double foundTop = std::numeric_limits<double>::infinity();
  const std::function<void(QTextFrame*)> visit = [&](QTextFrame* frame) {
    for (QTextFrame* child : frame->childFrames()) {
      if (auto* table = qobject_cast<QTextTable*>(child)) {
        for (int r = table->format().headerRowCount(); r < table->rows(); ++r) {
          double top = std::numeric_limits<double>::infinity();
          double bottom = -top;
          int number = -1;
          for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid() || cell.row() != r) continue;
            const QTextBlock first = cell.firstCursorPosition().block();
            top = std::min(top, layout->blockBoundingRect(first).top());
            bottom = std::max(
                bottom,
                layout->blockBoundingRect(cell.lastCursorPosition().block())
                    .bottom());
            if (c == 0) number = RowMark(first);
          }
          if (number < 0 || bottom - top >= page) continue;
          if (std::floor(top / page) != std::floor((bottom - 0.5) / page) &&
              top < foundTop) {
            found = number;
            foundTop = top;
          }
        }
      }
      visit(child);
    }
  };
  visit(document.rootFrame());
  return found;
}

namespace {

// Each row a new page could need moves the rest of the text on: a bound on
// the rounds of laying out again.
constexpr int kMaxRowBreaks = 64;

}  // namespace

QImage SvgImage(const QByteArray& svg, int dotsPerInch) {
  QSvgRenderer renderer(svg);
  const QSizeF size = renderer.defaultSize();
  if (!renderer.isValid() || size.isEmpty()) return QImage();
  const double scale =
      std::clamp(dotsPerInch, 1, kMaxPictureDpi) / kLayoutDpi;
  QImage image((size * scale).toSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
  }
  image.setDevicePixelRatio(scale);
  return image;
}

namespace {

// The report's pictures: the SVG text of each, by the name its HTML gives.
using Pictures = std::vector<std::pair<const char*, QByteArray>>;

Pictures PicturesOf(const Report& report) {
  return {
      {kDiagramImageName, QByteArray::fromStdString(DiagramSvg(report))},
      {kSectionImageName, QByteArray::fromStdString(SectionSketchSvg(report))},
      {kStrainImageName, QByteArray::fromStdString(StrainDiagramSvg(report))},
      {kSoilImageName, QByteArray::fromStdString(SoilDrawingSvg(report))},
      {kPileImageName,
       QByteArray::fromStdString(PileProfilesDrawingSvg(report))},
      {kLoadDeflectionImageName,
       QByteArray::fromStdString(LoadDeflectionDrawingSvg(report))},
      {kPyCurvesImageName,
       QByteArray::fromStdString(PyCurvesDrawingSvg(report))},
  };
}

// A word of more than kLongWord characters (a name typed without spaces)
// may break after every kWordPiece of them, so that no word is wider than
// a narrow column: the lines of the text break between words only.
constexpr int kLongWord = 20;
constexpr int kWordPiece = 12;

void LetLongWordsBreak(QTextDocument& document) {
  static const QRegularExpression longWord(
      QStringLiteral("[^\\s\\x{200B}]{%1,}").arg(kLongWord));
  const QString breakHere(QChar(0x200B));
  for (QTextCursor found = document.find(longWord); !found.isNull();) {
    const int start = found.selectionStart();
    const int end = found.selectionEnd();
    int added = 0;
    // From the last piece back, so that the positions before stand.
    for (int at = start + (end - start - 1) / kWordPiece * kWordPiece;
         at > start; at -= kWordPiece) {
      QTextCursor cursor(&document);
      cursor.setPosition(at);
      cursor.insertText(breakHere);
      ++added;
    }
    found = document.find(longWord, end + added);
  }
}

// A text of a picture, drawn as text on the page: the SVG renderer would
// draw each letter as its outline, hundreds of curves a label.
struct Label {
  QPointF at;            // the anchor, in the SVG's units
  QString text;
  Qt::Alignment anchor;  // AlignLeft (start), AlignHCenter, AlignRight (end)
  double size = 12.0;    // in the SVG's units
  bool bold = false;
  QColor fill = Qt::black;
  double rotation = 0.0;  // degrees, about `centre`
  QPointF centre;
};

// The text of an SVG element: its character references read.
QString Unescaped(const QString& text) {
  static const QRegularExpression reference(
      QStringLiteral("&(#x[0-9a-fA-F]+|#[0-9]+|amp|lt|gt|quot|apos);"));
  QString out;
  qsizetype from = 0;
  for (auto it = reference.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += text.mid(from, m.capturedStart() - from);
    const QString name = m.captured(1);
    if (name.startsWith(QLatin1String("#x"))) {
      out += QChar::fromUcs4(name.mid(2).toUInt(nullptr, 16));
    } else if (name.startsWith(QLatin1Char('#'))) {
      out += QChar::fromUcs4(name.mid(1).toUInt());
    } else {
      out += name == QLatin1String("amp")    ? QStringLiteral("&")
             : name == QLatin1String("lt")   ? QStringLiteral("<")
             : name == QLatin1String("gt")   ? QStringLiteral(">")
             : name == QLatin1String("quot") ? QStringLiteral("\"")
                                             : QStringLiteral("'");
    }
    from = m.capturedEnd();
  }
  return out + text.mid(from);
}

// The report's SVG less its <text> elements, and those as labels. The
// pictures are the program's own: texts at the top level, with x, y,
// text-anchor and at most font-size, font-weight, fill and a rotation.
QByteArray WithoutLabels(const QByteArray& svg, std::vector<Label>& labels) {
  static const QRegularExpression element(
      QStringLiteral("<text\\b([^>]*)>(.*?)</text>"),
      QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression attribute(
      QStringLiteral("([a-zA-Z-]+)=\"([^\"]*)\""));
  static const QRegularExpression rotate(QStringLiteral(
      "rotate\\(\\s*([-0-9.eE]+)\\s+([-0-9.eE]+)\\s+([-0-9.eE]+)\\s*\\)"));
  static const QRegularExpression rootSize(
      QStringLiteral("<svg\\b[^>]*\\sfont-size=\"([0-9.]+)\""));
  const QString text = QString::fromUtf8(svg);
  const QRegularExpressionMatch root = rootSize.match(text);
  const double size = root.hasMatch() ? root.captured(1).toDouble() : 12.0;
  QString drawing;
  qsizetype from = 0;
  for (auto it = element.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    drawing += text.mid(from, m.capturedStart() - from);
    from = m.capturedEnd();
    Label label;
    label.size = size;
    label.anchor = Qt::AlignLeft;
    label.text = Unescaped(m.captured(2));
    const QString attributes = m.captured(1);
    for (auto a = attribute.globalMatch(attributes); a.hasNext();) {
      const QRegularExpressionMatch pair = a.next();
      const QString name = pair.captured(1);
      const QString value = pair.captured(2);
      if (name == QLatin1String("x")) {
        label.at.setX(value.toDouble());
      } else if (name == QLatin1String("y")) {
        label.at.setY(value.toDouble());
      } else if (name == QLatin1String("text-anchor")) {
        label.anchor = value == QLatin1String("middle") ? Qt::AlignHCenter
                       : value == QLatin1String("end")  ? Qt::AlignRight
                                                        : Qt::AlignLeft;
      } else if (name == QLatin1String("font-size")) {
        label.size = value.toDouble();
      } else if (name == QLatin1String("font-weight")) {
        label.bold = value == QLatin1String("bold");
      } else if (name == QLatin1String("fill")) {
        label.fill = QColor::fromString(value);
      } else if (name == QLatin1String("transform")) {
        const QRegularExpressionMatch r = rotate.match(value);
        if (r.hasMatch()) {
          label.rotation = r.captured(1).toDouble();
          label.centre = QPointF(r.captured(2).toDouble(), r.captured(3).toDouble());
        }
      }
    }
    if (!label.fill.isValid()) label.fill = Qt::black;
    labels.push_back(std::move(label));
  }
  drawing += text.mid(from);
  return drawing.toUtf8();
}

// Draws the pictures of a document from their SVG: lines and curves as
// the drawing has them, its labels as text in the report's font (a PDF
// holds them as such, sharp at any zoom and a few kilobytes a picture), in
// the box the HTML gives.
class SvgPictures : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  explicit SvgPictures(QTextDocument* document) : QObject(document) {}

  QSizeF intrinsicSize(QTextDocument* document, int,
                       const QTextFormat& format) override {
    const QTextImageFormat image = format.toImageFormat();
    if (image.width() > 0 && image.height() > 0) {
      return QSizeF(image.width(), image.height());
    }
    const QSvgRenderer renderer(Svg(document, image));
    return renderer.isValid() ? QSizeF(renderer.defaultSize()) : QSizeF();
  }

  void drawObject(QPainter* painter, const QRectF& rect,
                  QTextDocument* document, int,
                  const QTextFormat& format) override {
    std::vector<Label> labels;
    QSvgRenderer renderer(WithoutLabels(Svg(document, format.toImageFormat()),
                                        labels));
    if (!renderer.isValid()) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    renderer.render(painter, rect);
    // The labels in the SVG's units.
    const QRectF box = renderer.viewBoxF();
    painter->translate(rect.topLeft());
    painter->scale(rect.width() / box.width(), rect.height() / box.height());
    painter->translate(-box.topLeft());
    const double dpi = painter->device()->logicalDpiY();
    for (const Label& label : labels) {
      painter->save();
      if (label.rotation != 0.0) {
        painter->translate(label.centre);
        painter->rotate(label.rotation);
        painter->translate(-label.centre);
      }
      // A size in the SVG's units is one in pixels of the layout.
      const QFont font = Font(label.size * 72.0 / kLayoutDpi, label.bold, dpi);
      painter->setFont(font);
      painter->setPen(label.fill);
      const double width =
          QFontMetricsF(font, painter->device()).horizontalAdvance(label.text);
      const double shift = label.anchor == Qt::AlignHCenter ? width / 2.0
                           : label.anchor == Qt::AlignRight ? width
                                                            : 0.0;
      painter->drawText(label.at - QPointF(shift, 0.0), label.text);
      painter->restore();
    }
    painter->restore();
  }

 private:
  static QByteArray Svg(QTextDocument* document,
                        const QTextImageFormat& image) {
    return document
        ->resource(QTextDocument::ImageResource, QUrl(image.name()))
        .toByteArray();
  }
};

std::unique_ptr<QTextDocument> Document(const Report& report,
                                        const Pictures& pictures,
                                        const std::vector<int>& rowBreaks) {
  auto document = std::make_unique<QTextDocument>();
  document->documentLayout()->setPaintDevice(LayoutDevice());
  document->documentLayout()->registerHandler(
      QTextFormat::ImageObject, new SvgPictures(document.get()));
  document->setDefaultFont(Font(8.5));
  document->setDocumentMargin(0);
  // Lines break between words only: a name in a narrow column ("W2
  // (governs)") keeps its words whole, and the column is as wide as its
  // longest word.
  QTextOption text = document->defaultTextOption();
  text.setWrapMode(QTextOption::WordWrap);
  document->setDefaultTextOption(text);
  for (const auto& [name, svg] : pictures) {
    document->addResource(QTextDocument::ImageResource,
                          QUrl(QString::fromLatin1(name)), svg);
  }
  document->setHtml(
      Q(ReportHtml(report, DiagramEmbedding::ImageReference, rowBreaks)));
  LetLongWordsBreak(*document);
  return document;
}

}  // namespace

std::unique_ptr<QTextDocument> ReportDocument(const Report& report,
                                              const std::vector<int>& rowBreaks) {
  return Document(report, PicturesOf(report), rowBreaks);
}

std::unique_ptr<QTextDocument> PagedReportDocument(const Report& report,
                                                   const QSizeF& page) {
  const Pictures pictures = PicturesOf(report);
  std::vector<int> breaks;
  for (;;) {
    auto document = Document(report, pictures, breaks);
    document->setPageSize(page);
    const int split = FirstSplitRow(*document);
    if (split < 0 || static_cast<int>(breaks.size()) >= kMaxRowBreaks ||
        std::find(breaks.begin(), breaks.end(), split) != breaks.end()) {
      return document;
    }
    breaks.push_back(split);
  }
}

int PaintReport(const Report& report, QPagedPaintDevice& device,
                QPainter& painter, bool onNewPage) {
  const double dpi = device.logicalDpiX();
  const QPageLayout layout = device.pageLayout();
  const QRectF paper = layout.fullRectPixels(qRound(dpi));
  const QRectF printable = layout.paintRectPixels(qRound(dpi));
  const double scale = dpi / kLayoutDpi;
  const QSizeF page = paper.size() / scale;

  const QRectF header(PixelsOfMm(kSideMargin), PixelsOfMm(kTopMargin),
                      page.width() - 2 * PixelsOfMm(kSideMargin),
                      PixelsOfMm(2 * kHeaderRow));
  const QRectF body(header.left(), header.bottom() + PixelsOfMm(kHeaderGap),
                    header.width(),
                    page.height() - header.bottom() - PixelsOfMm(kHeaderGap) -
                        PixelsOfMm(kBottomMargin));

  const auto document = PagedReportDocument(report, body.size());
  const int pages = std::max(1, document->pageCount());

  for (int i = 0; i < pages; ++i) {
    if (i > 0 || onNewPage) device.newPage();
    painter.save();
    // From the device's origin (the corner of its printable area) to the
    // paper's corner, in pixels of the layout.
    painter.translate(paper.topLeft() - printable.topLeft());
    painter.scale(scale, scale);
    PaintHeader(painter, report, header, i + 1, pages);
    painter.translate(body.left(), body.top() - i * body.height());
    const QRectF clip(0, i * body.height(), body.width(), body.height());
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette.setColor(QPalette::Text, Qt::black);
    document->documentLayout()->draw(&painter, context);
    painter.restore();
  }
  return pages;
}

}  // namespace korven

#include "report_paint.moc"
