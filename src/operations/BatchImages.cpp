/*
 * Turns the files and folders given for a batch into a list of images without repeats, and works
 * out the name of each game. ImagesIn first expands folders into the image files below them, then
 * swaps a .bin for its cue sheet and drops paths already taken. The naming functions convert the
 * stored choice to and from text and apply it, falling back to the file name when there is no
 * label.
 */
#include "operations/BatchImages.h"

#include "jobs/QueueRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace {

const QStringList& ImageSuffixes() {
    static const QStringList suffixes = {QStringLiteral("iso"), QStringLiteral("nrg"),
                                         QStringLiteral("gi"), QStringLiteral("iml"),
                                         QStringLiteral("cue")};
    return suffixes;
}

QString SuffixOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

// The cue sheet beside a ".bin" of the same name (the ending of the cue sheet in either case).
QString CueSheetBeside(const QString& binPath) {
    // Cuts the four characters of ".bin", so the caller must have checked that ending first, as
    // ImagesIn does.
    const QString stem = binPath.left(binPath.size() - 4);
    for (const QString& ending : {QStringLiteral(".cue"), QStringLiteral(".CUE")}) {
        if (QFileInfo(stem + ending).isFile())
            return stem + ending;
    }
    return QString();
}

void AddFolder(const QString& folder, QStringList& files) {
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (IsImageFileName(FileNameOf(path)))
            found << path;
    }
    // Sorted for each folder before appending, so the order of the given paths themselves is kept.
    found.sort(Qt::CaseInsensitive);
    files << found;
}

} // namespace

bool IsImageFileName(const QString& fileName) {
    return ImageSuffixes().contains(SuffixOf(fileName));
}

// A path that is not a folder is kept whatever its ending; only files found inside folders are
// tested with IsImageFileName.
QStringList ImagesIn(const QStringList& paths) {
    QStringList files;
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir())
            AddFolder(path, files);
        else
            files << path;
    }
    QStringList images;
    QSet<QString> seen;
    for (QString file : files) {
        if (SuffixOf(file) == QLatin1String("bin")) {
            if (const QString cue = CueSheetBeside(file); !cue.isEmpty())
                file = cue;
        }
        // The key is made after the swap, so game.bin and game.cue given together yield one entry,
        // at the place of the first.
        const QString key = QFileInfo(file).absoluteFilePath();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        images << file;
    }
    return images;
}

QString BatchNamesSettingKey() {
    return QStringLiteral("BatchNamesFromLabel");
}

BatchNameSource BatchNameSourceFromSetting(const QString& value) {
    return value.trimmed() == QLatin1String("1") ? BatchNameSource::DiscLabel
                                                 : BatchNameSource::FileName;
}

QString BatchNameSourceSetting(BatchNameSource source) {
    return source == BatchNameSource::DiscLabel ? QStringLiteral("1") : QStringLiteral("0");
}

QString FileNameWithoutExtension(const QString& path) {
    const QString name = FileNameOf(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // For "a.b.iso" the last dot is at 3, which gives "a.b"; a dot at 0, or none, keeps the whole
    // name.
    return dot > 0 ? name.left(dot) : name;
}

QString BatchGameName(const QString& path, const QString& discLabel, BatchNameSource source) {
    if (source == BatchNameSource::DiscLabel && !discLabel.isEmpty())
        return discLabel;
    return FileNameWithoutExtension(path);
}
