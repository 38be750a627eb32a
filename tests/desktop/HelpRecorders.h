#pragma once
// A browser that only records the addresses it was asked to open.

#include "desktop/HelpBrowser.h"

#include <QUrl>
#include <vector>

namespace zq::test {

class TRecordingUrlOpener : public IUrlOpener {
public:
    bool OpenUrl(const QUrl& Url) override {
        Urls.push_back(Url);
        return Opens;
    }
    std::vector<QUrl> Urls;
    bool Opens = true; // false: as a desktop without a browser
};

} // namespace zq::test
