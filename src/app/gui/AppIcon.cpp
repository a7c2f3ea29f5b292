#include "app/gui/AppIcon.h"

#include <QString>

// Outside any namespace: the macro declares the resource's own function at global scope.
static void LinkIconResources() {
    // The resources live in a static library; naming them here is what makes the linker keep
    // them in every program that shows the icon.
    Q_INIT_RESOURCE(kestova);
}

QList<int> AppIconSizes() {
    return {16, 22, 24, 32, 48, 64, 128, 256};
}

QIcon AppIcon() {
    LinkIconResources();
    QIcon icon;
    for (const int size : AppIconSizes())
        icon.addFile(QStringLiteral(":/kestova/kestova-%1.png").arg(size), QSize(size, size));
    return icon;
}
