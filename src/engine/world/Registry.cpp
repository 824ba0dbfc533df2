/*
 * Keeps the component types and finds them by name or by C++ type; both maps point at the same
 * descriptions, which types_ owns.
 */
#include <algorithm>

#include "core/components.h"

namespace rs {

// The raw pointers must be taken before the move empties type.
void ComponentRegistry::insert(std::unique_ptr<ComponentType> type) {
    byName_[type->name] = type.get();
    byType_[type->type] = type.get();
    types_.push_back(std::move(type));
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentRegistry::all() const {
    std::vector<const ComponentType*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

}  // namespace rs
