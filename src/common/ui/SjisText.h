// Record text (CP932) on the screen: the one place where widgets turn it into a QString and
// back, count its CP932 bytes and keep an edit within the width of the field it fills.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Cp932.h"  // the fixed fields (SjisFieldText) that callers show

class QLineEdit;

QString SjisToQString(std::string_view cp932);

// Nothing when a character has no CP932 code.
std::optional<std::string> QStringToSjis(const QString& text);

// The CP932 bytes of a text; characters outside the code page count as two bytes.
int SjisByteLength(const QString& text);

// The longest beginning of a text that fits in `maxBytes` CP932 bytes, never cutting a
// character.
QString FitSjisBytes(const QString& text, int maxBytes);

// Limits a line edit to `maxBytes` bytes of CP932 (the width of the field it fills). What an
// edit would put beyond the limit (a long paste, a key at the end) is cut off at a character
// boundary, the rest of the text staying as it was, and the user is told once the edit has
// taken the change (SjisCutMessage). Dialog fields and grid cells behave alike. Called again on
// the same edit (one editor for fields of several widths), it changes the limit. The limit is
// the edit's validator: no other validator is set on such an edit. With `narrowNumbers` (a postal
// code, a phone number) full-width digits and signs are narrowed (NarrowNumberText) as they
// arrive, before the limit counts them.
void LimitSjisBytes(QLineEdit* edit, int maxBytes, bool narrowNumbers = false);
// The message that says a text was cut to `maxBytes` bytes.
std::string SjisCutMessage(int maxBytes);
// The text an edit from `before` to `after` leaves within `maxBytes` bytes: the part it put in
// is cut to fit between what it kept before and after it; `cursor` is set to the end of that
// part. The whole of `after` is cut from its end when even the kept text is too long.
QString FitSjisEdit(const QString& before, const QString& after, int maxBytes, int* cursor = nullptr);
