// Identity of everything the scene owns, and the table that tells whether an
// identity still names a live object.
#pragma once

#include <cstdint>
#include <vector>

namespace trio {

// Names one object for as long as it lives; a destroyed object's id never
// names anything again (its slot's generation moves on).
struct ObjectId {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 is the empty id

    bool empty() const { return generation == 0; }
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

class Object;

// The table of live objects: a slot per object with a generation counter, so a
// stale id is caught with one comparison.
class ObjectTable {
  public:
    static ObjectId Add(Object* object);
    static void Remove(ObjectId id);

    static bool Alive(ObjectId id) {
        return id.generation != 0 && id.slot < slots().size() && slots()[id.slot].generation == id.generation;
    }
    // The live object behind id, or nullptr.
    static Object* Get(ObjectId id) { return Alive(id) ? slots()[id.slot].object : nullptr; }

  private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // In the header, so that Alive (every Ref::get) inlines.
    static std::vector<Slot>& slots() {
        static std::vector<Slot> table;
        return table;
    }
    static std::vector<uint32_t>& freeSlots();
};

// Base of game objects and components: not copyable, registered in the table
// while it lives.
class Object {
  public:
    Object() : id_(ObjectTable::Add(this)) {}
    virtual ~Object() { ObjectTable::Remove(id_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }

  private:
    ObjectId id_;
};

}  // namespace trio
