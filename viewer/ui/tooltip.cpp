/*
 * Draws a white callout bubble with text and a dot on a chart point. setText keeps the full text,
 * shortens each line with fitLine, measures the result and sizes the bubble with 5 px of padding.
 * updateGeometry places the bubble beside the anchor using that size, so it belongs after setText.
 * boundingRect and paint both map the anchor, given in chart values, into item coordinates on
 * every call.
 */
#include "tooltip.h"

#include <QChart>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace QtCharts;

namespace {

// Gap between the point and the bubble.
const qreal kGap = 10.0;

} // namespace

Tooltip::Tooltip(QChart *chart)
    : QGraphicsItem(chart)
    , m_chart(chart)
{
}

QString Tooltip::fitLine(const QString &line, const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    // The split is at the last ": ", and the value keeps its colon: "key ab: 12" gives name "key
    // ab" and value ": 12". A line without ": " is shortened as a whole.
    const int valueAt = line.lastIndexOf(QStringLiteral(": "));
    const QString value = valueAt >= 0 ? line.mid(valueAt) : QString();
    const QString name = valueAt >= 0 ? line.left(valueAt) : line;
    QString shown = metrics.elidedText(name, Qt::ElideRight, width - metrics.horizontalAdvance(value));
    // elidedText can return an empty string when the width left after the value is too small, so
    // an ellipsis still marks where the name was.
    if (shown.isEmpty())
        shown = QString(QChar(0x2026));
    return shown + value;
}

void Tooltip::setText(const QString &text)
{
    m_text = text;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = fitLine(line, m_font, m_maxTextWidth);
    m_shown = lines.join(QLatin1Char('\n'));
    QFontMetrics metrics(m_font);
    m_textRect = metrics.boundingRect(QRect(0, 0, 150, 150), Qt::AlignLeft, m_shown);
    m_textRect.moveTopLeft(QPointF(5.0, 5.0));
    // This must come before m_rect changes, because boundingRect depends on m_rect.
    prepareGeometryChange();
    m_rect = m_textRect.adjusted(-5.0, -5.0, 5.0, 5.0);
}

void Tooltip::setAnchor(QPointF point)
{
    m_anchor = point;
}

void Tooltip::updateGeometry()
{
    prepareGeometryChange();
    const QPointF anchor = m_chart->mapToPosition(m_anchor);
    const QRectF area = m_chart->plotArea();
    const qreal w = m_rect.width();
    const qreal h = m_rect.height();

    qreal x = anchor.x() + kGap;
    // With the anchor at x 500, a width of 120 and the area's right edge at 580, 510 + 120 > 580,
    // so the bubble moves left to x 370.
    if (x + w > area.right())
        x = anchor.x() - kGap - w;
    qreal y = anchor.y() - kGap - h;
    if (y < area.top())
        y = anchor.y() + kGap;
    // A plot smaller than the bubble: keep at least its top left corner in.
    x = std::max(area.left(), std::min(x, area.right() - w));
    y = std::max(area.top(), std::min(y, area.bottom() - h));
    // m_rect's top left is (0, 0), so pos becomes the bubble's top left corner.
    setPos(QPointF(x, y) - m_rect.topLeft());
}

QRectF Tooltip::boundingRect() const
{
    // The 3 px margin around the anchor covers the 4 px dot drawn there, so the dot is repainted
    // too.
    const QPointF anchor = mapFromParent(m_chart->mapToPosition(m_anchor));
    QRectF rect;
    rect.setLeft(qMin(m_rect.left(), anchor.x() - 3.0));
    rect.setRight(qMax(m_rect.right(), anchor.x() + 3.0));
    rect.setTop(qMin(m_rect.top(), anchor.y() - 3.0));
    rect.setBottom(qMax(m_rect.bottom(), anchor.y() + 3.0));
    return rect;
}

void Tooltip::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    QPainterPath path;
    path.addRoundedRect(m_rect, 5.0, 5.0, Qt::AbsoluteSize);

    const QPointF anchor = mapFromParent(m_chart->mapToPosition(m_anchor));
    if (m_showDot)
        path.addEllipse(QRectF(QRect(int(anchor.x()) - 2, int(anchor.y()) - 2, 4, 4)));

    painter->setBrush(QColor(255, 255, 255, 255));
    painter->drawPath(path);
    painter->drawText(m_textRect, m_shown);
}
