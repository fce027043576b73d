/*
 * Keeps open handles in a process-wide table of slots and turns a HANDLE into a shared reference
 * to its object. InsertHandle fills a slot and encodes its index and generation; lookup and
 * removal both go through Decode and FindSlotLocked, which turn away a value whose generation no
 * longer matches. The table has its own lock, apart from WaitLock, which together with
 * WaitCondition serves waits and not handles.
 */
#include "win/KernelObject.h"

#include "win/WinError.h"

#include <cstdint>
#include <vector>

namespace winimpl {

namespace {

// Handle values: ((generation << kIndexBits) | (index + 1)) << 2. Windows
// hands out multiples of four; zero and -1 never occur.
constexpr unsigned kIndexBits = 20;
// With 20 bits the mask is 0xFFFFF, which is also the highest index + 1 that fits, so the table
// stops at 1048575 slots.
constexpr std::uintptr_t kIndexMask = (std::uintptr_t{1} << kIndexBits) - 1;
constexpr std::uint32_t kGenerationLimit = 1u << 30;

// A slot with a null object is free; its generation stays behind for the next handle made from it.
struct Slot
{
    std::shared_ptr<KernelObject> object;
    std::uint32_t generation = 1;
};

struct Table
{
    std::mutex lock;
    std::vector<Slot> slots;
    std::vector<std::size_t> freeSlots;
};

Table& TheTable()
{
    // Never destroyed: threads may still close handles while statics go away.
    static Table* table = new Table;
    return *table;
}

// Undoes the encoding: 0x400004 shifted right by two is 0x100001, which gives index 0 and
// generation 1. Index bits of zero are refused, since InsertHandle stores index + 1.
bool Decode(HANDLE handle, std::size_t& index, std::uint32_t& generation)
{
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value == 0 || handle == INVALID_HANDLE_VALUE || (value & 3u) != 0) {
        return false;
    }
    const std::uintptr_t body = value >> 2;
    const std::uintptr_t slot = body & kIndexMask;
    if (slot == 0) {
        return false;
    }
    index = slot - 1;
    generation = static_cast<std::uint32_t>(body >> kIndexBits);
    return true;
}

// The caller holds table.lock, and the pointer is good only that long, because a later insert may
// grow the vector and move the slots.
Slot* FindSlotLocked(Table& table, HANDLE handle)
{
    std::size_t index = 0;
    std::uint32_t generation = 0;
    if (!Decode(handle, index, generation) || index >= table.slots.size()) {
        return nullptr;
    }
    Slot& slot = table.slots[index];
    if (!slot.object || slot.generation != generation) {
        return nullptr;
    }
    return &slot;
}

} // namespace

std::mutex& WaitLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::condition_variable& WaitCondition()
{
    static std::condition_variable* cv = new std::condition_variable;
    return *cv;
}

HANDLE InsertHandle(std::shared_ptr<KernelObject> object)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    std::size_t index = 0;
    if (!table.freeSlots.empty()) {
        index = table.freeSlots.back();
        table.freeSlots.pop_back();
    } else {
        if (table.slots.size() >= kIndexMask) {
            SetLastError(ERROR_TOO_MANY_OPEN_FILES);
            return nullptr;
        }
        index = table.slots.size();
        table.slots.emplace_back();
    }
    Slot& slot = table.slots[index];
    slot.object = std::move(object);
    const std::uintptr_t body = (static_cast<std::uintptr_t>(slot.generation) << kIndexBits) | (index + 1);
    return reinterpret_cast<HANDLE>(body << 2);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    Slot* slot = FindSlotLocked(table, handle);
    if (slot == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return slot->object;
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle, ObjectKind kind)
{
    std::shared_ptr<KernelObject> object = LookupHandle(handle);
    if (object && object->kind() != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return object;
}

std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle)
{
    std::shared_ptr<KernelObject> object;
    {
        Table& table = TheTable();
        std::lock_guard<std::mutex> guard(table.lock);
        Slot* slot = FindSlotLocked(table, handle);
        if (slot == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        object = std::move(slot->object);
        slot->object.reset();
        // Raising the generation makes old copies of the handle fail to match once the slot is
        // reused. The count wraps to 1, so generation 0 is not handed out.
        slot->generation = slot->generation + 1 >= kGenerationLimit ? 1 : slot->generation + 1;
        table.freeSlots.push_back(static_cast<std::size_t>(slot - table.slots.data()));
    }
    // The table lock is already released here, so if this is the last reference the object is
    // destroyed outside it, and its destructor can use the handle table without a deadlock.
    return object;
}

std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle, ObjectKind kind)
{
    {
        std::shared_ptr<KernelObject> probe = LookupHandle(handle, kind);
        if (!probe) {
            return nullptr;
        }
    }
    return RemoveHandle(handle);
}

} // namespace winimpl
