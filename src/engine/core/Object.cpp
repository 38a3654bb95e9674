/*
 * Hands out object ids from a slot table, reusing freed slots last in, first out.
 */
#include "engine/core/Object.h"

namespace trio {

std::vector<uint32_t>& ObjectTable::freeSlots() {
    static std::vector<uint32_t> free;
    return free;
}

ObjectId ObjectTable::Add(Object* object) {
    auto& table = slots();
    auto& free = freeSlots();
    uint32_t slot = 0;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        slot = static_cast<uint32_t>(table.size());
        table.push_back({});
    }
    table[slot].object = object;
    return {slot, table[slot].generation};
}

void ObjectTable::Remove(ObjectId id) {
    // A second Remove with the same id stops here, so a slot is never listed free twice.
    if (!Alive(id)) return;
    Slot& s = slots()[id.slot];
    s.object = nullptr;
    // Generation 0 is reserved for the empty id.
    if (++s.generation == 0) s.generation = 1;
    // After {5, 1} is removed, slot 5 returns as {5, 2}.
    freeSlots().push_back(id.slot);
}

}  // namespace trio
