// Ref<T>: how a component holds another object or component. It reads as empty
// once the target is destroyed, so "a missing optional reference is skipped" is
// an if.
#pragma once

#include <cassert>
#include <concepts>
#include <type_traits>

#include "engine/core/Object.h"

namespace trio {

template <class T>
class Ref {
  public:
    using element_type = T;

    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target), id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::derived_from<U, T> &&(!std::same_as<U, T>)Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target, or nullptr once it has been destroyed (or was never set).
    T* get() const { return ObjectTable::Alive(id_) ? target_ : nullptr; }
    explicit operator bool() const { return ObjectTable::Alive(id_); }
    T* operator->() const {
        T* t = get();
        assert(t && "Ref is empty: test it before use");
        return t;
    }
    T& operator*() const { return *operator->(); }

    void reset() { *this = Ref(); }
    ObjectId id() const { return id_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  private:
    T* target_ = nullptr;
    ObjectId id_;
};

// Casts a reference to a derived type; empty when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.get()));
}

}  // namespace trio
