#pragma once

#include <QString>
#include <QStringList>

// The program's entry for the desktop and the applications menu (a
// freedesktop .desktop file): it starts the program file in the program folder.
extern const QString ShortcutDisplayName;
extern const QString ShortcutFileName; // "orvanta.desktop"
QString DesktopEntryText(const QString& programFile, const QString& programFolder,
                         const QString& iconFile);

// Makes sure the user's desktop folder (when there is one) and the
// applications menu hold the program's entry; an entry already there is left
// as it is. Returns the files it created. Errors are not raised: a missing
// shortcut never stops the program.
QStringList EnsureDesktopShortcut(const QString& programFile, const QString& programFolder);
