/*
 * Builds the status window once, in its constructor, and leaves its behaviour to other classes
 * that reach the widgets through their public pointers. Widgets are created first, then placed in
 * layouts, then chained for the Tab key, and at last Unload gives them their starting state.
 * Unload also runs when the window is closed, so a window opened again looks like a new one.
 */
#include "jobs/gui/frmStatus.h"

#include "app/gui/PercentBar.h"
#include "jobs/RunProgress.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// The bars' scale before their first drawing: their design width in twips.
constexpr double BarDesignWidthTwips = 4335;

// Returns the widget with its own type, so that creating, naming and assigning fit in one
// expression.
template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A label that asks for room for its widest expected text, in whatever font it has, so that the
// values a run writes into it never widen a window that was centred before they came.
class ReservedLabel final : public QLabel {
public:
    ReservedLabel(QString widest, QWidget* parent) : QLabel(parent), m_widest(std::move(widest)) {}

    // Both hints are widened: the preferred size keeps the room free at first layout, and the
    // minimum keeps the layout from squeezing it away later.
    QSize sizeHint() const override { return reserved(QLabel::sizeHint()); }
    QSize minimumSizeHint() const override { return reserved(QLabel::minimumSizeHint()); }

private:
    QSize reserved(QSize size) const {
        // Measured on each call rather than stored, so a change of font is taken into account. If
        // the widest text needs 150 pixels, the margin is 2 and the contents margins are 0, the
        // label asks for at least 154.
        const int widest = fontMetrics().horizontalAdvance(m_widest) + 2 * margin() +
                           contentsMargins().left() + contentsMargins().right();
        // A text wider than the reserved one still gets its full width; the height is left to
        // QLabel.
        return {qMax(size.width(), widest), size.height()};
    }

    QString m_widest;
};

QPushButton* plainButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = named(new QPushButton(caption, parent), name);
    // With both flags off, Enter is not taken over by a button that does not have the focus, which
    // matters most for Cancel.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

// Qt::Window makes this a separate window even when it has a parent; the parent still owns and
// deletes it.
frmStatus::frmStatus(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmStatus"));
    QFont tahoma(QStringLiteral("Tahoma"));
    // Where Tahoma is not installed, the hint leads Qt to another sans serif font.
    tahoma.setStyleHint(QFont::SansSerif);
    setFont(tahoma);

    cmdStop = plainButton(tr("Cancel"), "cmdStop", this);
    cmdStop->setAccessibleDescription(tr("Stop the job queue"));
    cmdPause = plainButton(tr("Pause"), "cmdPause", this);
    cmdPause->setAccessibleDescription(tr("Hold or continue the running job"));
    cmdPause->setEnabled(false);
    cmdStopAfter = plainButton(tr("Stop after this job"), "cmdStopAfter", this);
    cmdStopAfter->setAccessibleName(tr("Stop after this job"));
    cmdStopAfter->setEnabled(false); // usable while the queue runs
    cmdStopAfter->setAccessibleDescription(
        tr("Let the running job finish, then stop the job queue; the other jobs stay pending"));
    cmdMinimize = plainButton(tr("Minimize"), "cmdMinimize", this);
    cmdMinimize->setAccessibleDescription(tr("Hide this window"));
    chkStandby = named(new QCheckBox(tr("Standby PC"), this), "chkStandby");

    fmOverall = named(new QGroupBox(tr("Overall Completion"), this), "fmOverall");
    picOverall = named(new PercentBarWidget(BarDesignWidthTwips, fmOverall), "picOverall");
    picOverall->setAccessibleName(tr("Overall completion"));
    lblOverallElapsed = named(new QLabel(fmOverall), "lblOverallElapsed");
    lblOverallElapsed->setAccessibleDescription(tr("Overall elapsed time"));
    lblTask = named(new QLabel(fmOverall), "lblTask");

    fmCurrent = named(new QGroupBox(tr("Current Job"), this), "fmCurrent");
    picCurrent = named(new PercentBarWidget(BarDesignWidthTwips, fmCurrent), "picCurrent");
    picCurrent->setAccessibleName(tr("Current job completion"));
    lblCurrentElapsed = named(new QLabel(fmCurrent), "lblCurrentElapsed");
    lblCurrentElapsed->setAccessibleDescription(tr("Current job elapsed time"));
    lblRemaining = named(new QLabel(fmCurrent), "lblRemaining");

    chkShutdown = named(new QCheckBox(tr("Shutdown PC"), this), "chkShutdown");
    chkShutdownPS2 = named(new QCheckBox(tr("Shutdown PS2"), this), "chkShutdownPS2");
    lblJob = named(new QLabel(this), "lblJob");
    lblJob->setAccessibleDescription(tr("Running job"));
    lblJob->setTextFormat(Qt::PlainText); // a game name is shown as it is, never as markup
    // A long title wraps within the window's width instead of widening it.
    lblJob->setWordWrap(true);
    // Ignored makes the layout disregard the width the title would like, while the height can
    // still grow with the wrapped lines.
    lblJob->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblFinish = named(new QLabel(tr("  When all jobs are complete:"), this), "lblFinish");
    // The reserved text is translated like the caption, so the room fits the language in use.
    lblSpeed = named(new ReservedLabel(tr("Speed: 9999.99 MB/sec"), this), "lblSpeed");
    lblServer = named(new QLabel(this), "lblServer");
    lblServer->setWordWrap(true);
    lblServer->setTextFormat(Qt::PlainText);
    lblServer->setAccessibleDescription(tr("Remote status page"));
    lblServer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblDiskCheck = named(new QLabel(this), "lblDiskCheck");
    lblDiskCheck->setWordWrap(true);
    // The queue runner joins several disks' findings with line breaks, which plain text keeps as
    // separate lines.
    lblDiskCheck->setTextFormat(Qt::PlainText);
    lblDiskCheck->setAccessibleDescription(tr("Disk check"));
    lblDiskCheck->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The labels that show values are read by their text; what a bare value (a time, the job's
    // title) stands for is in their accessible description.
    for (QLabel* label :
         {lblOverallElapsed, lblTask, lblCurrentElapsed, lblRemaining, lblJob, lblSpeed})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* overall = new QGridLayout(fmOverall);
    // The bar spans both columns, above the text on the left and the time on the right.
    overall->addWidget(picOverall, 0, 0, 1, 2);
    overall->addWidget(lblTask, 1, 0);
    overall->addWidget(lblOverallElapsed, 1, 1, Qt::AlignRight);

    auto* current = new QGridLayout(fmCurrent);
    current->addWidget(picCurrent, 0, 0, 1, 2);
    current->addWidget(lblRemaining, 1, 0);
    current->addWidget(lblCurrentElapsed, 1, 1, Qt::AlignRight);

    auto* endActions = new QHBoxLayout;
    endActions->addWidget(chkShutdownPS2);
    endActions->addWidget(chkShutdown);
    endActions->addWidget(chkStandby);
    // The stretch takes the spare width, so the boxes stay together at the left.
    endActions->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblSpeed);
    buttons->addStretch();
    buttons->addWidget(cmdMinimize);
    buttons->addWidget(cmdPause);
    buttons->addWidget(cmdStopAfter);
    buttons->addWidget(cmdStop);

    // The order of these calls sets the order on screen, whatever the order of creation above. The
    // last two labels take no room while they are hidden.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblJob);
    layout->addWidget(fmCurrent);
    layout->addWidget(fmOverall);
    layout->addWidget(lblFinish);
    layout->addLayout(endActions);
    layout->addLayout(buttons);
    layout->addWidget(lblServer);
    layout->addWidget(lblDiskCheck);

    // Keyboard order follows the reading order of the window.
    setTabOrder(chkShutdownPS2, chkShutdown);
    // Each call puts its second widget right after its first, so the pairs must form one chain; a
    // new control has to be linked in at its place.
    setTabOrder(chkShutdown, chkStandby);
    setTabOrder(chkStandby, cmdMinimize);
    setTabOrder(cmdMinimize, cmdPause);
    setTabOrder(cmdPause, cmdStopAfter);
    setTabOrder(cmdStopAfter, cmdStop);

    // Comes last because Unload uses nearly all the widgets created above.
    Unload();
}

void frmStatus::Unload() {
    setWindowTitle(QStringLiteral(" Status"));
    picOverall->reset();
    picCurrent->reset();
    lblOverallElapsed->setText(QLatin1String(RunProgress::InitialElapsed));
    // Stands until RunProgress has a job count above 0; the view then writes the real numbers.
    lblTask->setText(tr("Currently on Job X of X"));
    lblCurrentElapsed->setText(QLatin1String(RunProgress::InitialElapsed));
    lblRemaining->setText(QLatin1String(RunProgress::InitialRemaining));
    lblJob->clear();
    lblSpeed->setText(QLatin1String(RunProgress::InitialSpeed));
    lblServer->clear();
    // Hidden as well as cleared, since an empty label that is visible would still take up a row
    // and its spacing.
    lblServer->hide();
    lblDiskCheck->clear();
    // Shown again by the queue runner only when a check at the end of a run finds problems.
    lblDiskCheck->hide();
    for (QCheckBox* box : {chkStandby, chkShutdown, chkShutdownPS2}) {
        box->setChecked(false);
        // Undoes PrepareEndActions, which disables the PS2 box when the console is not networked.
        box->setEnabled(true);
    }
}
