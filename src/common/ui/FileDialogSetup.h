// Every file dialog of the system is Qt's own, set up here: the same dialog on every desktop
// (a desktop's own dialog speaks the session's language), its columns in Japanese whatever the
// session's language is (フォルダ, バイト, dates as yyyy/MM/dd HH:mm) and wide enough for a
// whole date.
#pragma once

class QFileDialog;

// Call after the dialog's options and before it runs.
void PrepareFileDialog(QFileDialog& dialog);
