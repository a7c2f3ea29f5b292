#pragma once

#include "platform/gui/Dialogs.h"
#include "platform/gui/Tray.h"

// Doubles that answer and keep nothing (the tray only its last tip), for benchmarks and fuzz
// targets that run the interpreter millions of times: a recording double would grow without end.
// Header-only, so the fuzz build (which has no test support library) can use it too.

class NullDialogs final : public Dialogs {
public:
    MessageAnswer message(const QString&, MessageIcon, MessageButtons, const QString&) override {
        return MessageAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> pickFolder(const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QColor> pickColor(const QColor&) override { return std::nullopt; }
    std::optional<QFont> pickFont(const QFont&) override { return std::nullopt; }
};

class NullTray final : public Tray {
public:
    void add(const QIcon&, const QString&) override {}
    void setTip(const QString& tip) override { lastTip = tip.left(TipLength); }
    void showBalloon(const QString&, const QString&) override {}
    void remove() override {}
    QString lastTip;
};
