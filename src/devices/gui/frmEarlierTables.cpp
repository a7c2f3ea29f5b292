/*
 * Builds the window's controls in code and stacks them: device, kept tables, games of the selected
 * table, buttons. Only Close is connected here, so whoever opens the window has to connect
 * cmdRestore and fill both lists. The controls are children of the dialog and are deleted with it.
 */
#include "devices/gui/frmEarlierTables.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmEarlierTables::frmEarlierTables(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEarlierTables"));
    setWindowTitle(QStringLiteral(" Earlier tables of contents"));
    lblDevice = new QLabel(this);
    lblDevice->setObjectName(QStringLiteral("lblDevice"));
    // Characters that look like markup are shown as written.
    lblDevice->setTextFormat(Qt::PlainText);
    lstBackups = new QTreeWidget(this);
    lstBackups->setObjectName(QStringLiteral("lstBackups"));
    lstBackups->setAccessibleName(QStringLiteral("Kept tables of contents"));
    lstBackups->setRootIsDecorated(false);
    lstBackups->setHeaderLabels({QStringLiteral("Saved"), QStringLiteral("Games")});
    lstBackups->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lblGames = new QLabel(QStringLiteral("&Games in the selected table:"), this);
    lstGames = new QListWidget(this);
    lstGames->setObjectName(QStringLiteral("lstGames"));
    lstGames->setAccessibleName(QStringLiteral("Games in the selected table"));
    // The buddy makes the caption's "&G" work: Alt+G moves the focus to the list.
    lblGames->setBuddy(lstGames);
    cmdRestore = new QPushButton(QStringLiteral("&Restore"), this);
    cmdRestore->setObjectName(QStringLiteral("cmdRestore"));
    cmdRestore->setAccessibleName(QStringLiteral("Restore the selected table"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter in a
    // list could press Restore.
    for (QPushButton* b : {cmdRestore, cmdClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* v = new QVBoxLayout(this);
    v->addWidget(lblDevice);
    // Spare height is shared 2 to 1 between the tables and the games.
    v->addWidget(lstBackups, 2);
    v->addWidget(lblGames);
    v->addWidget(lstGames, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdRestore);
    buttons->addWidget(cmdClose);
    v->addLayout(buttons);
    resize(420, 380);
}
