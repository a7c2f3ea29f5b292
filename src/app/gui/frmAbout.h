#pragma once

#include <QWidget>

class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;

// The About window: the product name and version, the author credit, an acknowledgement typed
// into txtAbout, and four links. It only builds and owns its controls; AboutHandler opens it,
// types the text and opens the links.
class frmAbout final : public QWidget {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr; // product name
    QLabel* Label2 = nullptr; // version word
    QLabel* Label3 = nullptr; // author credit
    QFrame* Line1 = nullptr;
    QPlainTextEdit* txtAbout = nullptr;
    QFrame* Line2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* lblPS2Scene = nullptr; // community site
    QGroupBox* Frame2 = nullptr;
    QLabel* lblThread = nullptr; // release discussion
    QGroupBox* Frame3 = nullptr;
    QLabel* Label4 = nullptr; // the tool's home page
    QGroupBox* Frame4 = nullptr;
    QLabel* Label5 = nullptr; // the console server's home page

    // Gives a link label its visible text and its address; the address is the label's tip.
    static void SetLink(QLabel* label, const QString& text, const QString& url,
                        const QString& tip = QString());
    // The address a link label opens.
    static QString LinkUrl(const QLabel* label);
};
