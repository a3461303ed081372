#pragma once

#include "labelsettings.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <string>

// The label values under which the keys are exported. A key text is bytes
// from the log: it is read as UTF-8 (an invalid sequence becomes U+FFFD) and
// cut to the length the viewer shows. Two keys that then read alike would
// give one series twice, which Prometheus rejects with the whole scrape: the
// later key (in the order the keys are first named) gets " (2)", " (3)", …
// after its text. A name once given stays the key's for the life of the
// object, so a series keeps its name while the log is followed.
class KeyNames
{
public:
    KeyNames() = default;
    explicit KeyNames(const LabelSettings &labels);

    // The key's label value, UTF-8 (not escaped).
    const std::string &name(const QByteArray &key);
    // The key's label from the labels file, shortened as shown; empty when
    // it has none (an empty label value is no label to Prometheus).
    std::string label(const QByteArray &key) const;

    // The labels file's content (labels and seats), taken again when the
    // file has changed. The names given stay.
    const LabelSettings &settings() const { return labels; }
    void setSettings(const LabelSettings &settings) { labels = settings; }

private:
    QHash<QByteArray, std::string> names;
    QSet<QByteArray> taken;   // the names given
    LabelSettings labels;
};

// A label value as the text formats write it between double quotes:
// backslash, double quote and line feed escaped.
std::string escapedLabelValue(const std::string &value);
