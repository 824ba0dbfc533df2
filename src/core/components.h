#pragma once
// The component types scene data may name: how to make one, which ticks it has, its fields
// and its operations. Each subsystem registers its own, by the class name:
//
//   RS_REGISTER(registry, GunScript);   // scene data says "type": "GunScript"
//
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/fields.h"
#include "core/object.h"

namespace rs {

// Which ticks a component type overrides; the loop calls only those, so a component that
// only has a frame tick costs nothing in the other passes.
enum TickHooks : unsigned {
    kFrameTickHook = 1,
    kLateFrameTickHook = 2,
    kPhysicsTickHook = 4,
    kGuiPassHook = 8,
    kAllTickHooks = 15,
};

template <class T>
constexpr unsigned tickHooksOf() {
    // Taking the address through T gives a member of Component unless T (or a base between)
    // declares the hook itself.
    unsigned h = 0;
    if (!std::is_same_v<decltype(&T::frameTick), void (Component::*)()>) h |= kFrameTickHook;
    if (!std::is_same_v<decltype(&T::lateFrameTick), void (Component::*)()>)
        h |= kLateFrameTickHook;
    if (!std::is_same_v<decltype(&T::physicsTick), void (Component::*)()>) h |= kPhysicsTickHook;
    if (!std::is_same_v<decltype(&T::guiPass), void (Component::*)()>) h |= kGuiPassHook;
    return h;
}

// A component type known to scene data: how to make one, its fields and its operations.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    unsigned tickHooks = kAllTickHooks;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldDesc> fields;
    std::vector<OperationDesc> operations;

    const OperationDesc* findOperation(std::string_view op) const {
        for (auto& o : operations)
            if (o.name == op) return &o;
        return nullptr;
    }
};

class ComponentRegistry {
public:
    template <class T>
    requires std::derived_from<T, Component>
    void add(std::string_view name) {
        auto t = std::make_unique<ComponentType>();
        t->name = std::string(name);
        t->type = typeid(T);
        t->tickHooks = tickHooksOf<T>();
        if constexpr (std::is_default_constructible_v<T>)
            t->create = [] { return std::unique_ptr<Component>(new T()); };
        FieldList<T> f;
        if constexpr (requires { T::fields(f); }) T::fields(f);
        t->fields = std::move(f.fields);
        t->operations = std::move(f.operations);
        insert(std::move(t));
    }

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    const ComponentType* typeOf(const Component& c) const { return find(typeid(c)); }
    std::vector<const ComponentType*> all() const;

private:
    void insert(std::unique_ptr<ComponentType> type);
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, const ComponentType*> byName_;
    std::unordered_map<std::type_index, const ComponentType*> byType_;
};

// The registry of the running engine.
ComponentRegistry& componentRegistry();

}  // namespace rs

// The data name is the class name as written, so write it unqualified.
#define RS_REGISTER(registry, Type) (registry).add<Type>(#Type)
