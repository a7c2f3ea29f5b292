#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class Settings;

// The main window's tool activity view: the last command's arguments in txtCommand, the latest
// output chunk in txtOutput, and chkOutput, which makes the window tall enough to show the
// frame fmOutput (or short without it) and keeps its state in the ViewOutput setting.
//
// Commands and their output may follow each other faster than text can be laid out (a batch
// of short commands): the boxes take the newest command and chunk at most every RefreshMs, and
// only while the frame is shown (showing it fills them).
class ActivityView : public QObject {
    Q_OBJECT
public:
    static constexpr int ShortHeightTwips = 3740;
    static constexpr int TallHeightTwips = 6365;
    static constexpr int RefreshMs = 50;

    ActivityView(QWidget* window, QGroupBox* fmOutput, QCheckBox* chkOutput, QLineEdit* txtCommand,
                 QPlainTextEdit* txtOutput, const Settings& settings, QObject* parent = nullptr);

    // A command is starting: its arguments are shown and the previous output is cleared.
    void showCommand(const QString& arguments);
    // One chunk of output replaces the previous one; a closing line break is not shown.
    void showChunk(const QString& chunk);

    // What the output box shows, or will show at its next refresh.
    QString outputText() const;

    // The window's height for the view hidden (3740 twips) or shown (6365 twips).
    void setWindowHeight(bool tall);

    // The text txtOutput shows for a chunk: the chunk without one closing CR LF (or LF).
    static QString ChunkDisplayText(const QString& chunk);

private:
    void chkOutput_Click(bool checked);
    void setOutputText(const QString& text);
    void scheduleRefresh();
    void refresh();

    QWidget* m_window;
    QGroupBox* m_fmOutput;
    QCheckBox* m_chkOutput;
    QLineEdit* m_txtCommand;
    QPlainTextEdit* m_txtOutput;
    const Settings& m_settings;
    // What the boxes are to show at the next refresh.
    QString m_pendingCommand;
    QString m_pendingOutput;
    bool m_commandPending = false;
    bool m_outputPending = false;
    QTimer m_refresh;
};

// Window sizes are given in twips (1/1440 inch); this is their height in pixels on the
// widget's screen.
int TwipsToPixelsY(int twips, const QWidget& widget);
