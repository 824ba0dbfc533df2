#pragma once
// Editor-set fields. Each component declares them once, beside its class, in a static
//
//   static void fields(FieldList<GameController>& f) {
//       RS_FIELD(f, numEnemy);                    // data name "numEnemy"
//       RS_FIELD(f, scoreText, Need::Required);   // a scene must set it
//       f.field("lightType", &Light::type);       // long form: the data name differs
//       RS_OPERATION(f, EndLevel);                // callable from scene data
//   }
//
// and the same list loads scene data, copies a template and dumps state for reports.
// Plain records held by value (EnemyInformation) declare theirs the same way. The component
// registry that holds these lists per type is in components.h.
#include <array>
#include <concepts>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/enums.h"
#include "core/object.h"
#include "core/resources.h"

namespace rs {

// Limits of a number in scene data; a value outside them is refused where it is read. An
// upper limit for a number that sizes an allocation or a loop (a wave of enemies, a burst of
// particles), so that no file can make the game allocate or loop without end; a lower one for
// a count, size or health that means nothing below it, so that a slip of sign is an error and
// not a level that plays as won:
//   RS_FIELD(f, numEnemy, Within{0, kMaxEnemiesPerLevel});
//   RS_FIELD(f, health, AtLeast{0});
//   RS_FIELD(f, radius, AtLeast{0.0f});
template <class N>
struct AtMost {
    N max;
};
template <class N>
AtMost(N) -> AtMost<N>;
template <class N>
struct AtLeast {
    N min;
};
template <class N>
AtLeast(N) -> AtLeast<N>;
template <class N>
struct Within {
    N min;
    N max;
};
template <class N>
Within(N, N) -> Within<N>;
template <class N>
concept BoundedNumber = std::is_same_v<N, int> || std::is_same_v<N, float>;

// Walks field values; implemented by the scene loader, the report writer and the tests.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void value(bool& v) = 0;
    virtual void value(int& v) = 0;
    virtual void value(float& v) = 0;
    virtual void value(std::string& v) = 0;
    virtual void value(Vec2& v) = 0;
    virtual void value(Vec3& v) = 0;
    virtual void value(Quat& v) = 0;  // Euler degrees in data
    virtual void value(Color& v) = 0;
    // A number with limits: readers refuse one outside; every other visitor sees a value.
    virtual void bounded(int& v, int /*min*/, int /*max*/) { value(v); }
    virtual void bounded(float& v, float /*min*/, float /*max*/) { value(v); }
    virtual void enumeration(int& v, std::span<const std::string_view> names) = 0;
    virtual void object(Ref<Object>& v) = 0;
    virtual void component(Ref<Component>& v, const std::type_info& wanted,
                           bool (*accepts)(const Component*)) = 0;
    virtual void templateObject(Template& v) = 0;
    virtual void texture(Texture& v) = 0;
    // fixedSize is 0 for a list that may have any length.
    virtual void list(std::size_t size, std::size_t fixedSize,
                      const std::function<void(std::size_t)>& resize,
                      const std::function<void(std::size_t)>& element) = 0;
    virtual void record(const std::function<void()>& body) = 0;
    virtual void field(std::string_view name, bool required, const std::function<void()>& body) = 0;
};

// Maps the objects and components of a template to those of its copy while copying fields;
// anything outside the template is kept as it is.
class RefRemap {
public:
    virtual ~RefRemap() = default;
    virtual Tracked* map(Tracked* original) const = 0;
};

enum class Need { Optional, Required };

struct FieldDesc {
    std::string name;
    bool required = false;
    std::function<void(FieldVisitor&, void*)> visit;
    std::function<void(void*, const void*, const RefRemap&)> copy;
};

struct OperationDesc {
    std::string name;
    std::function<void(void*)> call;
};

// visitValue / copyValue: one overload per kind of field value.
inline void visitValue(FieldVisitor& v, bool& x) {
    v.value(x);
}
inline void visitValue(FieldVisitor& v, int& x) {
    v.value(x);
}
inline void visitValue(FieldVisitor& v, float& x) {
    v.value(x);
}
inline void visitValue(FieldVisitor& v, std::string& x) {
    v.value(x);
}
inline void visitValue(FieldVisitor& v, Vec2& x) {
    v.value(x);
}
inline void visitValue(FieldVisitor& v, Vec3& x) {
    v.value(x);
}
inline void visitValue(FieldVisitor& v, Quat& x) {
    v.value(x);
}
inline void visitValue(FieldVisitor& v, Color& x) {
    v.value(x);
}
inline void visitValue(FieldVisitor& v, Ref<Object>& x) {
    v.object(x);
}
inline void visitValue(FieldVisitor& v, Template& x) {
    v.templateObject(x);
}
inline void visitValue(FieldVisitor& v, Texture& x) {
    v.texture(x);
}

template <class E>
requires std::is_enum_v<E>
void visitValue(FieldVisitor& v, E& x) {
    int i = static_cast<int>(x);
    v.enumeration(i, enumNames(x));
    x = static_cast<E>(i);
}

template <class T>
requires std::derived_from<T, Component>
void visitValue(FieldVisitor& v, Ref<T>& x) {
    Ref<Component> base(x.get());
    v.component(base, typeid(T),
                [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
    x = Ref<T>(dynamic_cast<T*>(base.get()));
}

template <class T>
class FieldList;

template <class R>
concept FieldRecord = !std::derived_from<R, Component> && requires(FieldList<R> & f) {
    R::fields(f);
};

template <class T>
void visitValue(FieldVisitor& v, std::vector<T>& x);
template <class T, std::size_t N>
void visitValue(FieldVisitor& v, std::array<T, N>& x);
template <FieldRecord R>
void visitValue(FieldVisitor& v, R& x);

template <class T>
void visitValue(FieldVisitor& v, std::vector<T>& x) {
    v.list(
        x.size(), 0, [&](std::size_t n) { x.resize(n); },
        [&](std::size_t i) { visitValue(v, x[i]); });
}

template <class T, std::size_t N>
void visitValue(FieldVisitor& v, std::array<T, N>& x) {
    v.list(
        N, N, [](std::size_t) {}, [&](std::size_t i) { visitValue(v, x[i]); });
}

template <class T>
void copyValue(T& dst, const T& src, const RefRemap&) {
    dst = src;
}
inline void copyValue(Ref<Object>& dst, const Ref<Object>& src, const RefRemap& remap) {
    dst = Ref<Object>(static_cast<Object*>(remap.map(src.get())));
}
template <class T>
requires std::derived_from<T, Component>
void copyValue(Ref<T>& dst, const Ref<T>& src, const RefRemap& remap) {
    dst = Ref<T>(dynamic_cast<T*>(static_cast<Component*>(remap.map(src.get()))));
}
template <class T>
void copyValue(std::vector<T>& dst, const std::vector<T>& src, const RefRemap& remap) {
    dst.resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) copyValue(dst[i], src[i], remap);
}
template <class T, std::size_t N>
void copyValue(std::array<T, N>& dst, const std::array<T, N>& src, const RefRemap& remap) {
    for (std::size_t i = 0; i < N; ++i) copyValue(dst[i], src[i], remap);
}
template <FieldRecord R>
void copyValue(R& dst, const R& src, const RefRemap& remap);

template <class T>
class FieldList {
public:
    using Owner = T;

    template <class M, class B>
    requires std::is_base_of_v<B, T> FieldList& field(std::string_view name, M B::*member,
                                                      Need need = Need::Optional) {
        FieldDesc d;
        d.name = std::string(name);
        d.required = need == Need::Required;
        d.visit = [member](FieldVisitor& v, void* self) {
            visitValue(v, static_cast<T*>(self)->*member);
        };
        d.copy = [member](void* dst, const void* src, const RefRemap& remap) {
            copyValue(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, remap);
        };
        fields.push_back(std::move(d));
        return *this;
    }

    template <BoundedNumber M, class B>
    requires std::is_base_of_v<B, T> FieldList& field(std::string_view name, M B::*member,
                                                      AtMost<M> limit, Need need = Need::Optional) {
        return limited(name, member, std::numeric_limits<M>::lowest(), limit.max, need);
    }
    template <BoundedNumber M, class B>
    requires std::is_base_of_v<B, T> FieldList& field(std::string_view name, M B::*member,
                                                      AtLeast<M> limit,
                                                      Need need = Need::Optional) {
        return limited(name, member, limit.min, std::numeric_limits<M>::max(), need);
    }
    template <BoundedNumber M, class B>
    requires std::is_base_of_v<B, T> FieldList& field(std::string_view name, M B::*member,
                                                      Within<M> limit, Need need = Need::Optional) {
        return limited(name, member, limit.min, limit.max, need);
    }

    template <class B>
    requires std::is_base_of_v<B, T> FieldList& operation(std::string_view name, void (B::*fn)()) {
        operations.push_back(
            {std::string(name), [fn](void* self) { (static_cast<T*>(self)->*fn)(); }});
        return *this;
    }

    std::vector<FieldDesc> fields;
    std::vector<OperationDesc> operations;

private:
    template <BoundedNumber M, class B>
    FieldList& limited(std::string_view name, M B::*member, M min, M max, Need need) {
        field(name, member, need);
        fields.back().visit = [member, min, max](FieldVisitor& v, void* self) {
            v.bounded(static_cast<T*>(self)->*member, min, max);
        };
        return *this;
    }
};

// The owner type of a field list, for the macros below.
template <class List>
using FieldOwner = typename std::remove_reference_t<List>::Owner;

// The common case, each name spelled once: the data name is the member's own. Extra arguments
// (Need::Required) go on to FieldList::field.
#define RS_FIELD(list, member, ...) \
    (list).field(#member, &::rs::FieldOwner<decltype(list)>::member __VA_OPT__(, ) __VA_ARGS__)
#define RS_OPERATION(list, fn) (list).operation(#fn, &::rs::FieldOwner<decltype(list)>::fn)

template <FieldRecord R>
const std::vector<FieldDesc>& recordFields() {
    static const std::vector<FieldDesc> list = [] {
        FieldList<R> f;
        R::fields(f);
        return f.fields;
    }();
    return list;
}

template <FieldRecord R>
void visitValue(FieldVisitor& v, R& x) {
    v.record([&] {
        for (const FieldDesc& d : recordFields<R>())
            v.field(d.name, d.required, [&] { d.visit(v, &x); });
    });
}

template <FieldRecord R>
void copyValue(R& dst, const R& src, const RefRemap& remap) {
    for (const FieldDesc& d : recordFields<R>()) d.copy(&dst, &src, remap);
}

}  // namespace rs
