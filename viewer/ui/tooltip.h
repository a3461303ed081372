#pragma once

#include <QFont>
#include <QGraphicsItem>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "chartscompat.h"

// Callout bubble on a chart pointing at one data point (anchor in chart
// values). It sits beside the point, inside the plot area: right of and
// above the point, flipped to the left or below near an edge.
class Tooltip : public QGraphicsItem
{
public:
    explicit Tooltip(QtCharts::QChart *chart);

    void setText(const QString &text);
    void setAnchor(QPointF point);
    void updateGeometry();

    QString text() const { return m_text; }
    QPointF anchor() const { return m_anchor; }
    // The bubble in chart coordinates.
    QRectF bubble() const { return m_rect.translated(pos()); }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QtCharts::QChart *m_chart;
    QPointF m_anchor;
    QString m_text;
    QRectF m_rect;
    QRectF m_textRect;
    QFont m_font;
    bool m_showDot = true;
};
