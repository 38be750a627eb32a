#pragma once

#include "LocKind.h"

#include <string_view>

namespace zq::i18n {

// A form or a control as the localizer sees it. The toolkit adapter implements it; the registry
// only resolves names through it and hands it texts, and never owns it.
class TLocComponent {
public:
    virtual ~TLocComponent() = default;

    // The component of this name that this one owns (for a form: any control on it), or nullptr.
    virtual TLocComponent* FindComponent(std::string_view name) = 0;

    // Shows a text; a placement that does not suit the component (wrong class, missing item) is
    // left unwritten.
    virtual void WriteText(const TLocPlacement& placement) = 0;
};

} // namespace zq::i18n
