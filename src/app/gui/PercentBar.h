#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <utility>

// A drawing surface that shows a percentage as a filled bar with the figure in its middle.
// Like the picture boxes it stands for, it keeps a horizontal scale between calls: every call
// of PercentBar redefines the scale so that the full width stands for the given maximum, and
// the next call limits its value to the scale the previous call left.
class PercentBarWidget : public QWidget {
    Q_OBJECT
public:
    // initialScaleWidth: the scale before the first call (the surface's design width in twips).
    explicit PercentBarWidget(double initialScaleWidth, QWidget* parent = nullptr);

    double scaleWidth() const { return m_scaleWidth; }
    double value() const { return m_value; }
    QString text() const {
        return m_text;
    } // the figure drawn, such as "25%"; empty before any call

    // A text kept with the bar for other parts of the program (the percentage or free space).
    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

    // Back to the state it was made in: its first scale, no value, no figure, no tag.
    void reset();

    QColor barColor() const;
    // The colours of the figure over the empty part and over the filled part of a bar.
    static std::pair<QColor, QColor> FigureColors(const QPalette& palette, const QColor& bar);
    void setBarColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend void PercentBar(PercentBarWidget& bar, std::int32_t& maximum, std::int32_t& value);

    double m_initialScaleWidth;
    double m_scaleWidth;
    double m_value = 0;
    QString m_text;
    QString m_tag;
    QColor m_barColor;
};

// Redraws the bar at value of maximum. A value above the maximum leaves the bar as it was; a
// value above the scale of the previous call is lowered to it, in the caller's variable too.
void PercentBar(PercentBarWidget& bar, std::int32_t& maximum, std::int32_t& value);
