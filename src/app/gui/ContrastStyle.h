#pragma once

#include <QProxyStyle>

// The desktop's style, with the edges of check boxes, option buttons and text fields drawn so
// that they stand out from their window and their field: with the program's own colours (a dark
// back colour included) and with any theme, an unchecked box or an empty field never vanishes.
class ContrastStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // Wraps the style of that name (the application's current one when empty).
    explicit ContrastStyle(const QString& baseStyle = QString());

    // The colour of a control's edge on that palette: the style's own where it stands out by
    // EdgeContrast from both the window and the field behind it, else a shade that does.
    static QColor EdgeColor(const QPalette& palette);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// Puts the program's style on the application, once.
void UseContrastStyle();
