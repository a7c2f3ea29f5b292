/*
 * Turns the game list into the text of an export file and supplies the dialog texts around it.
 * GameListText measures the list first, then lays out one line per game and fills in the user's
 * tokens; GameListBytes encodes the result for writing. The prompt names the same tokens that
 * GameListText replaces, so the two must change together.
 */
#include "operations/GameListExport.h"

#include <QDir>

namespace {
const QString CrLf = QStringLiteral("\r\n");
}

QString ExportFileFilter() {
    return QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
}

QString ExportDefaultExtension() {
    return QStringLiteral("*.txt");
}

QString ExportDefaultFileName() {
    return QStringLiteral("games.txt");
}

QString ExportFormatTitle() {
    return QStringLiteral("Export Game List");
}

QString ExportFormatPrompt() {
    // The empty strings become blank lines in the prompt once the list is joined.
    const QStringList lines = {
        QStringLiteral("Select the format in which you would like to save your game list."),
        QString(),
        QStringLiteral("The below items are optional and will be added on after the game title."),
        QString(),
        QStringLiteral("%startup = Startup file"),
        QStringLiteral("%size = Size of the game"),
        QStringLiteral("%type = Type (CD\\DVD)"),
        QStringLiteral("%flags = Compatibility flags for the game"),
        QStringLiteral("%tab = Tab"),
    };
    return lines.join(CrLf);
}

QString GameListText(const QList<GameRow>& games, const QString& lineFormat) {
    // Two passes are needed: the column width depends on the longest name, so it must be known
    // before the first line is built.
    qsizetype nameWidth = 0;
    for (const GameRow& game : games)
        nameWidth = qMax(nameWidth, game.name.size());
    // The extra blank keeps the line format from touching the longest name: with names of 4 and 9
    // characters both are padded to 10.
    ++nameWidth;
    // With 120 games the width is 3, so the lines start at "001. "; with 9 games it is 1 and no
    // zeros appear.
    const qsizetype numberWidth = QString::number(games.size()).size();

    QString text;
    for (qsizetype index = 0; index < games.size(); ++index) {
        const GameRow& game = games.at(index);
        QString line = QStringLiteral("%1. ").arg(index + 1, static_cast<int>(numberWidth), 10,
                                                  QLatin1Char('0')) +
                       game.name.leftJustified(nameWidth, QLatin1Char(' ')) + lineFormat;
        // Each replacement scans the whole line again, including text put in by the ones before
        // it.
        line.replace(QLatin1String("%startup"), game.startup);
        line.replace(QLatin1String("%size"), game.sizeText);
        line.replace(QLatin1String("%type"), game.type);
        line.replace(QLatin1String("%flags"), game.flags);
        line.replace(QLatin1String("%tab"), QStringLiteral("\t"));
        text += line + CrLf;
    }
    return text;
}

QByteArray GameListBytes(const QString& text) {
    return text.toLocal8Bit();
}

QString ExportFailedMessage(const QString& path, const QString& error) {
    return QStringLiteral("The game list could not be saved to ") + QDir::toNativeSeparators(path) +
           QStringLiteral(":") + CrLf + error;
}
