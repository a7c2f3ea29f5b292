/*
 * Lets the base style draw each primitive, then traces the edges of check boxes, option buttons
 * and line edit frames again in a colour computed from the option's palette.
 */
#include "app/gui/ContrastStyle.h"

#include "app/gui/Contrast.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

// The base is given by name, so QProxyStyle makes its own instance and does not take over the
// application's style object.
ContrastStyle::ContrastStyle(const QString& baseStyle)
    : QProxyStyle(baseStyle.isEmpty() ? QApplication::style()->name() : baseStyle) {}

QColor ContrastStyle::EdgeColor(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    const QColor field = palette.color(QPalette::Base);
    // The outline the common styles draw: a little darker than the window.
    const QColor own = window.darker(140);
    // A window of grey 240 gives an own colour near 171, about 2:1, so it is darkened further
    // here.
    const QColor onWindow = ReadableOn(window, own, EdgeContrast);
    return ContrastRatio(field, onWindow) >= EdgeContrast
               ? onWindow
               : ReadableOn(field, onWindow, EdgeContrast);
}

void ContrastStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton &&
        element != PE_FrameLineEdit)
        return;
    painter->save();
    // Whole pixels in the edge colour: a softened line would stand out less than it must.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(EdgeColor(option->palette), 1));
    // A one pixel outline reaches one pixel past the rectangle's width and height, so both are cut
    // by one to stay inside the control.
    const QRect edge = option->rect.adjusted(0, 0, -1, -1);
    if (element == PE_IndicatorRadioButton)
        painter->drawEllipse(edge.adjusted(1, 1, -1, -1));
    else
        painter->drawRect(edge);
    painter->restore();
}

void UseContrastStyle() {
    if (!qobject_cast<ContrastStyle*>(QApplication::style()))
        QApplication::setStyle(new ContrastStyle);
}
