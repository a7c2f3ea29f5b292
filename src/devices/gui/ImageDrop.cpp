/*
 * Lets one window take files and folders dragged onto it and hands their local paths to a
 * callback. The constructor turns drops on and filters the window's events. Drag events are
 * answered by whether LocalPaths finds anything in the dragged data, and a drop collects the same
 * list and passes it on through a zero timer.
 */
#include "devices/gui/ImageDrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

ImageDrop::ImageDrop(QWidget& window, Opener open, QObject* parent)
    : QObject(parent), m_window(window), m_open(std::move(open)) {
    m_window.setAcceptDrops(true);
    m_window.installEventFilter(this);
}

QStringList ImageDrop::LocalPaths(const QMimeData& data) {
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        // A web link, or a URL with an empty local path, is skipped; the others in the same drag
        // still count.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    }
    return paths;
}

bool ImageDrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_window)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData() && !LocalPaths(*drag->mimeData()).isEmpty()) {
            // Copy is set whatever the source proposes: after a move the source could remove its
            // originals.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = drop->mimeData() ? LocalPaths(*drop->mimeData()) : QStringList();
        if (paths.isEmpty())
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The file manager waits for the drop to end: the images are opened after it.
        QTimer::singleShot(0, this, [this, paths] { m_open(paths); });
        return true;
    }
    return QObject::eventFilter(watched, event);
}
