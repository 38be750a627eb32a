#pragma once
// Help documents: one HTML document per language, shipped beside the
// program in help/ (or in ../share/zq485cl/help/ of an installed program).
// The localizer names a form's help file as "zq485cl_en.chm"; the document
// of that name with the extension ".html" stands for it. Every topic is an
// anchor reachable by its context number ("context-1212") and by its
// keyword ("keyword-Настройка", blanks as "_"). Topics open in the user's
// default browser.

#include "ui/Prompt.h"
#include "widgets/Help.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace zq {

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // Hands the address to the user's default browser; false when nothing
    // could take it (no browser, no xdg-open).
    virtual bool OpenUrl(const QUrl& Url) = 0;
};

class TDesktopUrlOpener : public IUrlOpener {
public:
    bool OpenUrl(const QUrl& Url) override;
};

[[nodiscard]] QString HelpContextAnchor(int Context);
[[nodiscard]] QString HelpKeywordAnchor(const QString& Keyword);

// The directories searched for help documents, in order: help/ beside the
// program, then ../share/zq485cl/help/ relative to it.
[[nodiscard]] QStringList DefaultHelpDirs();

class THelpBrowser : public widgets::IHelpViewer {
public:
    explicit THelpBrowser(IUrlOpener& Opener, QStringList Dirs = DefaultHelpDirs());

    // The document that stands for a help file name (its directory part is
    // ignored), or empty when no search directory holds it.
    [[nodiscard]] QString DocumentPath(const QString& HelpFile) const;
    // The address of the topic, or nothing without a document.
    [[nodiscard]] std::optional<QUrl> TopicUrl(const widgets::THelpRequest& Request) const;

    // Opens the topic; when no program takes it, tells the user where the
    // document is (through the prompt set, if any).
    void ShowHelp(const widgets::THelpRequest& Request) override;
    void SetPrompt(IPrompt* Prompt) { FPrompt = Prompt; }

private:
    IUrlOpener& FOpener;
    QStringList FDirs;
    IPrompt* FPrompt = nullptr;
};

} // namespace zq
