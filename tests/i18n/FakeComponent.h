/*
 * Test double for TLocComponent: a tree of named children built with Add. It looks children up by
 * exact name, one level deep, and records each placement written to it so tests can check what a
 * localizer wrote.
 */
#pragma once

#include "i18n/LocComponent.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zq::i18n::test {

// A component tree of named children that records every text written to it.
class TFakeComponent : public TLocComponent {
public:
    // Adding a name twice replaces the earlier child, destroying it and leaving references to it
    // dangling.
    TFakeComponent& Add(const std::string& name) {
        auto& child = children_[name];
        child = std::make_unique<TFakeComponent>();
        return *child;
    }

    TLocComponent* FindComponent(std::string_view name) override {
        const auto it = children_.find(std::string(name));
        return it == children_.end() ? nullptr : it->second.get();
    }

    void WriteText(const TLocPlacement& placement) override { written.push_back(placement); }

    std::vector<TLocPlacement> written;

private:
    std::map<std::string, std::unique_ptr<TFakeComponent>> children_;
};

} // namespace zq::i18n::test
