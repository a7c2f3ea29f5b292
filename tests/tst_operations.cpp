// The texts and command lines of the game operations: backup to the computer, copy to a
// console or disk, delete and rename, disc image, game list export; and the file writer that
// replaces a file only once the new one is complete.
#include "operations/DeleteRename.h"
#include "operations/DiscImage.h"
#include "operations/GameJobs.h"
#include "operations/GameListExport.h"
#include "platform/FileWrite.h"
#include "support/TestFiles.h"

#include <QtTest>

// Compares the strings that the operation functions return with complete expected texts, so a
// changed blank, quote or line end fails a test. Most tests are pairs: the method ending in _data
// fills a table, and Qt Test runs its partner once for each row, where QFETCH reads the columns by
// name and type. The tests share no state and can run in any order. Two of them write to disk,
// each inside its own temporary folder. GameRow is declared as a meta type because whole game
// lists travel through such a table.
Q_DECLARE_METATYPE(GameRow)

class TestOperations : public QObject {
    Q_OBJECT
private slots:
    // The proposed name is what follows the last slash or backslash of the game name, plus ".iso".
    // Whichever separator comes last decides, so x\y/z becomes z.iso.
    void proposedImageFileName_data() {
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "Pixel Racer"
                               << "Pixel Racer.iso";
        // The doubled backslash is C++ escaping: the game name is A\B, three characters long.
        QTest::newRow("after backslash") << "A\\B"
                                         << "B.iso";
        QTest::newRow("after slash") << "a/b"
                                     << "b.iso";
        QTest::newRow("last of both") << "x\\y/z"
                                      << "z.iso";
        // Nothing follows the final separator, so only the extension remains. This input must give
        // a result, not an error.
        QTest::newRow("slash at the end") << "Game\\"
                                          << ".iso";
        // The name is not trimmed: both blanks stay in front of the extension.
        QTest::newRow("trailing blanks kept") << "Game  "
                                              << "Game  .iso";
    }
    void proposedImageFileName() {
        QFETCH(QString, game);
        QFETCH(QString, file);
        QCOMPARE(ProposedImageFileName(game), file);
    }

    // Quotes are decided for each argument separately: one with a blank in it is wrapped in double
    // quotes, the others are passed bare. The rows cover both quoted, neither quoted and only the
    // path quoted.
    void extractArguments_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("command");
        QTest::newRow("blanks in name and path")
            << "hdd1:"
            << "My Game"
            << "/home/me/PS2/My Game.iso"
            << "extract hdd1: \"My Game\" \"/home/me/PS2/My Game.iso\"";
        // Dots, underscores and slashes do not cause quoting, so the command has no quotes at all.
        QTest::newRow("console, nothing quoted") << "127.0.0.2"
                                                 << "SLUS_123"
                                                 << "/tmp/out.iso"
                                                 << "extract 127.0.0.2 SLUS_123 /tmp/out.iso";
        QTest::newRow("blank in path only") << "hdd2:"
                                            << "Game"
                                            << "/my isos/Game.iso"
                                            << "extract hdd2: Game \"/my isos/Game.iso\"";
    }
    void extractArguments() {
        QFETCH(QString, device);
        QFETCH(QString, game);
        QFETCH(QString, path);
        QFETCH(QString, command);
        QCOMPARE(ExtractArguments(device, game, path), command);
    }

    // The comparison with "DVD" is exact, and everything else falls back to inject_cd. A change
    // that ignored case or trimmed the type would alter which verb is sent for the rows below.
    void copyInstallVerb_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("verb");
        QTest::newRow("DVD") << "DVD"
                             << "inject_dvd";
        QTest::newRow("CD") << "CD"
                            << "inject_cd";
        QTest::newRow("lower case dvd") << "dvd"
                                        << "inject_cd";
        QTest::newRow("DVD with a blank") << "DVD "
                                          << "inject_cd";
        // A game without a type is no error here; it takes the CD verb like other unmatched text.
        QTest::newRow("empty") << ""
                               << "inject_cd";
    }
    void copyInstallVerb() {
        QFETCH(QString, type);
        QFETCH(QString, verb);
        QCOMPARE(CopyInstallVerb(type), verb);
    }

    void copyArguments_data() {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("command");
        QTest::newRow("console to local disk")
            << "inject_dvd"
            << "hdd2:"
            << "My Game"
            << "127.0.0.2"
            << "inject_dvd hdd2: \"My Game\" \"My Game@127.0.0.2\"";
        QTest::newRow("local disk to console, nothing quoted")
            << "inject_cd"
            << "127.0.0.3"
            << "SLUS_123"
            << "hdd1:"
            << "inject_cd 127.0.0.3 SLUS_123 SLUS_123@hdd1:";
    }
    void copyArguments() {
        QFETCH(QString, verb);
        QFETCH(QString, destination);
        QFETCH(QString, game);
        QFETCH(QString, source);
        QFETCH(QString, command);
        QCOMPARE(CopyArguments(verb, destination, game, source), command);
        // The joined source on its own carries no quotes, even when the name has a blank. Quoting
        // belongs to CopyArguments, and doing it in both places would quote the argument twice.
        QCOMPARE(CopySourceArgument(game, source), game + '@' + source);
    }

    void deleteAndModifyArguments() {
        QCOMPARE(DeleteArguments(QStringLiteral("hdd1:"), QStringLiteral("My Game")),
                 QStringLiteral("delete hdd1: \"My Game\""));
        QCOMPARE(DeleteArguments(QStringLiteral("127.0.0.2"), QStringLiteral("Game")),
                 QStringLiteral("delete 127.0.0.2 Game"));
        // The old name comes before the new one, and each is quoted by its own content. The two
        // calls put the blank in a different name each time, which would expose swapped or shared
        // quoting.
        QCOMPARE(ModifyArguments(QStringLiteral("hdd1:"), QStringLiteral("Game"),
                                 QStringLiteral("Game 2")),
                 QStringLiteral("modify hdd1: Game \"Game 2\""));
        QCOMPARE(ModifyArguments(QStringLiteral("127.0.0.2"), QStringLiteral("Old Name"),
                                 QStringLiteral("New")),
                 QStringLiteral("modify 127.0.0.2 \"Old Name\" New"));
    }

    void dumpArguments_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("command");
        QTest::newRow("unit name") << "cd0:"
                                   << "/iso/game.iso"
                                   << "dump cd0: /iso/game.iso";
        // The device text goes into the command as given: a drive letter is not turned into a unit
        // name.
        QTest::newRow("drive letter") << "E:"
                                      << "/iso/game.iso"
                                      << "dump E: /iso/game.iso";
        QTest::newRow("blank in path") << "cd0:"
                                       << "/my iso/game.iso"
                                       << "dump cd0: \"/my iso/game.iso\"";
    }
    void dumpArguments() {
        QFETCH(QString, device);
        QFETCH(QString, path);
        QFETCH(QString, command);
        QCOMPARE(DumpArguments(device, path), command);
    }

    void deleteTexts() {
        const QStringList two = {QStringLiteral("Alpha"), QStringLiteral("Be Two")};
        // Every name in the question ends with CR LF, the last one too, and an empty line
        // separates the question from the list.
        QCOMPARE(DeleteNowQuestion(two),
                 QStringLiteral("Are you sure you would like to permanently delete the following "
                                "game(s)?\r\n\r\nAlpha\r\nBe Two\r\n"));
        QCOMPARE(DeleteQueueQuestion(two),
                 QStringLiteral("Are you sure you would like to add the following game(s) to "
                                "the job queue for deletion?\r\n\r\nAlpha\r\nBe Two\r\n"));
        // No names give an empty text, without a stray line end. QCOMPARE treats a null and an
        // empty QString as equal, so either result passes.
        QCOMPARE(DeleteConfirmationList({}), QString());
        QCOMPARE(DeletedBalloon(QStringLiteral("Be Two")),
                 QStringLiteral("Be Two deleted from HDD"));
        // Several games share one balloon, their names joined with a comma and a blank instead of
        // line ends.
        QCOMPARE(DeleteQueuedBalloon(two),
                 QStringLiteral("Delete Alpha, Be Two job(s) has been added to the job queue"));
        // Each failure is a pair of name and reason, shown as "name: reason". Unlike the
        // questions, this message does not end with a line break.
        QCOMPARE(DeleteFailedMessage({{QStringLiteral("Alpha"), QStringLiteral("No such game.")}}),
                 QStringLiteral("The following game(s) could not be deleted:\r\n\r\nAlpha: No "
                                "such game."));
    }

    void caseOnlyRename_data() {
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("caseOnly");
        QTest::newRow("upper case") << "Game"
                                    << "GAME" << true;
        // Identical names count as a case-only rename too, so a true result does not prove that
        // anything changed.
        QTest::newRow("unchanged") << "Game"
                                   << "Game" << true;
        QTest::newRow("new word") << "Game"
                                  << "Game 2" << false;
        // Blanks take part in the comparison: the added one makes this a different name.
        QTest::newRow("trailing blank") << "Game"
                                        << "Game " << false;
        // Case is ignored beyond ASCII as well. A comparison that folded only A to Z would return
        // false for this pair.
        QTest::newRow("accented letters") << "Élan"
                                          << "éLAN" << true;
    }
    void caseOnlyRename() {
        QFETCH(QString, oldName);
        QFETCH(QString, newName);
        QFETCH(bool, caseOnly);
        QCOMPARE(IsCaseOnlyRename(oldName, newName), caseOnly);
    }

    void exportPrompt() {
        QCOMPARE(ExportFormatPrompt(),
                 QStringLiteral("Select the format in which you would like to save your game "
                                "list.\r\n\r\nThe below items are optional and will be added on "
                                "after the game title.\r\n\r\n%startup = Startup file\r\n%size = "
                                "Size of the game\r\n%type = Type (CD\\DVD)\r\n%flags = "
                                "Compatibility flags for the game\r\n%tab = Tab"));
    }

    // A line is the number, the name padded with blanks to the longest name plus one, then the
    // format with its tokens replaced, then CR LF. The two sample games differ in name length and
    // in having flags, so both padding and empty values show.
    void gameListText_data() {
        QTest::addColumn<QList<GameRow>>("games");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        const GameRow alpha{QStringLiteral("Alpha"), QStringLiteral("SLUS_200.01"),
                            QStringLiteral("4.27GB"), QStringLiteral("DVD"),
                            QStringLiteral("+1+3")};
        const GameRow be{QStringLiteral("Be"), QStringLiteral("SLES_500.02"),
                         QStringLiteral("650.00MB"), QStringLiteral("CD"), QString()};
        const QList<GameRow> two = {alpha, be};
        // Alpha has five letters, so names are padded to six characters: one blank follows Alpha
        // and four follow Be.
        QTest::newRow("size, names padded to the longest plus one")
            << two << "%size"
            << "1. Alpha 4.27GB\r\n2. Be    650.00MB\r\n";
        // %tab becomes a real tab character. Only the name is padded; DVD and CD keep their own
        // lengths.
        QTest::newRow("type, tab, startup")
            << two << "%type%tab%startup"
            << "1. Alpha DVD\tSLUS_200.01\r\n2. Be    CD\tSLES_500.02\r\n";
        // The second game has no flags, so its token vanishes and nothing stands between the last
        // bar and the bracket.
        QTest::newRow("every token, text between kept")
            << two << "[%startup|%size|%type|%flags]"
            << "1. Alpha [SLUS_200.01|4.27GB|DVD|+1+3]\r\n2. Be    [SLES_500.02|650.00MB|CD|]\r\n";
        QTest::newRow("tokens are case-sensitive") << QList<GameRow>{alpha} << "%SIZE %Type"
                                                   << "1. Alpha %SIZE %Type\r\n";
        // The padding is kept even when nothing follows it, so these lines end in blanks.
        QTest::newRow("no format: padded names") << two << ""
                                                 << "1. Alpha \r\n2. Be    \r\n";
        // This is a copy of the second game, so its type is CD, which is what the token in the
        // name turns into.
        GameRow tokenName = be;
        tokenName.name = QStringLiteral("Be %type");
        // Tokens are replaced in the whole line, not just in the format: "Be %type" followed by
        // "-" comes out as "Be CD -".
        QTest::newRow("a token in a name is replaced too") << QList<GameRow>{tokenName} << "-"
                                                           << "1. Be CD -\r\n";
        // The startup value is itself the text %size. Replacing %startup first yields %size, which
        // the later step turns into 1GB; in the opposite order the line would end in %size.
        QTest::newRow("startup replaced before size")
            << QList<GameRow>{GameRow{QStringLiteral("A"), QStringLiteral("%size"),
                                      QStringLiteral("1GB"), QStringLiteral("CD"), QString()}}
            << "%startup"
            << "1. A 1GB\r\n";
        QTest::newRow("empty list") << QList<GameRow>{} << "%size"
                                    << "";
    }
    void gameListText() {
        QFETCH(QList<GameRow>, games);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(GameListText(games, format), text);
    }

    // Line numbers are filled with zeros to the number of digits in the game count. Nine games
    // need one digit, ten need two and 150 need three, so the first line starts with 1, 01 or 001.
    void gameListNumbering_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("9 games") << 9 << "1. "
                                 << "9. ";
        QTest::newRow("10 games") << 10 << "01. "
                                  << "10. ";
        QTest::newRow("12 games") << 12 << "01. "
                                  << "12. ";
        QTest::newRow("150 games") << 150 << "001. "
                                   << "150. ";
    }
    void gameListNumbering() {
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QList<GameRow> games;
        // Only the name matters here. One letter padded to the longest plus one gives "G " on each
        // line.
        for (int n = 0; n < count; ++n)
            games << GameRow{QStringLiteral("G"), {}, {}, {}, {}};
        // Splitting a text that ends with the separator yields one empty string at the end, hence
        // one element more than there are games.
        const QStringList lines = GameListText(games, QString()).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), count + 1); // the last line ends in CR LF too
        QCOMPARE(lines.first(), first + "G ");
        QCOMPARE(lines.at(count - 1), last + "G ");
        QVERIFY(lines.last().isEmpty());
    }

    // The old content is far longer than the new, so a writer that overwrote without shortening
    // would leave a tail of x characters. The folder listing includes hidden files, so a leftover
    // temporary file with a leading dot would be noticed too.
    void fileReplacedWhole() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("games.txt"));
        WriteFileBytes(path, QByteArray(4096, 'x'));
        // The result is an error text, and an empty one means success.
        QCOMPARE(WriteFileReplacing(path, "short\r\n"), QString());
        QCOMPARE(ReadFileBytes(path), QByteArray("short\r\n"));
        // Nothing is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("games.txt")});
    }

    void fileThatCannotBeWritten() {
        QTemporaryDir dir;
        // A folder where the file should be: nothing can be written, and it stays a folder.
        const QString folder = dir.filePath(QStringLiteral("games.txt"));
        QVERIFY(QDir().mkpath(folder));
        // A failure must be reported through a non-empty text; its wording is left open because it
        // may come from the system.
        QVERIFY(!WriteFileReplacing(folder, "text").isEmpty());
        QVERIFY(QFileInfo(folder).isDir());
        // A file where a folder should be.
        WriteFileBytes(dir.filePath(QStringLiteral("plain")), "old");
        // A regular file named plain stands where the path needs a folder, so the target cannot be
        // created.
        QVERIFY(
            !WriteFileReplacing(dir.filePath(QStringLiteral("plain/games.txt")), "x").isEmpty());
        // The file that stood in the way must survive the failed attempt with its content intact.
        QCOMPARE(ReadFileBytes(dir.filePath(QStringLiteral("plain"))), QByteArray("old"));
        // Only the path and the reason are required in the message, so the words around them may
        // change without breaking the test.
        const QString message = ExportFailedMessage(QStringLiteral("/nowhere/games.txt"),
                                                    QStringLiteral("No such file"));
        QVERIFY(message.contains(QLatin1String("/nowhere/games.txt")));
        QVERIFY(message.contains(QLatin1String("No such file")));
    }
};

// This main creates a QCoreApplication, so the tests need no display. The moc file is included
// below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestOperations)
#include "tst_operations.moc"
