#include "LocQtForm.h"

#include "LocQtText.h"
#include "widgets/QtText.h"

namespace zq::i18n {

class TLocQtForm::TQtComponent : public TLocComponent {
public:
    TQtComponent(TLocQtForm& form, QObject* object) : form_(form), object_(object) {}

    TLocComponent* FindComponent(std::string_view name) override {
        // An empty name would match every unnamed helper object (layouts, inner labels).
        if (object_ == nullptr || name.empty()) {
            return nullptr;
        }
        // Everything designed on a form belongs to it, however deeply its widget is nested, but
        // a dialog parented to the form owns its own controls, named like the form's (btOK).
        const QString wanted = ToQString(name);
        for (QObject* child : object_->findChildren<QObject*>(wanted)) {
            if (!InAnotherWindow(child)) {
                return form_.AdapterFor(child);
            }
        }
        return nullptr;
    }

    void WriteText(const TLocPlacement& placement) override { WriteLocText(object_, placement); }

    QObject* Object() const { return object_; }

private:
    // Whether a window other than this component stands between it and the object. Popup
    // menus are windows too, but their items belong to the form.
    bool InAnotherWindow(const QObject* object) const {
        for (const QObject* owner = object->parent(); owner != nullptr && owner != object_;
             owner = owner->parent()) {
            const auto* widget = qobject_cast<const QWidget*>(owner);
            if (widget != nullptr && widget->isWindow() && widget->windowType() != Qt::Popup) {
                return true;
            }
        }
        return false;
    }

    TLocQtForm& form_;
    QPointer<QObject> object_;
};

TLocQtForm::TLocQtForm(QWidget* form) : form_(form) {}

TLocQtForm::~TLocQtForm() {
    for (const TRegistration& registration : registrations_) {
        const std::string_view name = registration.Data ? registration.Data->Name : registration.Extra->Name;
        const TLocGroup* group = registration.App->FindGroup(name);
        if (group == nullptr || !Binds(*group))
            continue;
        if (registration.Data)
            RegisterLocGroup(*registration.App, *registration.Data, nullptr);
        else
            RegisterExtraGroup(*registration.App, *registration.Extra, nullptr);
    }
}

bool TLocQtForm::Binds(const TLocGroup& group) const {
    for (int i = 0; i < group.Count(); ++i) {
        for (const std::unique_ptr<TQtComponent>& adapter : adapters_) {
            if (group.Localizer(i).Control() == adapter.get())
                return true;
        }
    }
    return false;
}

TLocComponent* TLocQtForm::Root() {
    return AdapterFor(form_);
}

TLocGroup& TLocQtForm::Register(TLocApplication& app, const TLocGroupData& data) {
    registrations_.push_back({&app, &data, nullptr});
    return RegisterLocGroup(app, data, Root());
}

TLocGroup& TLocQtForm::Register(TLocApplication& app, const TLocExtraGroupData& data) {
    registrations_.push_back({&app, nullptr, &data});
    return RegisterExtraGroup(app, data, Root());
}

TLocComponent* TLocQtForm::AdapterFor(QObject* object) {
    // Adapters of deleted controls stay (a localizer may still point at one) and match nothing,
    // so a new control at a recycled address gets an adapter of its own.
    for (const std::unique_ptr<TQtComponent>& adapter : adapters_) {
        if (adapter->Object() == object) {
            return adapter.get();
        }
    }
    adapters_.push_back(std::make_unique<TQtComponent>(*this, object));
    return adapters_.back().get();
}

} // namespace zq::i18n
