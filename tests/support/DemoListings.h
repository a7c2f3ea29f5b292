#pragma once

#include <QString>

// The device query of the stand-in's demo set, as the tool prints it (lines end in CR LF).
inline const QString DemoQueryOutput =
    QStringLiteral("Hard drives:\r\n"
                   "\thdd1: 40960 MB, formatted Playstation 2 HDD\r\n"
                   "\thdd2: 81920 MB, formatted Playstation 2 HDD\r\n"
                   "\thdd3: 76288 MB\r\n"
                   "\r\n"
                   "Optical drives:\r\n"
                   "\tcd0: 24 MB\r\n"
                   "\tcd1:\r\n"
                   "\r\n"
                   "Optical drives via SPTI:\r\n"
                   "\td: 24 MB\r\n"
                   "\te:\r\n");
