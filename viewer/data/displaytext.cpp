/*
 * Shortens a text for display to maxLength characters, the last an ellipsis, without splitting a
 * surrogate pair.
 */
#include "displaytext.h"

QString displayText(const QString &text, int maxLength)
{
    if (text.size() <= maxLength)
        return text;
    if (maxLength <= 0)
        return QString();
    int keep = maxLength - 1;   // room for the ellipsis
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}
