#pragma once

#include "i18n/LocApplication.h"
#include "i18n/LocComponent.h"
#include "i18n/LocGroupData.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace zq::i18n {

// Lets the localizer reach the controls of one Qt form by their object names (the control
// names of the registration data). The localizer keeps pointers into this object, so it must
// live as long as the form's group stays registered: the form that owns it registers its group.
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

private:
    class TQtComponent;
    TLocComponent* AdapterFor(QObject* object);

    QPointer<QWidget> form_;
    std::vector<std::unique_ptr<TQtComponent>> adapters_;
};

} // namespace zq::i18n
