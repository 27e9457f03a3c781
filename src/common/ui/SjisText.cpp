#include "common/ui/SjisText.h"
#include "common/ui/SjisField.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>

#include "common/MessageService.h"
#include "common/NumberText.h"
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

std::string SjisCutMessage(int maxBytes)
{
    const int bytes = std::max(maxBytes, 0);
    return "入力できるのは全角 " + std::to_string(bytes / 2) + " 文字（半角 " + std::to_string(bytes) +
           " 文字）までです。\nはみ出した文字は切り捨てました。";
}

QString FitSjisEdit(const QString& before, const QString& after, int maxBytes, int* cursor)
{
    const qsizetype nb = before.size(), na = after.size();
    qsizetype prefix = 0;
    while (prefix < nb && prefix < na && before[prefix] == after[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < nb - prefix && suffix < na - prefix && before[nb - 1 - suffix] == after[na - 1 - suffix]) ++suffix;
    // Never between the two halves of a character outside the basic plane.
    if (prefix > 0 && after[prefix - 1].isHighSurrogate()) --prefix;
    if (suffix > 0 && after[na - suffix].isLowSurrogate()) --suffix;
    const QString head = after.left(prefix), tail = after.right(suffix);
    const int room = std::max(maxBytes, 0) - SjisByteLength(head) - SjisByteLength(tail);
    if (room < 0) {
        const QString fit = FitSjisBytes(after, maxBytes);
        if (cursor) *cursor = static_cast<int>(fit.size());
        return fit;
    }
    const QString put = FitSjisBytes(after.mid(prefix, na - prefix - suffix), room);
    if (cursor) *cursor = static_cast<int>(head.size() + put.size());
    return head + put + tail;
}

namespace {

// Keeps a line edit's text within a CP932 byte width. The line edit asks it about every change
// before taking it, so what is shown and what its owner hears are never longer than the field.
class SjisLimitValidator : public QValidator {
public:
    SjisLimitValidator(QLineEdit* edit, int maxBytes, bool narrow)
        : QValidator(edit), maxBytes_(maxBytes), narrow_(narrow), last_(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { last_ = text; });
    }
    void SetLimit(int maxBytes, bool narrow)
    {
        maxBytes_ = maxBytes;
        narrow_ = narrow;
    }

    State validate(QString& input, int& pos) const override
    {
        // Narrowing keeps every character one character: the cursor stays where it was.
        if (narrow_) input = QString::fromStdString(NarrowNumberText(input.toStdString()));
        if (SjisByteLength(input) <= maxBytes_) return Acceptable;
        input = FitSjisEdit(last_, input, maxBytes_, &pos);
        TellCut();
        return Acceptable;
    }

private:
    // Said once the edit has returned: a message box opened from inside the line edit's own
    // handling of a key or an input-method commit would run with that handling unfinished. Cuts
    // in a row before it is shown are told once; an edit gone by then takes its message along.
    void TellCut() const
    {
        if (pending_) return;
        pending_ = true;
        QMetaObject::invokeMethod(
            const_cast<SjisLimitValidator*>(this),
            [this] {
                pending_ = false;
                ShowMessage(SjisCutMessage(maxBytes_), kProductCaption, MsgIcon::Information);
            },
            Qt::QueuedConnection);
    }

    int maxBytes_;
    bool narrow_;
    QString last_;
    mutable bool pending_ = false;
};

}  // namespace

void LimitSjisBytes(QLineEdit* edit, int maxBytes, bool narrowNumbers)
{
    if (!edit) return;
    if (auto* limit = dynamic_cast<const SjisLimitValidator*>(edit->validator())) {
        const_cast<SjisLimitValidator*>(limit)->SetLimit(maxBytes, narrowNumbers);
        return;
    }
    edit->setValidator(new SjisLimitValidator(edit, maxBytes, narrowNumbers));
}
