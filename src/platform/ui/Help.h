// The help stand-in: the program's own HTML guide (compiled into the program from
// resources/help) opened in the desktop's browser at the anchor of a context number.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Writes the guide to the user's cache folder (when not there yet or changed) and returns the
// address of the page of `context` at its anchor; the guide's index for an unknown context.
QUrl HelpUrl(int context);
// The guide's page (a file name in the guide) that holds `context`; empty when none does.
QString GuidePage(int context);

// Opens the guide at `context` in the desktop's browser (xdg-open). False when it could not
// be started; when no program took the page, the failure reporter is told, then or later.
bool OpenHelp(int context);

// What the user is told when no program shows the guide: set once by the application (through
// its message service). Without one, the page's place is written to the error output.
void SetHelpFailureReporter(std::function<void(const QUrl& page)> reporter);
// The message the reporter shows: that no program was found, and where the page is.
QString HelpFailureText(const QUrl& page);

// For tests: replaces the browser (false: it did not take the page); nullptr restores the
// desktop's.
void SetHelpOpener(std::function<bool(const QUrl&)> opener);
