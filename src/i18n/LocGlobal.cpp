#include "LocApplication.h"
#include "LocGroupData.h"

namespace zq::i18n {

// The group data is constant-initialized, so registering LANGUAGE here during static start-up is
// safe whatever order the translation units are initialized in.
TLocApplication LocApplication = [] {
    TLocApplication app;
    RegisterLocGroup(app, kLocGroupLanguage, nullptr);
    return app;
}();

} // namespace zq::i18n
