#pragma once

#include <QString>

// Key serials, client names and labels come from the log or the user and can
// be of any length. Views show at most this many characters of such a text;
// the model, copies to the clipboard and conf.ini keep the whole text.
constexpr int kDisplayLength = 64;

// The text cut to at most `maxLength` characters, ending in "…" when cut.
// A surrogate pair is never split.
QString displayText(const QString &text, int maxLength = kDisplayLength);
