#include <QApplication>
#include <QIcon>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/kestova/kestova.svg")));
    QLabel placeholder(QStringLiteral("Kestova"));
    placeholder.show();
    return app.exec();
}
