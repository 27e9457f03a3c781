// Process-wide Qt set-up that must happen before the first widget: the Japanese font
// substitutions and Qt's own Japanese texts.
#pragma once

class QApplication;
class QCoreApplication;

// Maps the face names that forms and dialogs ask for to the installed IPA fonts.
void InstallFontSubstitutions();
// Sets the default locale to Japanese and loads qtbase_ja, so that Qt's own buttons, file
// dialogs and dates read Japanese (はい/いいえ/キャンセル, 12月14日).
void InstallQtTranslations(QApplication& app);
// Every label shows its text as written: a job's or customer's name with "<B>" in it is not
// taken for rich text (Qt guesses so from the text by default). No label of the program uses
// rich text.
void ShowLabelsAsPlainText(QCoreApplication& app);
