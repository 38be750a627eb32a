#pragma once

#include "i18n/LocApplication.h"
#include "i18n/LocComponent.h"
#include "i18n/LocExtraGroups.h"
#include "i18n/LocGroupData.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace zq::i18n {

// Lets the localizer reach the controls of one Qt form by their object names (the control
// names of the registration data). The localizer keeps pointers into this object; when it goes,
// the groups it registered that still bind its controls are registered again without a form, so
// a later language change never writes into a form that is gone. The registry must therefore
// outlive the forms registered with it, as LocApplication does.
class TLocQtForm {
public:
    explicit TLocQtForm(QWidget* form);
    ~TLocQtForm();
    TLocQtForm(const TLocQtForm&) = delete;
    TLocQtForm& operator=(const TLocQtForm&) = delete;

    QWidget* Form() const { return form_; }
    // The form as the root of control paths.
    TLocComponent* Root();

    // Registers the group with its controls looked up on this form.
    TLocGroup& Register(TLocApplication& app, const TLocGroupData& data);
    // The same for a form group that brings its own texts (LocExtraGroups.h).
    TLocGroup& Register(TLocApplication& app, const TLocExtraGroupData& data);

private:
    class TQtComponent;
    TLocComponent* AdapterFor(QObject* object);
    bool Binds(const TLocGroup& group) const;

    struct TRegistration {
        TLocApplication* App;
        const TLocGroupData* Data = nullptr;
        const TLocExtraGroupData* Extra = nullptr;
    };
    std::vector<TRegistration> registrations_;

    QPointer<QWidget> form_;
    std::vector<std::unique_ptr<TQtComponent>> adapters_;
};

} // namespace zq::i18n
