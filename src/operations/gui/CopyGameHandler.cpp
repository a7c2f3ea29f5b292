/*
 * Turns a click on either copy button into one queued copy job for the game chosen in the list.
 * Both paths take the game and its device from chosenSource, settle a destination (a typed address
 * that must answer a ping, or a disk picked from the pop-up menu) and end in queueCopy, which
 * builds the command line. Nothing is copied here; the work is left to the queued job.
 */
#include "operations/gui/CopyGameHandler.h"

#include "app/gui/frmMain.h"
#include "devices/DeviceNames.h"
#include "devices/gui/BusyPointer.h"
#include "interpret/TextRules.h"
#include "operations/GameJobs.h"
#include "platform/Pinger.h"
#include "platform/gui/Dialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {
constexpr int TypeColumn = 3; // the game list's "Type" column
}

// Keeps a reference to the services, not a copy, so they must outlive this handler.
CopyGameHandler::CopyGameHandler(const OperationServices& services, QObject* parent)
    : QObject(parent), m_services(services) {
    frmMain& w = m_services.window;
    connect(w.cmdBackupPS2, &QPushButton::clicked, this, &CopyGameHandler::cmdBackupPS2_Click);
    connect(w.cmdBackupHDD, &QPushButton::clicked, this, &CopyGameHandler::cmdBackupHDD_Click);
    // The index is captured by value, so the third entry still calls mnuHDD_Click(2) after the
    // loop has ended.
    for (std::size_t index = 0; index < w.mnuHDD.size(); ++index)
        connect(w.mnuHDD[index], &QAction::triggered, this,
                [this, index] { mnuHDD_Click(static_cast<int>(index)); });
}

void CopyGameHandler::cmdBackupPS2_Click() {
    const OperationServices& s = m_services;
    const std::optional<Source> source = chosenSource();
    if (!source)
        return;
    const std::optional<QString> answer =
        s.dialogs.input(DestinationAddressPrompt(), DestinationAddressTitle(), QString());
    // The address is used without the blanks around it: a blank on a command line would
    // start a new argument.
    const QString address = Trim(answer.value_or(QString()));
    // A cancelled box and one holding only blanks both arrive here as an empty text and end the
    // action silently.
    if (address.isEmpty())
        return;
    if (s.window.optLAN->isChecked() && address == s.window.txtIP->text()) {
        s.dialogs.warn(SameAddressMessage());
        return;
    }
    if (s.refused(ArgumentKind::ConsoleAddress, address))
        return;
    // Starts at -1, the value that also means no console answered. The inner block ends the busy
    // pointer before the warning can open.
    int answered = -1;
    {
        BusyPointer busy;
        answered = s.pinger.PingConsole(address);
    }
    if (answered == -1) {
        s.dialogs.warn(ConsoleNotFoundMessage(address));
        return;
    }
    queueCopy(CopyToPs2Task(), *source, address);
}

void CopyGameHandler::cmdBackupHDD_Click() {
    const OperationServices& s = m_services;
    // Only two or more selected games stop here. With none selected the menu still opens, and
    // chosenSource deals with that once an entry is picked.
    if (s.window.lstHD->selectedItems().size() >= 2) {
        s.dialogs.warn(MultipleGamesMessage());
        return;
    }
    QPushButton* button = s.window.cmdBackupHDD;
    s.window.mnuBackup->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void CopyGameHandler::mnuHDD_Click(int index) {
    const OperationServices& s = m_services;
    if (index < 0 || index >= static_cast<int>(s.window.mnuHDD.size()))
        return;
    const std::optional<Source> source = chosenSource();
    if (!source)
        return;
    // The entry is captioned like the disk's entry in the disk list.
    const QString disk = DiskDeviceName(s.window.mnuHDD[static_cast<std::size_t>(index)]->text());
    if (disk.isEmpty())
        return;
    queueCopy(CopyToHddTask(), *source, disk);
}

std::optional<CopyGameHandler::Source> CopyGameHandler::chosenSource() const {
    const OperationServices& s = m_services;
    const QTreeWidgetItem* game = ChosenGame(*s.window.lstHD, s.dialogs);
    if (!game)
        return std::nullopt;
    const QString name = game->text(0);
    // The copy names the game as name@device.
    if (s.refused(ArgumentKind::GameOnDevice, name))
        return std::nullopt;
    const std::optional<QString> device = s.deviceReference();
    // The queue is asked about room only when a device reference was obtained. The callers simply
    // return on an empty result, without a message of their own.
    if (!device || s.queueFull())
        return std::nullopt;
    return Source{name, game->text(TypeColumn), *device};
}

// The verb follows the text of the game's type column, and the job row gets the same destination,
// name and device as its command.
void CopyGameHandler::queueCopy(const QString& task, const Source& source,
                                const QString& destination) {
    const QString command =
        CopyArguments(CopyInstallVerb(source.type), destination, source.name, source.device);
    m_services.addJob(task, source.device, destination, source.name, command);
    m_services.balloon(JobAddedBalloon());
}
