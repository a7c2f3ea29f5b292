#include "jobs/QueueFile.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr const char* Heading = "Kestova job queue 1";
constexpr const char* JobLine = "[job]";

QString Escaped(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            } else if (c.isHighSurrogate() && i + 1 < value.size() &&
                       value.at(i + 1).isLowSurrogate()) {
                out += c; // a pair is one character, and UTF-8 holds it
                out += value.at(++i);
            } else if (c.isSurrogate()) {
                // Half a pair has no UTF-8 form of its own: it would come back as U+FFFD.
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            } else {
                out += c;
            }
        }
    }
    return out;
}

// Undoes Escaped; false for an escape that Escaped never writes.
bool Unescaped(const QString& value, QString& out) {
    out.clear();
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (++i >= value.size())
            return false;
        switch (value.at(i).unicode()) {
        case '\\':
            out += QLatin1Char('\\');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'x':
        case 'u': {
            // \xHH for a control character, \uHHHH for half a surrogate pair.
            const bool half = value.at(i) == u'u';
            const qsizetype digits = half ? 4 : 2;
            const QString hex = value.mid(i + 1, digits);
            const auto isHex = [](QChar h) {
                return h.isDigit() || QStringLiteral("abcdef").contains(h);
            };
            if (hex.size() != digits || !std::all_of(hex.begin(), hex.end(), isHex))
                return false;
            const QChar unit(static_cast<char16_t>(hex.toUInt(nullptr, 16)));
            if (half && !unit.isSurrogate())
                return false;
            out += unit;
            i += digits;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

struct Field {
    const char* key;
    QString JobRecord::*member;
};

constexpr Field TextFields[] = {
    {"Result", &JobRecord::Result},
    {"Task", &JobRecord::Task},
    {"Source", &JobRecord::Source},
    {"Destination", &JobRecord::Destination},
    {"Name", &JobRecord::Name},
    {"Startup", &JobRecord::Startup},
    {"Type", &JobRecord::Type},
    {"Flags", &JobRecord::Flags},
    {"JobCommand", &JobRecord::JobCommand},
    {"PartialFile", &JobRecord::PartialFile},
};
// The file a job may replace is kept as the file the job was queued with and whether the user
// agreed to replace it, as earlier versions wrote both.
constexpr const char* OutputFileKey = "OutputFile";
constexpr const char* ReplaceKey = "ReplaceOutputFile";

QueueFileReading Damaged(const QString& problem) {
    QueueFileReading reading;
    reading.problem = problem;
    return reading;
}

} // namespace

QByteArray QueueFileText(const QList<JobRecord>& jobs) {
    QString text = QLatin1String(Heading) + QLatin1Char('\n');
    for (const JobRecord& job : jobs) {
        text += QLatin1String(JobLine) + QLatin1Char('\n');
        for (const Field& field : TextFields)
            text += QLatin1String(field.key) + QLatin1Char('=') + Escaped(job.*field.member) +
                    QLatin1Char('\n');
        text += QLatin1String(OutputFileKey) + QLatin1Char('=') + Escaped(job.ReplaceableFile) +
                QLatin1Char('\n');
        text += QLatin1String(ReplaceKey) + QLatin1Char('=') +
                QLatin1Char(job.ReplaceableFile.isEmpty() ? '0' : '1') + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QueueFileReading ParseQueueFile(const QByteArray& bytes) {
    // Only bytes that are UTF-8 throughout are a queue file; a U+FFFD the file itself holds is
    // a character like any other.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0)))
        return Damaged(QStringLiteral("it is not a text file"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.isEmpty() || lines.first() != QLatin1String(Heading))
        return Damaged(QStringLiteral("its first line is not \"%1\"").arg(QLatin1String(Heading)));
    // A complete file ends with a line break, so its last piece is empty; anything else there is
    // a line cut short by a failed write.
    if (lines.last().isEmpty())
        lines.removeLast();
    else
        return Damaged(QStringLiteral("its last line is incomplete"));

    QueueFileReading reading;
    JobRecord* job = nullptr;
    struct Replacement {
        QString file;
        bool agreed = false;
    };
    QList<Replacement> replacements; // one for each job, in the order of the jobs
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QString& line = lines.at(n);
        const QString where = QStringLiteral("line %1").arg(n + 1);
        if (line == QLatin1String(JobLine)) {
            reading.jobs.append(JobRecord{});
            job = &reading.jobs.last();
            replacements.append(Replacement{});
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!job || equals < 0)
            return Damaged(where + QStringLiteral(" is not part of a job"));
        const QString key = line.left(equals);
        QString value;
        if (!Unescaped(line.mid(equals + 1), value))
            return Damaged(where + QStringLiteral(" holds a broken escape"));
        bool known = false;
        for (const Field& field : TextFields) {
            if (key == QLatin1String(field.key)) {
                (*job).*field.member = value;
                known = true;
            }
        }
        if (key == QLatin1String(OutputFileKey)) {
            replacements.last().file = value;
            known = true;
        }
        if (key == QLatin1String(ReplaceKey)) {
            if (value != QLatin1String("0") && value != QLatin1String("1"))
                return Damaged(where + QStringLiteral(" holds neither 0 nor 1"));
            replacements.last().agreed = value == QLatin1String("1");
            known = true;
        }
        if (!known)
            return Damaged(where + QStringLiteral(" names an unknown field \"%1\"").arg(key));
    }
    for (qsizetype n = 0; n < reading.jobs.size(); ++n)
        if (replacements.at(n).agreed)
            reading.jobs[n].ReplaceableFile = replacements.at(n).file;
    reading.ok = true;
    return reading;
}

QList<JobRecord> JobsAfterRestart(QList<JobRecord> jobs) {
    for (JobRecord& job : jobs) {
        // A job whose unfinished file is still named never got as far as putting its output in
        // place, whatever its tool had reported.
        if (job.Result == JobActive || (IsJobDone(job.Result) && !job.PartialFile.isEmpty()))
            job.Result = JobAborted;
    }
    return jobs;
}

QString SetAsideName(const QString& path, const QString& kind) {
    const QString base = path + u'.' + kind;
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}
