#include "common/ui/SjisText.h"
#include "common/ui/SjisField.h"

#include <QLineEdit>
#include <QPointer>
#include <algorithm>
#include <memory>

#include "platform/Cp932.h"

QString SjisToQString(std::string_view cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

QString SjisFieldToQString(const char* field, std::size_t size) { return SjisToQString(SjisFieldText(field, size)); }

std::optional<std::string> QStringToSjis(const QString& text) { return Utf8ToCp932(text.toStdString()); }

int SjisByteLength(const QString& text) { return static_cast<int>(Cp932Length(text.toStdString())); }

QString FitSjisBytes(const QString& text, int maxBytes)
{
    const std::string utf8 = text.toStdString();
    const std::size_t fit = Utf8FitCp932(utf8, static_cast<std::size_t>(std::max(maxBytes, 0)));
    if (fit >= utf8.size()) return text;
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(fit));
}

void LimitSjisBytes(QLineEdit* edit, int maxBytes)
{
    auto last = std::make_shared<QString>(edit->text());
    QPointer<QLineEdit> e(edit);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [e, last, maxBytes](const QString& text) {
        if (!e) return;
        if (SjisByteLength(text) > maxBytes) {
            const int cursor = std::max(0, e->cursorPosition() - (int(text.size()) - int(last->size())));
            e->blockSignals(true);
            e->setText(*last);
            e->setCursorPosition(std::min(cursor, int(last->size())));
            e->blockSignals(false);
            return;
        }
        *last = text;
    });
}
