#include "tooltip.h"

#include <QChart>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

using namespace QtCharts;

Tooltip::Tooltip(QChart *chart)
    : QGraphicsItem(chart)
    , m_chart(chart)
{
}

void Tooltip::setText(const QString &text)
{
    m_text = text;
    QFontMetrics metrics(m_font);
    m_textRect = metrics.boundingRect(QRect(0, 0, 150, 150), Qt::AlignLeft, m_text);
    m_textRect.translate(5.0, 50.0);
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
    setPos(m_chart->mapToPosition(m_anchor) + QPointF(10.0, -50.0));
}

QRectF Tooltip::boundingRect() const
{
    const QPointF anchor = mapFromParent(m_chart->mapToPosition(m_anchor));
    QRectF rect;
    rect.setLeft(qMin(m_rect.left(), anchor.x()));
    rect.setRight(qMax(m_rect.right(), anchor.x()));
    rect.setTop(qMin(m_rect.top(), anchor.y()));
    rect.setBottom(qMax(m_rect.bottom(), anchor.y()));
    return rect;
}

void Tooltip::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    QPainterPath path;
    path.addRoundedRect(m_rect, 5.0, 5.0, Qt::AbsoluteSize);

    const QPointF anchor = mapFromParent(m_chart->mapToPosition(m_anchor));
    path.moveTo(anchor);
    if (m_showDot)
        path.arcTo(QRectF(QRect(int(anchor.x()) - 2, int(anchor.y()) - 2, 4, 4)), 0.0, 360.0);

    painter->setBrush(QColor(255, 255, 255, 255));
    painter->drawPath(path);
    painter->drawText(m_textRect, m_text);
}
