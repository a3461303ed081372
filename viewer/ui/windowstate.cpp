/*
 * Loads and saves WindowState in QSettings under fixed keys. Hidden keys are stored as a sorted
 * list of byte arrays. On reading, a missing, unparsable or non-positive preset becomes 0. On
 * writing, a preset of 0 or an empty last log is not written, so any value stored earlier stays,
 * and the settings are then synced.
 */
#include "windowstate.h"

#include <QSettings>
#include <QVariant>
#include <QVariantList>

#include <algorithm>

namespace {

const QString kGeometry = QStringLiteral("window/geometry");
const QString kSplitter = QStringLiteral("window/splitter");
const QString kHiddenKeys = QStringLiteral("plot/hiddenKeys");
const QString kPreset = QStringLiteral("range/presetSeconds");
const QString kLastLog = QStringLiteral("log/lastOpened");

} // namespace

WindowState readWindowState(QSettings &settings)
{
    WindowState state;
    state.geometry = settings.value(kGeometry).toByteArray();
    state.splitter = settings.value(kSplitter).toByteArray();
    // Key serials are bytes: kept as such, whatever their encoding.
    const QVariantList hidden = settings.value(kHiddenKeys).toList();
    for (const QVariant &key : hidden)
        state.hiddenKeys.insert(key.toByteArray());
    bool ok = false;
    const qint64 seconds = settings.value(kPreset).toLongLong(&ok);
    state.presetSeconds = ok && seconds > 0 ? seconds : 0;
    state.lastLog = settings.value(kLastLog).toString();
    return state;
}

void writeWindowState(QSettings &settings, const WindowState &state)
{
    settings.setValue(kGeometry, state.geometry);
    settings.setValue(kSplitter, state.splitter);
    QList<QByteArray> keys = state.hiddenKeys.values();
    // QSet iteration order is arbitrary, and sorting makes the same set always write the same
    // list.
    std::sort(keys.begin(), keys.end());
    QVariantList hidden;
    for (const QByteArray &key : qAsConst(keys))
        hidden.append(key);
    settings.setValue(kHiddenKeys, hidden);
    if (state.presetSeconds > 0)
        settings.setValue(kPreset, state.presetSeconds);
    if (!state.lastLog.isEmpty())
        settings.setValue(kLastLog, state.lastLog);
    // sync writes unsaved changes to permanent storage now and reloads any settings that other
    // processes changed in the meantime.
    settings.sync();
}
