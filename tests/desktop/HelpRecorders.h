#pragma once
// A browser that only records the addresses it was asked to open.

#include "desktop/HelpBrowser.h"

#include <QUrl>
#include <vector>

namespace zq::test {

class TRecordingUrlOpener : public IUrlOpener {
public:
    void OpenUrl(const QUrl& Url) override { Urls.push_back(Url); }
    std::vector<QUrl> Urls;
};

} // namespace zq::test
