#pragma once

#include "support/FakeDialogs.h"

// Dialogs that answer as FakeDialogs does; a test overrides the one dialog during which
// something else must happen (a dialog is modal, so what runs meanwhile is what the user sees).
class ForwardingDialogs : public Dialogs {
public:
    MessageAnswer message(const QString& text, MessageIcon icon, MessageButtons buttons,
                          const QString& title) override {
        return fake.message(text, icon, buttons, title);
    }
    std::optional<QString> input(const QString& p, const QString& t, const QString& d) override {
        return fake.input(p, t, d);
    }
    std::optional<QString> openFile(const FileDialogRequest& r) override {
        return fake.openFile(r);
    }
    std::optional<QStringList> openFiles(const FileDialogRequest& r) override {
        return fake.openFiles(r);
    }
    std::optional<QString> saveFile(const FileDialogRequest& r) override {
        return fake.saveFile(r);
    }
    std::optional<QString> pickFolder(const QString& t, const QString& d) override {
        return fake.pickFolder(t, d);
    }
    std::optional<QColor> pickColor(const QColor& c) override { return fake.pickColor(c); }
    std::optional<QFont> pickFont(const QFont& f) override { return fake.pickFont(f); }

    FakeDialogs fake;
};
