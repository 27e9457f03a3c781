// The help stand-in: the program's own HTML guide (compiled into the program from
// resources/help) opened in the desktop's browser at the anchor of a context number.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Writes the guide to the user's cache folder (when not there yet or changed) and returns the
// address of the page of `context` at its anchor; the guide's index for an unknown context.
QUrl HelpUrl(int context);

// Opens the guide at `context` in the desktop's browser; false when no browser took it.
bool OpenHelp(int context);

// For tests: replaces the browser; nullptr restores the desktop's.
void SetHelpOpener(std::function<bool(const QUrl&)> opener);
