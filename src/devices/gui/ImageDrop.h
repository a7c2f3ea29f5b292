#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QMimeData;
class QWidget;

// Files and folders dragged from a file manager onto a window are opened as images, as if they
// had been chosen with Browse (a folder stands for the images in it).
class ImageDrop final : public QObject {
    Q_OBJECT
public:
    using Opener = std::function<void(const QStringList& paths)>;
    ImageDrop(QWidget& window, Opener open, QObject* parent = nullptr);

    // The local files and folders that the dragged data names; empty when it names none.
    static QStringList LocalPaths(const QMimeData& data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    Opener m_open;
};
