#include "platform/ui/Help.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace {

std::function<bool(const QUrl&)> g_opener;

// Copies every page of the compiled guide into `dir`, replacing pages that differ.
bool ExtractGuide(const QString& dir)
{
    if (!QDir().mkpath(dir)) return false;
    QDirIterator it(QStringLiteral(":/help"), QDir::Files);
    while (it.hasNext()) {
        const QString src = it.next();
        QFile in(src);
        if (!in.open(QIODevice::ReadOnly)) continue;
        const QByteArray content = in.readAll();
        const QString target = dir + QLatin1Char('/') + it.fileName();
        QFile existing(target);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content) continue;
        existing.close();
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        out.write(content);
    }
    return true;
}

}  // namespace

QUrl HelpUrl(int context)
{
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
        QStringLiteral("/hobarumitse/help");
    ExtractGuide(dir);
    const QString page = QStringLiteral("%1.html").arg(context);
    QUrl url;
    if (QFile::exists(QStringLiteral(":/help/") + page)) {
        url = QUrl::fromLocalFile(dir + QLatin1Char('/') + page);
        url.setFragment(QString::number(context));
    } else {
        url = QUrl::fromLocalFile(dir + QStringLiteral("/index.html"));
    }
    return url;
}

bool OpenHelp(int context)
{
    const QUrl url = HelpUrl(context);
    return g_opener ? g_opener(url) : QDesktopServices::openUrl(url);
}

void SetHelpOpener(std::function<bool(const QUrl&)> opener) { g_opener = std::move(opener); }
