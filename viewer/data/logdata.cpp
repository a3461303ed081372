#include "logdata.h"

#include "blockreader.h"
#include "logfile.h"
#include "logparser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <istream>
#include <limits>
#include <memory>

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

QStringList defaultLogCandidates(const QString &programDir, const QString &windowsDir)
{
    const QString separator = QDir::separator();
    const QString relative = QStringLiteral("QuorvexServer/QuorvexServer.log");
    QStringList dirs;
    if (!programDir.isEmpty())
        dirs << programDir;
    dirs << windowsDir + separator + QStringLiteral("SysWOW64") << windowsDir + separator + QStringLiteral("SysWOW");
    QStringList paths;
    for (const QString &dir : qAsConst(dirs))
        paths << dir + separator + relative;
    return paths;
}

QString defaultLogPath(const QString &programDir, const QString &windowsDir)
{
    for (const QString &path : defaultLogCandidates(programDir, windowsDir)) {
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

namespace {

QString programDirectory()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

} // namespace

QStringList defaultLogCandidates()
{
    return defaultLogCandidates(programDirectory(), windowsDirectory());
}

QString defaultLogPath()
{
    return defaultLogPath(programDirectory(), windowsDirectory());
}

namespace {

constexpr int fingerprintSize = 4096;

const QByteArray totalKey("total");

} // namespace

struct LogData::Model
{
    // The parser and store as they were, to return to.
    struct Checkpoint
    {
        LogParser parser;
        SampleStore::Mark mark;
    };

    SampleStore store;
    LogParser parser{store};
    // Set when the unfinished last line was parsed: the state before it,
    // which the next bytes continue.
    std::unique_ptr<Checkpoint> beforePartial;
    bool continuable = false;   // the parser state is that of the bytes read
    QByteArray head;            // the first bytes read
    QByteArray tail;            // the last bytes read

    std::unique_ptr<Checkpoint> checkpoint() const
    {
        return std::unique_ptr<Checkpoint>(new Checkpoint{parser, store.mark()});
    }

    void restore(const Checkpoint &c)
    {
        store.rollback(c.mark);
        parser = c.parser;
    }

    void noteRead(const char *data, std::size_t n)
    {
        if (head.size() < fingerprintSize)
            head.append(data, int(std::min<std::size_t>(n, std::size_t(fingerprintSize - head.size()))));
        if (n >= std::size_t(fingerprintSize)) {
            tail = QByteArray(data + n - fingerprintSize, fingerprintSize);
        } else {
            tail.append(data, int(n));
            if (tail.size() > fingerprintSize)
                tail = tail.right(fingerprintSize);
        }
    }

    // The end of the bytes read: samples out of order are merged, and the
    // unfinished last line is parsed as it stands after a checkpoint.
    void finishParse()
    {
        parser.mergeOutOfOrder();
        beforePartial.reset();
        if (!parser.hasPartialLine())
            return;
        beforePartial = checkpoint();
        parser.parsePartialLine();
        if (parser.hasOutOfOrder()) {
            // Merged samples cannot be taken back: the next growth is
            // parsed from the start.
            parser.mergeOutOfOrder();
            beforePartial.reset();
            continuable = false;
        }
    }

    // Whether the file still starts and, up to `end`, ends as read.
    bool unchanged(LogFile &file, qint64 end) const
    {
        QByteArray buffer(fingerprintSize, Qt::Uninitialized);
        if (!file.seekStart() || file.read(buffer.data(), std::size_t(head.size())) != head.size()
                || std::memcmp(buffer.constData(), head.constData(), std::size_t(head.size())) != 0)
            return false;
        if (!file.seek(end - tail.size()) || file.read(buffer.data(), std::size_t(tail.size())) != tail.size()
                || std::memcmp(buffer.constData(), tail.constData(), std::size_t(tail.size())) != 0)
            return false;
        return true;
    }
};

LogData::LogData()
    : LogData(defaultLogPath().toUtf8())
{
}

LogData::LogData(const QByteArray &path, ProgressHandler handler)
    : LogData(path, ParseOptions(), std::move(handler))
{
}

LogData::LogData(const QByteArray &path, const ParseOptions &parseOptions, ProgressHandler handler)
    : model(new Model), logPath(path), progress(std::move(handler)), options(parseOptions)
{
    setParseOptions(parseOptions);
    load(path);
}

LogData::~LogData() = default;

LogData::LogData(LogData &&other) noexcept
    : model(std::move(other.model)), logPath(std::move(other.logPath)),
      readPosition(other.readPosition), progress(std::move(other.progress)), options(other.options),
      expanded(std::move(other.expanded)), expandedValid(other.expandedValid)
{
    other.model.reset(new Model);
    other.logPath.clear();
    other.readPosition = -1;
    other.expanded.clear();
    other.expandedValid = false;
}

LogData &LogData::operator=(LogData &&other) noexcept
{
    if (this != &other) {
        model = std::move(other.model);
        logPath = std::move(other.logPath);
        readPosition = other.readPosition;
        progress = std::move(other.progress);
        options = other.options;
        expanded = std::move(other.expanded);
        expandedValid = other.expandedValid;
        other.model.reset(new Model);
        other.logPath.clear();
        other.readPosition = -1;
        other.expanded.clear();
        other.expandedValid = false;
    }
    return *this;
}

void LogData::setProgressHandler(ProgressHandler handler)
{
    progress = std::move(handler);
}

void LogData::setParseOptions(const ParseOptions &o)
{
    options = o;
    options.threads = std::max(1, std::min(2, options.threads));
    options.blockBytes = std::max<std::size_t>(1, options.blockBytes);
}

bool LogData::twoStages(qint64 bytes) const
{
    return options.threads > 1 && bytes >= options.twoStagesFrom;
}

void LogData::modelChanged()
{
    expanded.clear();
    expandedValid = false;
}

// A new model from the whole file; false (and the model unchanged) when the
// progress handler abandoned it.
bool LogData::parseWhole(LogFile &file, qint64 size)
{
    std::unique_ptr<Model> fresh(new Model);
    qint64 position = 0;
    const BlockReadResult read = readBlocks(file, fresh->parser, options.blockBytes, twoStages(size),
                                            [&](const char *data, std::size_t n) {
        fresh->noteRead(data, n);
        position += qint64(n);
        return !progress || progress(position, std::max(size, position));
    });
    if (!read.completed)
        return false;
    fresh->continuable = true;
    fresh->finishParse();
    model = std::move(fresh);
    readPosition = position;
    modelChanged();
    return true;
}

// The bytes after readPosition, continuing the parse: 1 when parsed, 0 when
// abandoned (the model unchanged), -1 when the file must be parsed whole.
int LogData::parseAppended(LogFile &file, qint64 size)
{
    Model &m = *model;
    if (!m.continuable || readPosition < 0 || !m.unchanged(file, readPosition)
            || !file.seek(readPosition))
        return -1;

    // What to return to when abandoned: the state before the unfinished last
    // line (parsed again afterwards), or the state as it is.
    std::unique_ptr<Model::Checkpoint> undo = std::move(m.beforePartial);
    if (undo)
        m.restore(*undo);
    else if (progress)
        undo = m.checkpoint();
    const QByteArray head = m.head;
    const QByteArray tail = m.tail;
    auto giveUp = [&]() {
        if (!undo)
            return;
        m.restore(*undo);
        m.head = head;
        m.tail = tail;
        m.finishParse();
    };

    m.parser.setEarlyMerge(false);
    qint64 position = readPosition;
    bool overBudget = false;
    const BlockReadResult read = readBlocks(file, m.parser, options.blockBytes, twoStages(size - readPosition),
                                            [&](const char *data, std::size_t n) {
        m.noteRead(data, n);
        position += qint64(n);
        // Too many samples out of time order to hold back: parse from the
        // start, where they can be merged as they come.
        overBudget = m.parser.overBudget();
        return !overBudget && (!progress || progress(position, std::max(size, position)));
    });
    if (!read.completed) {
        giveUp();
        return overBudget ? -1 : 0;
    }
    m.parser.setEarlyMerge(true);
    m.finishParse();
    readPosition = position;
    modelChanged();
    return 1;
}

void LogData::load(const QByteArray &path)
{
    // No path: no log was found; whoever looked says where.
    if (path.isEmpty())
        return;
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
    if (parseWhole(file, size))
        logPath = path;
}

bool LogData::reloadIfGrown()
{
    LogFile file(logPath);
    const qint64 size = file.isOpen() ? file.seekEnd() : -1;
    if (size <= readPosition)
        return false;
    const int appended = parseAppended(file, size);
    if (appended >= 0)
        return appended == 1;
    if (!file.seekStart())
        return false;
    return parseWhole(file, size);
}

void LogData::parseStream(std::istream &in)
{
    Model &m = *model;
    m.beforePartial.reset();
    m.parser = LogParser(m.store);
    std::unique_ptr<char[]> buffer(new char[options.blockBytes]);
    while (in) {
        in.read(buffer.get(), std::streamsize(options.blockBytes));
        const std::streamsize n = in.gcount();
        if (n > 0)
            m.parser.feed(buffer.get(), std::size_t(n));
    }
    m.parser.finish();
    m.continuable = false;
    modelChanged();
    in.clear();
    readPosition = qint64(in.tellg());
}

const SampleStore &LogData::store() const
{
    return model->store;
}

qint64 LogData::storedBytes() const
{
    std::size_t n = sizeof(*this) + sizeof(Model) + model->store.storedBytes()
            + model->parser.storedBytes() + std::size_t(model->head.capacity() + model->tail.capacity());
    if (model->beforePartial) {
        n += model->beforePartial->parser.storedBytes();
        for (const SampleSeries::Mark &mark : model->beforePartial->mark.series)
            n += sizeof(mark) + mark.openChanges.capacity() * sizeof(SampleSeries::Change);
    }
    return qint64(n);
}

const QHash<QByteArray, QVector<UsageSample>> &LogData::series() const
{
    if (!expandedValid) {
        expanded.clear();
        const SampleStore &s = model->store;
        for (int k = 0; k < s.keyCount(); ++k) {
            if (!s.seriesAt(k).isEmpty())
                expanded.insert(s.keyText(k), s.samples(s.seriesAt(k)));
        }
        expandedValid = true;
    }
    return expanded;
}

QVector<UsageSample> LogData::totalSeries() const
{
    const SampleSeries *total = model->store.find(totalKey);
    if (!total)
        return QVector<UsageSample>();
    return model->store.samples(*total);
}

ClientMap LogData::latestActiveClients() const
{
    const SampleSeries *total = model->store.find(totalKey);
    if (!total || total->isEmpty())
        return ClientMap();
    SampleSeries::Reader reader(*total);
    reader.moveTo(total->size() - 1);
    return model->store.clientMap(reader.state());
}

ClientMap LogData::activeClientsAt(qint64 t) const
{
    const SampleSeries *total = model->store.find(totalKey);
    if (!total)
        return ClientMap();
    // Times are ascending and unique, so the first match is the lower bound.
    const int i = total->lowerBound(t);
    if (i >= total->size() || total->time(i) != t)
        return ClientMap();
    SampleSeries::Reader reader(*total);
    reader.moveTo(i);
    return model->store.clientMap(reader.state());
}

SeriesMap LogData::seriesInRange(qint64 start, qint64 end) const
{
    SeriesMap result;
    const SampleStore &store = model->store;
    for (int k = 0; k < store.keyCount(); ++k) {
        const SampleSeries &s = store.seriesAt(k);
        if (s.isEmpty())
            continue;
        PlotSeries &plot = result[store.keyText(k)];
        const int first = s.lowerBound(start);
        const int last = end == std::numeric_limits<qint64>::max() ? s.size() : s.lowerBound(end + 1);
        if (last <= first)
            continue;
        plot.times.resize(last - first);
        plot.values.resize(last - first);
        qint64 *times = plot.times.data();
        double *values = plot.values.data();
        SampleSeries::Cursor c(s, first);
        for (int i = 0; i < last - first; ++i, c.next()) {
            times[i] = c.time();
            values[i] = double(c.sessions());
        }
    }
    return result;
}

namespace {

// Credits each client with the time it held a session, per stretch of
// presence: from the instant it appears to the one where it is gone. The
// walk starts at `from` with `state` (the clients present then) and takes
// the samples from index `first` on while their time is not after `limit`;
// what is still present at the end is credited up to `until`, or up to the
// last sample taken when `until` is below `from`. A client that appears gets
// an entry, of 0 if it is gone at once.
void creditPresence(const SampleStore &store, const SampleSeries &s, SampleSeries::State state, qint64 from,
                    int first, qint64 limit, qint64 until, UsageTotals &result)
{
    std::vector<qint64> since;        // per client: time its stretch began
    std::vector<int> touchedAt;       // per client: last sample that touched it
    std::vector<char> wasPresent;
    auto grow = [&](quint32 c) {
        if (c >= since.size()) {
            since.resize(std::size_t(c) + 1, 0);
            touchedAt.resize(std::size_t(c) + 1, -1);
            wasPresent.resize(std::size_t(c) + 1, 0);
        }
    };
    auto appear = [&](quint32 c, qint64 t) {
        grow(c);
        since[c] = t;
        const QByteArray &client = store.clientText(c);
        if (!result.contains(client))
            result.insert(client, 0.0);
    };
    auto disappear = [&](quint32 c, qint64 t) {
        result[store.clientText(c)] += double(t - since[c]);
    };

    qint64 lastTime = from;
    for (quint32 p : state.present())
        appear(p, from);

    std::vector<quint32> touched;
    for (SampleSeries::Cursor c(s, first); !c.atEnd() && c.time() <= limit; c.next()) {
        const int i = c.index();
        const qint64 t = c.time();
        lastTime = t;
        touched.clear();
        auto touch = [&](quint32 client) {
            grow(client);
            if (touchedAt[client] != i) {
                touchedAt[client] = i;
                wasPresent[client] = state.count(client) > 0;
                touched.push_back(client);
            }
        };
        for (const SampleSeries::Change &change : c.changes()) {
            if (change.client == SampleSeries::resetMark) {
                for (quint32 p : state.present())
                    touch(p);
            } else {
                touch(change.client);
            }
            state.apply(change);
        }
        for (quint32 client : touched) {
            const bool now = state.count(client) > 0;
            if (!wasPresent[client] && now)
                appear(client, t);
            else if (wasPresent[client] && !now)
                disappear(client, t);
        }
    }
    const qint64 end = until >= from ? until : lastTime;
    for (quint32 p : state.present())
        disappear(p, end);
}

} // namespace

// Every client is credited, for each pair of consecutive samples of the range,
// with the time between them when it was active in the earlier one; a client
// first seen in a sample gets an entry of 0. Summed here per stretch of
// presence: from the sample where a client appears to the one where it is
// gone (or to the last sample of the range).
UsageTotals LogData::usageInRange(qint64 start, qint64 end) const
{
    UsageTotals result;
    const SampleSeries *total = model->store.find(totalKey);
    if (!total)
        return result;
    const SampleSeries &s = *total;
    const int first = s.lowerBound(start);
    if (first >= s.size() || s.time(first) > end)
        return result;
    SampleSeries::Reader reader(s);
    reader.moveTo(first);
    creditPresence(model->store, s, reader.state(), s.time(first), first + 1, end,
                   std::numeric_limits<qint64>::min(), result);
    return result;
}

UsageTotals LogData::usageOverRange(qint64 start, qint64 end, qint64 now) const
{
    UsageTotals result;
    const SampleSeries *total = model->store.find(totalKey);
    if (!total)
        return result;
    const SampleSeries &s = *total;
    const int readable = s.firstReadable();
    if (readable >= s.size())
        return result;
    const qint64 stop = std::min(end, std::max(now, s.lastTime()));
    if (stop < start)
        return result;
    const int first = std::max(s.lowerBound(start), readable);
    // What is open at the start: the state after the last readable sample
    // before it (none before the first).
    SampleSeries::Reader reader(s);
    if (first > readable)
        reader.moveTo(first - 1);
    creditPresence(model->store, s, first > readable ? reader.state() : SampleSeries::State(), start, first,
                   stop, stop, result);
    return result;
}

QHash<QByteArray, double> LogData::sessionsHeldBefore(qint64 t) const
{
    QHash<QByteArray, double> held;
    const SampleStore &store = model->store;
    for (int k = 0; k < store.keyCount(); ++k) {
        const SampleSeries &s = store.seriesAt(k);
        const int before = s.lowerBound(t) - 1;
        if (before >= s.firstReadable())
            held.insert(store.keyText(k), double(s.sessions(before)));
    }
    return held;
}

ClientMap LogData::latestReadableClients() const
{
    const SampleSeries *total = model->store.find(totalKey);
    if (!total || total->firstReadable() >= total->size())
        return ClientMap();
    return latestActiveClients();
}

KeyList LogData::keyList() const
{
    KeyList keys;
    const SampleStore &store = model->store;
    for (int k = 0; k < store.keyCount(); ++k) {
        if (!store.seriesAt(k).isEmpty() && store.keyText(k) != totalKey)
            keys.append(store.keyText(k));
    }
    return keys;
}

QHash<QByteArray, qint64> LogData::logonsByKey() const
{
    QHash<QByteArray, qint64> logons;
    model->parser.forEachLogonCount([&](const QByteArray &key, qint64 n) { logons.insert(key, n); });
    return logons;
}

qint64 LogData::serverStarts() const
{
    return model->parser.serverStarts();
}

qint64 LogData::eventLines() const
{
    return model->parser.eventLines();
}
