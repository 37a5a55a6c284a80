/*
 * Exports a Qwt plot as a PNG, SVG or PDF picture of one fixed page-wide size, and a series of
 * Greeks as CSV. RenderPlotPicture picks a renderer from the file suffix, whose index in
 * kPictureSuffixes matches the order of its renderer array. Each renderer prepares its own paint
 * device, and the shared Draw then paints the plot on it without backgrounds. The bytes go through
 * a QBuffer into a QByteArray the caller owns. GreekSeriesCsv writes one row per grid price and
 * leaves the Greek cells empty where the series has no sample.
 */
#include "plotexport.h"

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSizeF>
#include <QSvgGenerator>
#include <cmath>
#include <qwt_plot.h>
#include <qwt_plot_renderer.h>

#include "greekseries.h"

namespace {

// A page-wide figure: 240 mm by 150 mm at 120 dots per inch gives a picture
// of 1134 by 709 pixels, in which the axis labels are some 15 pixels high.
const QSizeF kPictureSizeMm(240.0, 150.0);
const int kPictureDotsPerInch = 120;
const double kMmPerInch = 25.4;
// 1000 / 25.4 ≈ 39.37 inches per metre; at 120 dpi that gives lround(4724.4) = 4724 dots per
// metre, the unit QImage keeps resolution in.
const double kInchesPerMetre = 1000.0 / kMmPerInch;

// Filters, suffixes and the renderers in RenderPlotPicture are in the same order.
const char *const kPictureFilters[] = {"PNG image (*.png)", "SVG drawing (*.svg)", "PDF document (*.pdf)"};
const char *const kPictureSuffixes[] = {"png", "svg", "pdf"};

QRectF PictureRect()
{
    const double pixelsPerMm = kPictureDotsPerInch / kMmPerInch;
    return QRectF(0.0, 0.0, std::round(kPictureSizeMm.width() * pixelsPerMm),
                  std::round(kPictureSizeMm.height() * pixelsPerMm));
}

// Qt's renderer draws into any paint device; the device decides the format.
bool Draw(QwtPlot *plot, QPaintDevice *device, const QRectF &rect)
{
    QPainter painter;
    // If the device cannot be painted on, nothing is rendered and the export fails.
    if (!painter.begin(device)) {
        return false;
    }
    QwtPlotRenderer renderer;
    // On paper the window's gray would only print as a tint: the page shows through.
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasBackground);
    renderer.render(plot, &painter, rect);
    // end() reports whether the device finished, so a device that fails while closing also fails
    // the export.
    return painter.end();
}

bool RenderPng(QwtPlot *plot, QBuffer &buffer)
{
    const QRectF rect = PictureRect();
    // Without an alpha channel no viewer can show any of the picture as
    // see-through (black or checked): the page is white, as on paper.
    QImage image(rect.size().toSize(), QImage::Format_RGB32);
    const int dotsPerMetre = static_cast<int>(std::lround(kPictureDotsPerInch * kInchesPerMetre));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    // The renderer discards the backgrounds, so the image is filled first; otherwise the undrawn
    // pixels would keep whatever the new image held.
    image.fill(Qt::white);
    return Draw(plot, &image, rect) && image.save(&buffer, "PNG");
}

bool RenderSvg(QwtPlot *plot, QBuffer &buffer)
{
    const QRectF rect = PictureRect();
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(rect.size().toSize());
    // A view box equal to the pixel size maps SVG units one to one onto the rectangle Draw paints.
    generator.setViewBox(rect);
    generator.setResolution(kPictureDotsPerInch);
    generator.setTitle(plot->windowTitle());
    return Draw(plot, &generator, rect);
}

bool RenderPdf(QwtPlot *plot, QBuffer &buffer)
{
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(kPictureSizeMm, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(kPictureDotsPerInch);
    // The plot fills the whole page, since the margins are zero, in the writer's device units at
    // 120 dpi.
    return Draw(plot, &writer, QRectF(0.0, 0.0, writer.width(), writer.height()));
}

QByteArray CsvNumber(double value)
{
    // A NaN or infinity gives an empty cell; the shortest 'g' form round-trips the double and is
    // written with a point whatever the locale.
    return std::isfinite(value) ? QByteArray::number(value, 'g', QLocale::FloatingPointShortest) : QByteArray();
}

}  // namespace

QStringList PlotPictureNameFilters()
{
    QStringList filters;
    for (const char *filter : kPictureFilters) {
        filters << QLatin1String(filter);
    }
    return filters;
}

QStringList PlotPictureSuffixes()
{
    QStringList suffixes;
    for (const char *suffix : kPictureSuffixes) {
        suffixes << QLatin1String(suffix);
    }
    return suffixes;
}

bool RenderPlotPicture(QwtPlot *plot, const QString &suffix, QByteArray &bytes)
{
    using Renderer = bool (*)(QwtPlot *, QBuffer &);
    const Renderer renderers[] = {RenderPng, RenderSvg, RenderPdf};
    // The suffix is compared in lower case, so "PNG" also matches; an unknown suffix returns false
    // before the buffer is opened.
    const int format = PlotPictureSuffixes().indexOf(suffix.toLower());
    if (format < 0) {
        return false;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return renderers[format](plot, buffer);
}

QByteArray GreekSeriesCsv(const std::vector<std::pair<double, _greeks_t> > &series, const _price_grid_t &grid)
{
    // The columns are S, then the six names of kGreekNames in the order of kGreekFields, which the
    // loop below writes.
    QByteArray csv("S");
    for (const char *name : kGreekNames) {
        csv += ',';
        csv += name;
    }
    csv += '\n';
    // A single forward cursor merges the series with the grid, so the series must be sorted by
    // ascending price, as the grid's prices are.
    auto entry = series.begin();
    for (int i = 0; i < grid.count; ++i) {
        const double price = grid.PriceAt(i);
        while (entry != series.end() && entry->first < price) {
            ++entry;
        }
        // A sample matches only if its price equals the grid price exactly, which holds when it
        // was priced at that same grid point; a price that failed there leaves the row as the
        // price followed by six empty cells.
        const bool present = entry != series.end() && entry->first == price;
        csv += CsvNumber(price);
        for (double _greeks_t::*field : kGreekFields) {
            csv += ',';
            if (present) {
                csv += CsvNumber(entry->second.*field);
            }
        }
        csv += '\n';
    }
    return csv;
}
