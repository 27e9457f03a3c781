/*
 * Turns a help context number into a page of the compiled-in HTML guide and hands that page to a
 * browser. OpenHelp asks HelpUrl for the address; HelpUrl first copies the guide from the
 * resources to a cache folder, then has GuidePage choose the page. The opener, xdg-open unless one
 * has been set, gets the address. A failure goes to the reporter from OpenHelp itself, or later
 * from the signals of the process that was started.
 */
#include "platform/ui/Help.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>

namespace {

std::function<bool(const QUrl&)> g_opener;
std::function<void(const QUrl&)> g_reporter;

void ReportFailure(const QUrl& page)
{
    if (g_reporter) g_reporter(page);
    else std::fprintf(stderr, "%s\n", HelpFailureText(page).toLocal8Bit().constData());
}

// xdg-open ends with a non-zero status when no program takes the page (at once, or after it
// has tried the desktop's choices); a browser it starts may run on long after.
bool OpenWithDesktop(const QUrl& url)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // False here leaves the reporting to OpenHelp; once true is returned, the handlers below
    // report instead.
    if (xdgOpen.isEmpty()) return false;
    // The process has no parent, so it outlives this call and one of the two handlers must delete
    // it.
    auto* p = new QProcess();
    p->setProgram(xdgOpen);
    p->setArguments({url.toString()});
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(p, &QProcess::finished, p, [p, url](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0) ReportFailure(url);
        p->deleteLater();
    });
    QObject::connect(p, &QProcess::errorOccurred, p, [p, url](QProcess::ProcessError e) {
        // A crash also raises finished, which reports and deletes; only a failed start never
        // reaches it. Handling other errors here would report twice.
        if (e != QProcess::FailedToStart) return;
        ReportFailure(url);
        p->deleteLater();
    });
    p->start();
    return true;
}

// Copies every page of the compiled guide into `dir`, replacing pages that differ.
bool ExtractGuide(const QString& dir)
{
    if (!QDir().mkpath(dir)) return false;
    // Without the subdirectories flag only the top level of the guide is copied, contexts.txt
    // included.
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

QString GuidePage(int context)
{
    // contexts.txt names the page of each context ("context page" a line); a page of its own
    // number serves a context the list does not name.
    QFile map(QStringLiteral(":/help/contexts.txt"));
    if (map.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString key = QString::number(context);
        while (!map.atEnd()) {
            const QStringList parts = QString::fromUtf8(map.readLine()).simplified().split(QLatin1Char(' '));
            // A line whose page does not exist is passed over, so the search can still end at the
            // context's own number.
            if (parts.size() == 2 && parts[0] == key && QFile::exists(QStringLiteral(":/help/") + parts[1]))
                return parts[1];
        }
    }
    const QString own = QStringLiteral("%1.html").arg(context);
    return QFile::exists(QStringLiteral(":/help/") + own) ? own : QString();
}

QUrl HelpUrl(int context)
{
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
        QStringLiteral("/hobarumitse/help");
    ExtractGuide(dir);
    const QString page = GuidePage(context);
    QUrl url;
    if (!page.isEmpty()) {
        url = QUrl::fromLocalFile(dir + QLatin1Char('/') + page);
        // Context 12, unlisted but with a page 12.html, gives that file with the fragment 12.
        url.setFragment(QString::number(context));
    } else {
        url = QUrl::fromLocalFile(dir + QStringLiteral("/index.html"));
    }
    return url;
}

bool OpenHelp(int context)
{
    const QUrl url = HelpUrl(context);
    const bool started = g_opener ? g_opener(url) : OpenWithDesktop(url);
    if (!started) ReportFailure(url);
    return started;
}

QString HelpFailureText(const QUrl& page)
{
    // toLocalFile drops the fragment, so the user sees a plain file path.
    return QStringLiteral("ガイドを表示するプログラム（ブラウザー）が見つかりません。\n"
                          "ブラウザーをインストールするか、次のページをブラウザーで開いてください。\n") +
           page.toLocalFile();
}

void SetHelpFailureReporter(std::function<void(const QUrl& page)> reporter) { g_reporter = std::move(reporter); }

void SetHelpOpener(std::function<bool(const QUrl&)> opener) { g_opener = std::move(opener); }
