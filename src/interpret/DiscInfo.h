#pragma once

#include <QString>

// What a "cdvd_info2" line says about a game disc or image:
//   [dual-layer ]DVD 4292608KB "SAMPLE GAME" "SLUS_000.00"
struct DiscInfo {
    bool deviceNotReady = false; // "The device is not ready." (no disc in the drive)
    bool notPs2Disc = false;     // not a PlayStation disc, or no ISO file system
    bool dualLayer = false;
    bool recognised = false; // the line (after the dual-layer word) begins with "DVD", "CD", "? "
    // The fields of a recognised line; missing fields are empty (size 0).
    bool isDvd = false;
    // False when the tool could not tell a CD from a DVD (it writes "?" for the type, as the
    // Linux tool does for an image without the disc type recorded): the type is left to the user.
    bool typeKnown = false;
    double sizeKB = 0;
    QString sizeText;   // "4.09GB"
    QString gameSizeMB; // NumberText(KB / 1024)
    QString name;
    QString startup;
};

DiscInfo ParseDiscInfo(const QString& text);

// The game name an image file gives when the disc names none: its file name (after the last
// "/" or "\") without the last four characters (the extension and its dot).
QString NameFromImagePath(const QString& path);
