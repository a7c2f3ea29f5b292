/*
 * Builds the About window: title and version, a description, a read-only text box and four framed
 * link labels in a two by two grid. The constructor leaves the link labels empty. SetLink() gives
 * a label its text, address, look and keyboard focus, and LinkUrl() reads the address back from
 * the label itself, so no separate table of addresses is kept.
 */
#include "app/gui/frmAbout.h"

#include "app/gui/Contrast.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// The dynamic property that SetLink() writes and LinkUrl() reads; the address travels with the
// label under this name.
constexpr const char* UrlProperty = "kestovaUrl";

QLabel* MakeLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAccessibleName(text);
    return label;
}

QGroupBox* MakeFrame(const char* name, QWidget* parent) {
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

QFrame* MakeLine(const char* name, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A link label sits alone in its frame.
QGroupBox* Framed(QGroupBox* frame, QLabel* link) {
    auto* layout = new QVBoxLayout(frame);
    // The label was made as a child of the window; from here on the frame owns it.
    link->setParent(frame);
    layout->addWidget(link, 0, Qt::AlignCenter);
    return frame;
}

} // namespace

frmAbout::frmAbout(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral(" About..."));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setStyleHint(QFont::SansSerif); // where Tahoma is missing, the nearest sans face
    // Set before the child controls are made, so that the fonts read from the labels below already
    // start from this one.
    setFont(tahoma);

    Label1 = MakeLabel("Label1", QStringLiteral("Kestova"), this);
    QFont title = Label1->font();
    // Relative to the inherited size: 9 points become 18.
    title.setPointSizeF(title.pointSizeF() * 2);
    title.setBold(true);
    Label1->setFont(title);
    Label2 = MakeLabel("Label2", QStringLiteral("v1.0"), this);
    QFont version = Label2->font();
    version.setBold(true);
    Label2->setFont(version);
    Label3 = MakeLabel("Label3",
                       tr("Written by Orvell. A front end for hdl_dump that installs, copies and "
                          "backs up PlayStation 2 games on HDLoader disks."),
                       this);
    Label3->setWordWrap(true);
    Line1 = MakeLine("Line1", this);
    txtAbout = new QPlainTextEdit(this);
    txtAbout->setObjectName(QStringLiteral("txtAbout"));
    txtAbout->setAccessibleName(tr("Acknowledgements"));
    txtAbout->setReadOnly(true);
    // Tab moves on to the next control, so the keyboard can get past the text to the links.
    txtAbout->setTabChangesFocus(true);
    // Room for about seven lines in the current font: a line spacing of 15 gives 105 pixels.
    txtAbout->setMinimumHeight(txtAbout->fontMetrics().lineSpacing() * 7);
    Line2 = MakeLine("Line2", this);

    // The assignment inside the call keeps the label in its member while Framed() puts the same
    // label into the frame.
    Frame1 = Framed(MakeFrame("Frame1", this), lblPS2Scene = MakeLabel("lblPS2Scene", {}, this));
    Frame2 = Framed(MakeFrame("Frame2", this), lblThread = MakeLabel("lblThread", {}, this));
    Frame3 = Framed(MakeFrame("Frame3", this), Label4 = MakeLabel("Label4", {}, this));
    Frame4 = Framed(MakeFrame("Frame4", this), Label5 = MakeLabel("Label5", {}, this));

    auto* heading = new QHBoxLayout;
    heading->addWidget(Label1);
    heading->addWidget(Label2, 0, Qt::AlignBottom);
    heading->addStretch(1);

    auto* links = new QGridLayout;
    links->addWidget(Frame1, 0, 0);
    links->addWidget(Frame2, 0, 1);
    links->addWidget(Frame3, 1, 0);
    links->addWidget(Frame4, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(Label3);
    layout->addWidget(Line1);
    // The only row with a stretch factor, so extra height goes to the text box.
    layout->addWidget(txtAbout, 1);
    layout->addWidget(Line2);
    layout->addLayout(links);
    // Comes after the layout is filled, because the size hint is taken from it. A hint 380 wide is
    // raised to 420; one of 500 stays.
    resize(qMax(sizeHint().width(), 420), sizeHint().height());
}

void frmAbout::SetLink(QLabel* label, const QString& text, const QString& url, const QString& tip) {
    label->setText(text);
    label->setProperty(UrlProperty, url);
    label->setToolTip(tip.isEmpty() ? url : tip);
    // Replaces the empty accessible name the label got when it was made without text.
    label->setAccessibleName(text);
    label->setAccessibleDescription(tr("Link to %1").arg(url));
    label->setCursor(Qt::PointingHandCursor);
    // Reached with Tab and opened with Enter or Space as well as by a click.
    label->setFocusPolicy(Qt::StrongFocus);
    // A changed copy of the label's own font, so family and size stay as they were.
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    // In the theme's link colour, in a shade that reads on the window's background.
    palette.setColor(QPalette::WindowText,
                     ReadableOn(palette.color(QPalette::Window), palette.color(QPalette::Link)));
    label->setPalette(palette);
}

// A null label, or one that never went through SetLink(), gives an empty string.
QString frmAbout::LinkUrl(const QLabel* label) {
    return label ? label->property(UrlProperty).toString() : QString();
}
