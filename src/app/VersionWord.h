#pragma once

#include <QString>

// The version word of a window caption: it starts at the "v" of the first " v" and ends before
// the next blank, so " Kestova v1.5 by Orvell" gives "v1.5", whatever the caption adds after
// it. A caption without " v" has no version word (empty text).
QString VersionWord(const QString& caption);
