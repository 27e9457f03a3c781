#include "platform/ui/UiSetup.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void InstallFontSubstitutions()
{
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho"));
    QFont::insertSubstitution(QStringLiteral("標準ゴシック"), QStringLiteral("IPAGothic"));
    // The vertical-writing faces ("@" prefix) draw with the same fonts.
    QFont::insertSubstitution(QStringLiteral("@ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("@ＭＳ 明朝"), QStringLiteral("IPAMincho"));
}

void InstallQtTranslations(QApplication& app)
{
    // Qt's own dialogs and dates read Japanese whatever the session's language is.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* tr = new QTranslator(&app);
    if (tr->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(tr);
    else
        delete tr;
}

namespace {
class PlainTextLabels : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Before a label is first laid out or shown; a text set later keeps the format.
        if (event->type() == QEvent::Polish)
            if (auto* label = qobject_cast<QLabel*>(watched); label && label->textFormat() == Qt::AutoText)
                label->setTextFormat(Qt::PlainText);
        return false;
    }
};
}  // namespace

void ShowLabelsAsPlainText(QCoreApplication& app)
{
    const QString name = QStringLiteral("PlainTextLabels");
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* filter = new PlainTextLabels(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}
