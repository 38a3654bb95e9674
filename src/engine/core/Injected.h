// Injected<I>: how a lower layer of the game reaches an object of a layer above
// it without including it. The lower layer declares the small interface I it
// needs, deriving from Injected<I>; the upper layer's object implements I and,
// when it wakes, provides the way to find the live one (its Instance).
#pragma once

namespace trio {

template <class I>
class Injected {
  public:
    using Finder = I* (*)();

    // The live implementation, or nullptr: none was provided yet, or the one
    // provided finds nothing (its object is gone).
    static I* Current() { return finder_ ? finder_() : nullptr; }
    // Names how to find the live implementation; a later call replaces it.
    static void Provide(Finder finder) { finder_ = finder; }

  protected:
    ~Injected() = default;

  private:
    static inline Finder finder_ = nullptr;
};

}  // namespace trio
