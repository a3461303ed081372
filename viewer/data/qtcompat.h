#pragma once

// The few things of Qt Core that differ between Qt 5 and Qt 6, the two the
// program builds with (TALLY_QT_VERSION), so that the code elsewhere reads
// the same for both.

#include <QtGlobal>

namespace QtCompat {

// Sizes of Qt's containers and strings are int in Qt 5 and qsizetype in
// Qt 6; the program's widths and counts are int, and never near 2^31.
template <typename Sized>
inline int intSize(const Sized &sized)
{
    return static_cast<int>(sized.size());
}

} // namespace QtCompat
