/*
 * Builds the batch window's controls and layout and reports when it is about to close. The one
 * piece of editing logic is the delegate of the type column, which passes a value from the model
 * to a combo box and back as text. No button but Close is connected here, and the table gets no
 * model, so both are left to the code that drives the window. Close and Escape both go through
 * close(), so closeEvent is the common place where closing() is sent.
 */
#include "operations/gui/frmBatch.h"

#include "operations/BatchModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// CD-ROM or DVD-ROM, chosen from a list as on the Install page.
class MediaTypeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The view calls these three in turn: this one makes the box, setEditorData shows the cell's
    // value in it, and setModelData stores the choice. The casts in the other two rely on this
    // returning a QComboBox.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->addItems({QStringLiteral("CD-ROM"), QStringLiteral("DVD-ROM")});
        box->setAccessibleName(QStringLiteral("CD or DVD"));
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The box is not editable, so setCurrentText only picks a matching entry. A cell holding
        // "DVD-ROM" selects the second one; a text that is in neither entry leaves the first,
        // "CD-ROM", selected.
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // The model receives the entry's text and not its index, so the wording of the entries is
        // part of what the model has to understand.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }
};

} // namespace

// A dialog of the main window without being modal: it stays above it, and the main window can
// still be used (to choose the target) while it is open.
frmBatch::frmBatch(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("frmBatch"));
    setWindowTitle(QStringLiteral("Add Several Games"));

    lblNames = new QLabel(QStringLiteral("Name the games by:"), this);
    // The two radio buttons share this window as parent, which makes them exclude each other
    // without a button group. Neither is checked here.
    optNameFile = new QRadioButton(QStringLiteral("&File name"), this);
    optNameFile->setObjectName(QStringLiteral("optNameFile"));
    optNameFile->setToolTip(QStringLiteral("Name each game by its image's file name."));
    optNameFile->setAccessibleName(QStringLiteral("Name games by file name"));
    optNameLabel = new QRadioButton(QStringLiteral("Disc &label"), this);
    optNameLabel->setObjectName(QStringLiteral("optNameLabel"));
    optNameLabel->setToolTip(QStringLiteral("Name each game by the label of its disc."));
    optNameLabel->setAccessibleName(QStringLiteral("Name games by disc label"));

    lstBatch = new QTableView(this);
    lstBatch->setObjectName(QStringLiteral("lstBatch"));
    lstBatch->setAccessibleName(QStringLiteral("Images"));
    lstBatch->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstBatch->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts on a double click, the platform's edit key or a click on a row that is
    // already selected; a first click only selects.
    lstBatch->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::SelectedClicked);
    // A view does not take ownership of its delegate, so the table is given as the parent and
    // deletes it.
    lstBatch->setItemDelegateForColumn(BatchModel::TypeColumn, new MediaTypeDelegate(lstBatch));
    lstBatch->verticalHeader()->setVisible(false);
    lstBatch->horizontalHeader()->setStretchLastSection(true);
    // Columns fitted to their contents look at the first rows only: a batch can be long.
    lstBatch->horizontalHeader()->setResizeContentsPrecision(FittedRows);
    lstBatch->setWordWrap(false);
    // Tab moves on to the next control instead of from cell to cell, so the keyboard can leave the
    // table.
    lstBatch->setTabKeyNavigation(false);

    picProgress = new QProgressBar(this);
    picProgress->setObjectName(QStringLiteral("picProgress"));
    picProgress->setAccessibleName(QStringLiteral("Reading progress"));
    picProgress->setTextVisible(false);
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));

    cmdCompat = new QPushButton(QStringLiteral("Compatibility Flags"), this);
    cmdCompat->setObjectName(QStringLiteral("cmdCompat"));
    cmdCompat->setToolTip(QStringLiteral("Select HDLoader compatibility flags."));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Stop reading the images; what was read is kept."));
    cmdAddGames = new QPushButton(QStringLiteral("&Add to Job Queue"), this);
    cmdAddGames->setObjectName(QStringLiteral("cmdAddGames"));
    cmdAddGames->setToolTip(QStringLiteral("Add an install job for every checked game."));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // With no default button, Enter pressed elsewhere in the window cannot set off one of these
    // actions by accident.
    for (QPushButton* button : {cmdCompat, cmdCancel, cmdAddGames, cmdClose}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* names = new QHBoxLayout;
    names->addWidget(lblNames);
    names->addWidget(optNameFile);
    names->addWidget(optNameLabel);
    names->addStretch();
    auto* progress = new QHBoxLayout;
    progress->addWidget(picProgress, 1);
    progress->addWidget(lblProgress);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdCompat);
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdAddGames);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    // The stretch factor of 1 gives the table the extra height when the window grows; the rows
    // around it keep theirs.
    layout->addWidget(lstBatch, 1);
    layout->addLayout(progress);
    layout->addLayout(buttons);

    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // This is a QWidget with a dialog's window flag and not a QDialog, so Escape closes nothing
    // unless a shortcut does it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    resize(820, 420);
}

void frmBatch::closeEvent(QCloseEvent* event) {
    // The signal goes out before the base class accepts the event, so directly connected slots run
    // while the window is still open.
    emit closing();
    QWidget::closeEvent(event);
}
