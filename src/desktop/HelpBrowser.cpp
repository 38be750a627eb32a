/*
 * Resolves help requests to local HTML documents and hands them to a browser. THelpBrowser
 * searches its directories for the document named by a request's help file, and TopicUrl adds the
 * topic anchor. ShowHelp opens that address through the IUrlOpener given at construction. When
 * opening fails, it falls back to an information prompt that shows the document's path.
 */
#include "HelpBrowser.h"

#include "device/AppDirs.h"
#include "i18n/LocApplication.h"
#include "i18n/extra/FilePlaceTexts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace zq {

bool TDesktopUrlOpener::OpenUrl(const QUrl& Url) {
    return QDesktopServices::openUrl(Url);
}

QString HelpContextAnchor(int Context) {
    return QStringLiteral("context-%1").arg(Context);
}

// Only the ends are trimmed and only plain spaces become "_": " Port setup " gives
// "keyword-Port_setup", while a tab inside the keyword stays a tab.
QString HelpKeywordAnchor(const QString& Keyword) {
    QString anchor = Keyword.trimmed();
    anchor.replace(' ', '_');
    return "keyword-" + anchor;
}

QStringList DefaultHelpDirs() {
    // The program's own directory: an installed program keeps its settings
    // elsewhere (AppDir), but its help stays with it.
    const QDir program(QString::fromStdString(ProgramDir()));
    return {program.filePath("help"), QDir::cleanPath(program.filePath("../share/zq485cl/help"))};
}

THelpBrowser::THelpBrowser(IUrlOpener& Opener, QStringList Dirs) : FOpener(Opener), FDirs(std::move(Dirs)) {}

QString THelpBrowser::DocumentPath(const QString& HelpFile) const {
    // Only the bare name counts, so a help file name can never lead out of the help directories.
    const QString name = QFileInfo(QString(HelpFile).replace('\\', '/')).completeBaseName();
    if (name.isEmpty() || name == "." || name == "..")
        return {};
    // The first directory in FDirs order that holds the document wins.
    for (const QString& dir : FDirs) {
        const QString path = QDir(dir).filePath(name + ".html");
        if (QFileInfo(path).isFile())
            return QFileInfo(path).absoluteFilePath();
    }
    return {};
}

std::optional<QUrl> THelpBrowser::TopicUrl(const widgets::THelpRequest& Request) const {
    const QString path = DocumentPath(Request.HelpFile);
    if (path.isEmpty())
        return std::nullopt;
    QUrl url = QUrl::fromLocalFile(path);
    // A nonzero context takes precedence over the keyword; with neither, the document opens at its
    // top.
    if (Request.Context != 0)
        url.setFragment(HelpContextAnchor(Request.Context));
    else if (!Request.Keyword.isEmpty())
        url.setFragment(HelpKeywordAnchor(Request.Keyword));
    return url;
}

void THelpBrowser::ShowHelp(const widgets::THelpRequest& Request) {
    const auto url = TopicUrl(Request);
    if (!url || FOpener.OpenUrl(*url) || FPrompt == nullptr)
        return;
    FPrompt->ShowInformation(i18n::LocText("SETMBU", "CPWARNING"),
                             i18n::LocExtraText(i18n::kFilePlaceTexts, "HELPFILE") + "\n" +
                                 url->toLocalFile().toStdString());
}

} // namespace zq
