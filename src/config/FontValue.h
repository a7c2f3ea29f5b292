#pragma once

#include <QString>
#include <optional>

// The stored font of all windows: "name,size,bold,italic," with the flags as "True"/"False".
// The design value names the windows' own font and is never applied.
inline constexpr const char* kDesignFontValue = "Tahoma,8,False,False,";

struct StoredFont {
    QString name;
    int size = 0; // whole points
    bool bold = false;
    bool italic = false;
};

// nullopt for the design value and for a value without four non-empty fields.
std::optional<StoredFont> ParseStoredFont(const QString& value);

// The value the font picker stores: the size as the dialog gave it, fraction and all.
QString StoredFontText(const QString& name, double points, bool bold, bool italic);
