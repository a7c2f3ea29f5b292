#pragma once

#include <QString>

// The disc image of a game disc in an optical drive ("Make ISO").

QString MakeIsoTask();

// "dump <device> <file>": the optical device name bare, the path quoted with QuoteArg.
QString DumpArguments(const QString& opticalDeviceName, const QString& outputPath);

// The save dialog's filter (classic form) and default extension.
QString DiscImageFilter();
QString DiscImageDefaultExtension();

QString EnterGameNameMessage();
