#include "app/gui/PercentBar.h"

#include "app/gui/Contrast.h"
#include "interpret/TextRules.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace {

// What assistive technology sees of a bar: a progress bar whose value runs from 0 to the scale
// the last drawing set, with the figure it shows ("25%") as its value text. Its name is the one
// the window gave it.
class PercentBarAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit PercentBarAccessible(PercentBarWidget* bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return bar()->text();
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return bar()->value(); }
    void setCurrentValue(const QVariant&) override {} // shown, never set by the user
    QVariant maximumValue() const override { return bar()->scaleWidth(); }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 0.0; }

private:
    PercentBarWidget* bar() const { return static_cast<PercentBarWidget*>(widget()); }
};

QAccessibleInterface* PercentBarAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(PercentBarWidget::staticMetaObject.className()))
        if (auto* bar = qobject_cast<PercentBarWidget*>(object))
            return new PercentBarAccessible(bar);
    return nullptr;
}

} // namespace

PercentBarWidget::PercentBarWidget(double initialScaleWidth, QWidget* parent)
    : QWidget(parent), m_initialScaleWidth(initialScaleWidth), m_scaleWidth(initialScaleWidth) {
    // Before anything asks for the bar's interface (setting a name does, when assistive
    // technology is active), or a plain widget's interface would be kept for it.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&PercentBarAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(tr("Percentage"));
}

std::pair<QColor, QColor> PercentBarWidget::FigureColors(const QPalette& palette,
                                                         const QColor& bar) {
    return {ReadableOn(palette.color(QPalette::Base), palette.color(QPalette::Text)),
            ReadableOn(bar, palette.color(QPalette::HighlightedText))};
}

void PercentBarWidget::reset() {
    m_scaleWidth = m_initialScaleWidth;
    m_value = 0;
    m_text.clear();
    m_tag.clear();
    update();
}

QColor PercentBarWidget::barColor() const {
    return m_barColor.isValid() ? m_barColor : palette().color(QPalette::Highlight);
}

void PercentBarWidget::setBarColor(const QColor& color) {
    m_barColor = color;
    update();
}

QSize PercentBarWidget::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QStringLiteral("100%")) * 4, metrics.height() + 6};
}

QSize PercentBarWidget::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QStringLiteral("100%")) + 8, metrics.height() + 4};
}

void PercentBarWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    const QColor empty = palette().color(QPalette::Base);
    painter.fillRect(area, empty);
    const int filled =
        m_scaleWidth > 0 ? static_cast<int>(std::lround(area.width() * m_value / m_scaleWidth)) : 0;
    const QRect fill(area.left(), area.top(), std::clamp(filled, 0, area.width()), area.height());
    painter.fillRect(fill, barColor());

    // The figure is drawn in the text colour over the empty part and in the contrasting colour
    // over the filled part, so it stays readable wherever the fill ends; either is made to
    // stand out from what is behind it, whatever colours the bar was given.
    painter.setPen(FigureColors(palette(), barColor()).first);
    painter.drawText(area, Qt::AlignCenter, m_text);
    painter.save();
    painter.setClipRect(fill);
    painter.setPen(FigureColors(palette(), barColor()).second);
    painter.drawText(area, Qt::AlignCenter, m_text);
    painter.restore();
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

void PercentBar(PercentBarWidget& bar, std::int32_t& maximum, std::int32_t& value) {
    if (value > maximum)
        return;
    if (bar.m_scaleWidth < value)
        value = ClampToInt32(RoundHalfEven(bar.m_scaleWidth));
    const bool changed = bar.m_scaleWidth != maximum || bar.m_value != value;
    // The same value on the same scale shows the same figure: once drawn (the figure is never
    // empty after a drawing), the bar has nothing new to paint or to tell. A job draws its bars
    // for every progress line the tool prints, and many lines leave a bar as it is.
    if (!changed && !bar.m_text.isEmpty())
        return;
    bar.m_scaleWidth = maximum;
    bar.m_value = value;
    // A zero maximum (nothing to measure against) shows 0%.
    const double percent =
        maximum != 0 ? RoundHalfEven(static_cast<double>(value) / maximum * 100.0) : 0.0;
    bar.m_text = QString::number(static_cast<long long>(percent)) + QLatin1Char('%');
    // Painted with the next event the window processes; the caller is usually inside the
    // tool's reading loop, so that is at once, and no output chunk is read out of order here.
    bar.update();
    if (changed) {
        QAccessibleValueChangeEvent event(&bar, bar.m_value);
        QAccessible::updateAccessibility(&event);
    }
}
