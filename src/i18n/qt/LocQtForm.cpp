#include "LocQtForm.h"

#include "LocQtText.h"

namespace zq::i18n {

class TLocQtForm::TQtComponent : public TLocComponent {
public:
    TQtComponent(TLocQtForm& form, QObject* object) : form_(form), object_(object) {}

    TLocComponent* FindComponent(std::string_view name) override {
        if (object_ == nullptr) {
            return nullptr;
        }
        // Everything designed on a form belongs to it, however deeply its widget is nested.
        QObject* child =
            object_->findChild<QObject*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        return child == nullptr ? nullptr : form_.AdapterFor(child);
    }

    void WriteText(const TLocPlacement& placement) override { WriteLocText(object_, placement); }

    QObject* Object() const { return object_; }

private:
    TLocQtForm& form_;
    QPointer<QObject> object_;
};

TLocQtForm::TLocQtForm(QWidget* form) : form_(form) {}

TLocQtForm::~TLocQtForm() = default;

TLocComponent* TLocQtForm::Root() {
    return AdapterFor(form_);
}

TLocGroup& TLocQtForm::Register(TLocApplication& app, const TLocGroupData& data) {
    return RegisterLocGroup(app, data, Root());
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
