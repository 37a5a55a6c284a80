#include "plotmessage.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>
#include <qwt_text.h>

namespace {
constexpr int kCanvasMargin = 12;
constexpr double kBorderRadius = 4.0;
constexpr double kLargerBy = 2.0;  // points above the application's font
// Light enough behind the words that a curve under them still shows.
const QColor kBackground(255, 255, 224, 230);
const QColor kBorder(160, 160, 160);
}  // namespace

PlotMessage::PlotMessage()
{
    setTitle(QStringLiteral("Message"));
    setMargin(kCanvasMargin);
    setItemAttribute(QwtPlotItem::AutoScale, false);
    setItemAttribute(QwtPlotItem::Legend, false);
    // Above the curves, so that a remaining curve never hides the words.
    setZ(100.0);
    setVisible(false);
}

void PlotMessage::Show(const QString &message)
{
    QwtText text(message);
    QFont font;
    font.setPointSizeF(font.pointSizeF() + kLargerBy);
    text.setFont(font);
    text.setRenderFlags(Qt::AlignCenter | Qt::TextWordWrap);
    text.setBackgroundBrush(QBrush(kBackground));
    text.setBorderPen(QPen(kBorder));
    text.setBorderRadius(kBorderRadius);
    setText(text);
    setVisible(!message.isEmpty());
}
