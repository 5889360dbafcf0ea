#pragma once

#include <string>

#include "framework/binding/TextBindings.h"

namespace Taviq::Kelvor {

/// A fixed text of the string tables on a label, rewritten when the language changes.
class BindText_LocalizedKey final : public Bindings::BindTMPTextLocalized {
public:
    std::string key;

protected:
    void BindData() override {}
    std::string LocalizedKey() override { return key; }
};

}  // namespace Taviq::Kelvor
