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

LogData::LogData(const QByteArray &path, ProgressHandler progressHandler)
    : logPath(path), progress(std::move(progressHandler))
{
    load(path);
}

bool LogData::parseFile(LogFile &file, qint64 size)
{
    // A new store, so that an abandoned parse leaves the old one in place.
    std::unique_ptr<char[]> buffer(new char[blockSize]);
    LogParser parser;
    SampleStore store;
    qint64 position = 0;
    for (;;) {
        const qint64 n = file.read(buffer.get(), blockSize);
        if (n <= 0)
            break;   // end of file, or a read error: keep what was read
        parser.feed(buffer.get(), std::size_t(n));
        position += n;
        if (progress && !progress(position, qMax(size, position)))
            return false;
    }
    parser.finish(store);
    seriesByKey = std::move(store);
    expanded.clear();
    expandedValid = false;
    readPosition = position;
    return true;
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
    const qint64 size = file.seekEnd();
    if (!file.seekStart())
        return;
    if (parseFile(file, size))
        logPath = path;
}

bool LogData::reloadIfGrown()
{
    LogFile file(logPath);
    const qint64 size = file.isOpen() ? file.seekEnd() : -1;
    if (size <= readPosition)
        return false;
    if (!file.seekStart())
        return false;
    return parseFile(file, size);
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
    expandedValid = false;
    in.clear();
    readPosition = qint64(in.tellg());
}

const QHash<QByteArray, QVector<UsageSample>> &LogData::series() const
{
    if (!expandedValid) {
        expanded.clear();
        for (auto it = seriesByKey.series.cbegin(); it != seriesByKey.series.cend(); ++it)
            expanded.insert(it.key(), seriesByKey.samples(it.value()));
        expandedValid = true;
    }
    return expanded;
}

QVector<UsageSample> LogData::totalSeries() const
{
    const auto it = seriesByKey.series.constFind(QByteArray(totalKey));
    if (it == seriesByKey.series.cend())
        return QVector<UsageSample>();
    return seriesByKey.samples(*it);
}

ClientMap LogData::latestActiveClients() const
{
    const auto it = seriesByKey.series.constFind(QByteArray(totalKey));
    if (it == seriesByKey.series.cend() || it->isEmpty())
        return ClientMap();
    SampleSeries::Reader reader(*it);
    reader.moveTo(it->size() - 1);
    return seriesByKey.clientMap(reader.state());
}

ClientMap LogData::activeClientsAt(qint64 t) const
{
    const auto it = seriesByKey.series.constFind(QByteArray(totalKey));
    if (it == seriesByKey.series.cend())
        return ClientMap();
    // Times are ascending and unique, so the first match is the lower bound.
    const int i = it->lowerBound(t);
    if (i >= it->size() || it->time(i) != t)
        return ClientMap();
    SampleSeries::Reader reader(*it);
    reader.moveTo(i);
    return seriesByKey.clientMap(reader.state());
}

SeriesMap LogData::seriesInRange(qint64 start, qint64 end) const
{
    SeriesMap result;
    for (auto key = seriesByKey.series.cbegin(); key != seriesByKey.series.cend(); ++key) {
        PlotSeries &plot = result[key.key()];
        const SampleSeries &s = key.value();
        const int first = s.lowerBound(start);
        int last = first;
        while (last < s.size() && s.time(last) <= end)
            ++last;
        plot.times.reserve(last - first);
        plot.values.reserve(last - first);
        for (int i = first; i < last; ++i) {
            plot.times.append(s.time(i));
            plot.values.append(double(s.sessions(i)));
        }
    }
    return result;
}

// Every client is credited, for each pair of consecutive samples of the range,
// with the time between them when it was active in the earlier one; a client
// first seen in a sample gets an entry of 0. Summed here per stretch of
// presence: from the sample where a client appears to the one where it is
// gone (or to the last sample of the range).
UsageTotals LogData::usageInRange(qint64 start, qint64 end) const
{
    UsageTotals result;
    const auto it = seriesByKey.series.constFind(QByteArray(totalKey));
    if (it == seriesByKey.series.cend())
        return result;
    const SampleSeries &s = *it;
    const int first = s.lowerBound(start);
    int last = first;
    while (last < s.size() && s.time(last) <= end)
        ++last;
    if (first == last)
        return result;

    SampleSeries::Reader reader(s);
    reader.moveTo(first);
    SampleSeries::State state = reader.state();
    std::vector<qint64> since;        // per client: time its stretch began
    std::vector<int> touchedAt;       // per client: last sample that touched it
    std::vector<char> wasPresent;
    auto grow = [&](quint32 c) {
        if (c >= since.size()) {
            since.resize(c + 1, 0);
            touchedAt.resize(c + 1, -1);
            wasPresent.resize(c + 1, 0);
        }
    };
    auto appear = [&](quint32 c, qint64 t) {
        grow(c);
        since[c] = t;
        const QByteArray &client = seriesByKey.clientText(c);
        if (!result.contains(client))
            result.insert(client, 0.0);
    };
    auto disappear = [&](quint32 c, qint64 t) {
        result[seriesByKey.clientText(c)] += double(t - since[c]);
    };

    for (quint32 c : state.present())
        appear(c, s.time(first));

    std::vector<quint32> touched;
    for (int i = first + 1; i < last; ++i) {
        const qint64 t = s.time(i);
        touched.clear();
        auto touch = [&](quint32 c) {
            grow(c);
            if (touchedAt[c] != i) {
                touchedAt[c] = i;
                wasPresent[c] = state.count(c) > 0;
                touched.push_back(c);
            }
        };
        for (auto c = s.changesBegin(i), e = s.changesEnd(i); c != e; ++c) {
            if (c->client == SampleSeries::resetMark) {
                for (quint32 p : state.present())
                    touch(p);
            } else {
                touch(c->client);
            }
            state.apply(*c);
        }
        for (quint32 c : touched) {
            const bool now = state.count(c) > 0;
            if (!wasPresent[c] && now)
                appear(c, t);
            else if (wasPresent[c] && !now)
                disappear(c, t);
        }
    }
    const qint64 lastTime = s.time(last - 1);
    for (quint32 c : state.present())
        disappear(c, lastTime);
    return result;
}

KeyList LogData::keyList() const
{
    KeyList keys;
    for (auto key = seriesByKey.series.cbegin(); key != seriesByKey.series.cend(); ++key) {
        if (key.key() != totalKey)
            keys.append(key.key());
    }
    return keys;
}
