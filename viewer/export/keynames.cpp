/*
 * Turns key bytes from the log into exported label values. shownText runs the viewer's displayText
 * and encodes the result as UTF-8. name() caches one unique value per key in `names` and records
 * every value it hands out in `taken`. label() looks the key up in the labels file's serialMap,
 * and escapedLabelValue readies a value for the text format.
 */
#include "keynames.h"

#include "displaytext.h"

namespace {

std::string shownText(const QString &text)
{
    const QByteArray utf8 = displayText(text).toUtf8();
    return std::string(utf8.constData(), std::size_t(utf8.size()));
}

} // namespace

KeyNames::KeyNames(const LabelSettings &labels)
    : labels(labels)
{
}

const std::string &KeyNames::name(const QByteArray &key)
{
    auto it = names.find(key);
    if (it != names.end())
        return it.value();
    const std::string base = shownText(QString::fromUtf8(key));
    std::string candidate = base;
    // The whole candidate is checked, so a key whose own text reads "x (2)" also blocks it.
    // Example: with "x" and "x (2)" taken, the loop tries "x", then "x (2)", then settles on "x
    // (3)".
    for (int n = 2; taken.contains(QByteArray::fromStdString(candidate)); ++n)
        candidate = base + " (" + std::to_string(n) + ")";
    taken.insert(QByteArray::fromStdString(candidate));
    return names.insert(key, candidate).value();
}

std::string KeyNames::label(const QByteArray &key) const
{
    const auto it = labels.serialMap.constFind(QString::fromUtf8(key));
    if (it == labels.serialMap.constEnd())
        return std::string();
    return shownText(it.value());
}

std::string escapedLabelValue(const std::string &value)
{
    std::string out;
    out.reserve(value.size() + 2);
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}
