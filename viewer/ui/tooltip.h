#pragma once

#include <QFont>
#include <QGraphicsItem>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "chartscompat.h"

// Callout bubble on a chart pointing at one data point (anchor in chart
// values). It sits beside the point, inside the plot area: right of and
// above the point, flipped to the left or below near an edge. A line too
// wide for the plot area is shortened: a "name: value" line loses the end
// of its name, never its value.
class Tooltip : public QGraphicsItem
{
public:
    explicit Tooltip(QtCharts::QChart *chart);

    void setText(const QString &text);
    // Text lines wider than this are shortened (at the next setText).
    void setMaximumTextWidth(qreal width) { m_maxTextWidth = width; }
    // The lines as drawn.
    QString shownText() const { return m_shown; }
    // `line` shortened to `width` pixels in `font`, keeping what follows
    // its last ": ".
    static QString fitLine(const QString &line, const QFont &font, qreal width);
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
    QString m_shown;
    qreal m_maxTextWidth = 1e9;
    QRectF m_rect;
    QRectF m_textRect;
    QFont m_font;
    bool m_showDot = true;
};
