#include "logdata.h"

#include "logfile.h"
#include "logparser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <istream>
#include <memory>

namespace {

constexpr std::size_t blockSize = 1 << 20;

const char totalKey[] = "total";

// Samples of `series` with start <= time <= end.
std::pair<QVector<UsageSample>::const_iterator, QVector<UsageSample>::const_iterator>
inRange(const QVector<UsageSample> &series, qint64 start, qint64 end)
{
    auto first = std::lower_bound(series.cbegin(), series.cend(), start,
                                  [](const UsageSample &s, qint64 t) { return s.time < t; });
    auto last = first;
    while (last != series.cend() && last->time <= end)
        ++last;
    return {first, last};
}

} // namespace

QString windowsDirectory()
{
    const QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
    const QRegularExpression pattern(QStringLiteral("^WINDIR=.*"),
                                     QRegularExpression::CaseInsensitiveOption);
    for (const QString &entry : environment) {
        if (pattern.match(entry).hasMatch())
            return entry.split(QLatin1Char('=')).value(1);
    }
    return QString();
}

QString defaultLogPath(const QString &programDir, const QString &windowsDir)
{
    const QString separator = QDir::separator();
    const QString relative = QStringLiteral("QuorvexServer/QuorvexServer.log");
    QStringList candidates;
    if (!programDir.isEmpty())
        candidates << programDir;
    candidates << windowsDir + separator + QStringLiteral("SysWOW64")
               << windowsDir + separator + QStringLiteral("SysWOW");
    for (const QString &dir : candidates) {
        const QString path = dir + separator + relative;
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

QString defaultLogPath()
{
    const QString programDir = QCoreApplication::instance()
            ? QCoreApplication::applicationDirPath() : QString();
    return defaultLogPath(programDir, windowsDirectory());
}

LogData::LogData()
    : LogData(defaultLogPath().toUtf8())
{
}

LogData::LogData(const QByteArray &path)
    : logPath(path)
{
    load(path);
}

void LogData::parseFile(LogFile &file)
{
    std::unique_ptr<char[]> buffer(new char[blockSize]);
    LogParser parser;
    qint64 position = 0;
    for (;;) {
        const qint64 n = file.read(buffer.get(), blockSize);
        if (n <= 0)
            break;   // end of file, or a read error: keep what was read
        parser.feed(buffer.get(), std::size_t(n));
        position += n;
    }
    parser.finish(seriesByKey);
    readPosition = position;
}

void LogData::load(const QByteArray &path)
{
    LogFile file(path);
    if (!file.isOpen()) {
        std::fputs("could not open ", stdout);
        std::fwrite(path.constData(), 1, std::size_t(path.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        return;
    }
    logPath = path;
    seriesByKey.clear();
    parseFile(file);
}

bool LogData::reloadIfGrown()
{
    LogFile file(logPath);
    const qint64 size = file.isOpen() ? file.seekEnd() : -1;
    if (size <= readPosition)
        return false;
    if (!file.seekStart())
        return false;
    seriesByKey.clear();
    parseFile(file);
    return true;
}

void LogData::parseStream(std::istream &in)
{
    std::unique_ptr<char[]> buffer(new char[blockSize]);
    LogParser parser;
    while (in) {
        in.read(buffer.get(), std::streamsize(blockSize));
        const std::streamsize n = in.gcount();
        if (n > 0)
            parser.feed(buffer.get(), std::size_t(n));
    }
    parser.finish(seriesByKey);
    in.clear();
    readPosition = qint64(in.tellg());
}

QVector<UsageSample> LogData::totalSeries() const
{
    return seriesByKey.value(QByteArray(totalKey));
}

ClientMap LogData::latestActiveClients() const
{
    const auto it = seriesByKey.constFind(QByteArray(totalKey));
    if (it == seriesByKey.cend() || it->isEmpty())
        return ClientMap();
    return it->last().activeClients;
}

ClientMap LogData::activeClientsAt(qint64 t) const
{
    const auto it = seriesByKey.constFind(QByteArray(totalKey));
    if (it == seriesByKey.cend())
        return ClientMap();
    for (const UsageSample &s : *it) {
        if (s.time == t)
            return s.activeClients;
    }
    return ClientMap();
}

SeriesMap LogData::seriesInRange(qint64 start, qint64 end) const
{
    SeriesMap result;
    for (auto key = seriesByKey.cbegin(); key != seriesByKey.cend(); ++key) {
        PlotSeries &plot = result[key.key()];
        const auto range = inRange(key.value(), start, end);
        const int count = int(range.second - range.first);
        plot.times.reserve(count);
        plot.values.reserve(count);
        for (auto s = range.first; s != range.second; ++s) {
            qint64 sessions = 0;
            for (auto c = s->activeClients.cbegin(); c != s->activeClients.cend(); ++c)
                sessions += c.value();
            plot.times.append(s->time);
            plot.values.append(double(sessions));
        }
    }
    return result;
}

UsageTotals LogData::usageInRange(qint64 start, qint64 end) const
{
    UsageTotals result;
    const auto it = seriesByKey.constFind(QByteArray(totalKey));
    if (it == seriesByKey.cend())
        return result;
    const auto range = inRange(*it, start, end);
    bool havePrevious = false;
    qint64 previousTime = 0;
    ClientMap previous;
    for (auto s = range.first; s != range.second; ++s) {
        const ClientMap &current = s->activeClients;
        if (!havePrevious) {
            previousTime = s->time;
            havePrevious = true;
        }
        const double step = double(s->time - previousTime);
        for (auto c = current.cbegin(); c != current.cend(); ++c) {
            if (previous.contains(c.key()))
                result[c.key()] += step;          // continuing
            else if (!result.contains(c.key()))
                result.insert(c.key(), 0.0);      // just started
        }
        for (auto c = previous.cbegin(); c != previous.cend(); ++c) {
            if (!current.contains(c.key()))
                result[c.key()] += step;          // just stopped
        }
        previous = current;
        previousTime = s->time;
    }
    return result;
}

KeyList LogData::keyList() const
{
    KeyList keys;
    for (auto key = seriesByKey.cbegin(); key != seriesByKey.cend(); ++key) {
        if (key.key() != totalKey)
            keys.append(key.key());
    }
    return keys;
}
