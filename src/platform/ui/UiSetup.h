// Process-wide Qt set-up that must happen before the first widget: the Japanese font
// substitutions and Qt's own Japanese texts.
#pragma once

class QApplication;

// Maps the face names that forms and dialogs ask for to the installed IPA fonts.
void InstallFontSubstitutions();
// Loads qtbase_ja so that Qt's own buttons read はい/いいえ/キャンセル.
void InstallQtTranslations(QApplication& app);
