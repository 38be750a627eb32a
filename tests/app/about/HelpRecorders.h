#pragma once
// A help viewer and a browser that only record what they were asked to show.

#include "app/about/HelpBrowser.h"
#include "widgets/Help.h"

#include <QUrl>
#include <vector>

namespace zq::test {

class TRecordingHelpViewer : public widgets::IHelpViewer {
public:
    TRecordingHelpViewer() { widgets::SetHelpViewer(this); }
    ~TRecordingHelpViewer() override { widgets::SetHelpViewer(nullptr); }
    void ShowHelp(const widgets::THelpRequest& Request) override { Requests.push_back(Request); }
    std::vector<widgets::THelpRequest> Requests;
};

class TRecordingUrlOpener : public IUrlOpener {
public:
    void OpenUrl(const QUrl& Url) override { Urls.push_back(Url); }
    std::vector<QUrl> Urls;
};

} // namespace zq::test
