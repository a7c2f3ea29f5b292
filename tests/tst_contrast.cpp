// Colours stay readable and controls stay visible with any colour pair: the program's own
// colours (UseColor) and light or dark themes.
#include "app/gui/Contrast.h"
#include "app/gui/ContrastStyle.h"
#include "app/gui/PercentBar.h"
#include "app/gui/frmAbout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QtTest>
#include <memory>

namespace {

// Asks for Fusion by name instead of taking the application's current style. The caller owns a
// style made by the factory, hence the unique_ptr; the palette is returned by value and outlives
// it.
QPalette LightTheme() {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

// A palette as the program's colours make it (the back colour on windows, fields and buttons,
// the fore colour on their texts).
QPalette Colours(const QColor& back, const QColor& fore) {
    // Starts from a full palette, so roles not set below, such as Highlight and Link, keep
    // Fusion's values. The Disabled group keeps them too.
    QPalette palette = LightTheme();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(group, role, back);
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, fore);
    }
    return palette;
}

QPalette DarkTheme() {
    QPalette palette = Colours(QColor(0x31, 0x36, 0x3b), QColor(0xef, 0xf0, 0xf1));
    // These calls name no colour group, so they apply to Disabled as well. This one replaces the
    // Base that Colours had made equal to Window, giving fields a darker back than the window.
    palette.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    palette.setColor(QPalette::HighlightedText, QColor(0xef, 0xf0, 0xf1));
    palette.setColor(QPalette::Link, QColor(0x1d, 0x3a, 0x99)); // a theme's dark link colour
    return palette;
}

// The highest contrast any pixel of the rectangle has with the colour behind it: on an empty
// control, only its edge can stand out.
double EdgeContrastOf(const QImage& image, const QRect& rect, const QColor& behind) {
    // 1 is the lowest possible ratio, that of a colour with itself, so a rectangle without any
    // standing-out pixel returns 1. One strong pixel is enough to raise the result.
    double best = 1;
    for (int x = rect.left(); x <= rect.right(); ++x)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            best = std::max(best, ContrastRatio(image.pixelColor(x, y), behind));
    return best;
}

} // namespace

using Palette = QPalette;

// Goes from arithmetic to pixels: first the contrast functions on bare colours, then the colours
// chosen for the percent figure and the links, and last the edges of controls as they are really
// drawn.
class TestContrast : public QObject {
    Q_OBJECT
private slots:
    void ratio_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        // The ratio is that of the two relative luminances, each raised by 0.05: white over black
        // gives 1.05 / 0.05 = 21.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("one colour") << QColor(0x40, 0x80, 0xc0) << QColor(0x40, 0x80, 0xc0) << 1.0;
        QTest::newRow("mid grey on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
        QTest::newRow("order does not matter")
            << QColor(Qt::white) << QColor(0x76, 0x76, 0x76) << 4.54;
    }
    void ratio() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The tolerance covers the rounding of the expected values to two decimals.
        QVERIFY2(qAbs(ContrastRatio(a, b) - ratio) < 0.01,
                 qPrintable(QString::number(ContrastRatio(a, b))));
    }

    void readableShade_data() {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("wanted");
        QTest::addColumn<bool>("kept");
        QTest::newRow("blue link on a light window")
            << QColor(0xef, 0xef, 0xef) << QColor(0, 0, 0xff) << true;
        QTest::newRow("dark link on a dark window")
            << QColor(0x31, 0x36, 0x3b) << QColor(0x1d, 0x3a, 0x99) << false;
        QTest::newRow("light text on a light field")
            << QColor(0xff, 0xff, 0xe0) << QColor(0xff, 0xff, 0x00) << false;
        QTest::newRow("the same colour as the background")
            << QColor(0x80, 0x80, 0x80) << QColor(0x80, 0x80, 0x80) << false;
        // White looks readable here, but its ratio to this blue is only about 3.7, so another
        // shade must come back.
        QTest::newRow("white on a fill of mid blue")
            << QColor(0x30, 0x8c, 0xc6) << QColor(Qt::white) << false;
    }
    void readableShade() {
        QFETCH(QColor, background);
        QFETCH(QColor, wanted);
        QFETCH(bool, kept);
        const QColor shown = ReadableOn(background, wanted);
        QVERIFY(ContrastRatio(background, shown) >= TextContrast);
        // A colour that already reads well must come back unchanged, and one that does not must
        // differ. Without this check, a function that always answered black or white could pass
        // most rows.
        QCOMPARE(shown == wanted, kept);
    }

    // The percent figure reads over both parts of the bar, on themes and with the program's
    // colours.
    void percentFigure_data() {
        QTest::addColumn<Palette>("palette");
        QTest::newRow("light theme") << LightTheme();
        QTest::newRow("dark theme") << DarkTheme();
        QTest::newRow("program colours: white on black") << Colours(Qt::black, Qt::white);
        // The two colours have a ratio of about 1.07, so the fore colour cannot serve as it is.
        QTest::newRow("program colours: navy on navy")
            << Colours(QColor(0, 0, 0x80), QColor(0, 0, 0x90));
        QTest::newRow("program colours: yellow on white") << Colours(Qt::white, Qt::yellow);
    }
    void percentFigure() {
        QFETCH(Palette, palette);
        PercentBarWidget bar(100);
        bar.setPalette(palette);
        // The figure can lie across the end of the filled part, so it has two colours, and each is
        // measured against its own background: Base where the bar is empty, the bar colour where
        // it is filled.
        const auto [onEmpty, onFilled] = PercentBarWidget::FigureColors(palette, bar.barColor());
        QVERIFY(ContrastRatio(onEmpty, palette.color(QPalette::Base)) >= TextContrast);
        QVERIFY(ContrastRatio(onFilled, bar.barColor()) >= TextContrast);
    }

    // Borrows the rows of percentFigure, so a palette added there is tested on the links too. The
    // column name must stay "palette" for both.
    void aboutLinksRead_data() { percentFigure_data(); }
    void aboutLinksRead() {
        QFETCH(Palette, palette);
        QLabel link;
        link.setPalette(palette);
        frmAbout::SetLink(&link, QStringLiteral("hdl_dump v0.8.6"),
                          QStringLiteral("https://example.org/"));
        // Reads the colour back from the label's own palette, where SetLink has to leave it, and
        // measures it against the window colour of the palette given at the start.
        QVERIFY(ContrastRatio(link.palette().color(QPalette::WindowText),
                              palette.color(QPalette::Window)) >= TextContrast);
    }

    // An unchecked box, an empty option and an empty field keep an edge that stands out from
    // their window, with a dark back colour as with any other.
    void controlsKeepTheirEdges_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QColor>("back");
        QTest::addColumn<QColor>("fore");
        // Three controls with three colour pairs make nine rows. In the last pair the fore colour
        // equals the back, so an edge drawn in the text colour would vanish.
        for (const char* control : {"check box", "option button", "field"}) {
            QTest::addRow("%s, dark back colour", control)
                << control << QColor(0x20, 0x20, 0x20) << QColor(0xe0, 0xe0, 0xe0);
            QTest::addRow("%s, light back colour", control)
                << control << QColor(0xf0, 0xf0, 0xf0) << QColor(Qt::black);
            QTest::addRow("%s, one colour for both", control)
                << control << QColor(0x60, 0x20, 0x20) << QColor(0x60, 0x20, 0x20);
        }
    }
    void controlsKeepTheirEdges() {
        QFETCH(QString, control);
        QFETCH(QColor, back);
        QFETCH(QColor, fore);
        // Declared before the widget so that it is destroyed after it: setStyle does not take
        // ownership, and the widget must not outlive its style.
        ContrastStyle style(QStringLiteral("Fusion"));
        std::unique_ptr<QWidget> widget;
        QRect edge;
        if (control == QLatin1String("field")) {
            widget = std::make_unique<QLineEdit>();
        } else if (control == QLatin1String("check box")) {
            widget = std::make_unique<QCheckBox>(QStringLiteral("Enable"));
        } else {
            // Any name other than the two above ends up here, so a new control in the rows needs
            // its own branch.
            widget = std::make_unique<QRadioButton>(QStringLiteral("Job Queue"));
        }
        widget->setStyle(&style);
        widget->setPalette(Colours(back, fore));
        widget->resize(widget->sizeHint().expandedTo(QSize(120, 24)));
        const QImage image = widget->grab().toImage();
        if (control == QLatin1String("field")) {
            // The whole field can be searched, because it has no text and Colours gives Base and
            // Window the same back colour. Only what is drawn around it can stand out.
            edge = QRect(QPoint(0, 0), widget->size());
        } else {
            QStyleOptionButton option;
            option.initFrom(widget.get());
            // Limits the search to the box or circle. The caption beside it would otherwise supply
            // the contrast and hide a missing edge.
            edge = style.subElementRect(control == QLatin1String("check box")
                                            ? QStyle::SE_CheckBoxIndicator
                                            : QStyle::SE_RadioButtonIndicator,
                                        &option, widget.get());
        }
        const double scale = image.devicePixelRatio();
        // The rectangle is in widget units and the image in device pixels: at a scale of 2, a
        // field of 120 by 24 covers 240 by 48 pixels.
        const QRect pixels(edge.topLeft() * scale, edge.size() * scale);
        QVERIFY2(EdgeContrastOf(image, pixels, back) >= EdgeContrast,
                 qPrintable(QString::number(EdgeContrastOf(image, pixels, back))));
    }
};

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
