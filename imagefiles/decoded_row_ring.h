// A few rows of memory that the decoding of a large image reuses in place, as a streaming decoder keeps its
// strips: once its user gives rows back, a row is decoded into the slot given back last instead of into the
// image's own row, whose fresh pages the system would have to clear first, and which would leave the cache
// before it is read. A slot is taken again only after the row it holds was given back; when every slot still
// holds a row in use, or the ring has no memory, the row goes to the image as before.
//
// Only the decoding thread takes slots; a row's slot is set before the row is published as decoded, and then
// read by its user without a lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/base/memory.h"

class DecodedRowRing {
public:
    // Room for `slots` rows of rowBytes each, for an image of imageRows rows. The memory is asked for at once
    // but only the slots used are ever touched. A ring without it (IsOk false) is not to be used.
    DecodedRowRing(std::size_t rowBytes, int slots, int imageRows);

    bool IsOk() const { return m_memory != nullptr; }
    // A slot for row y, the slot given back last (the warmest in the cache); the rows above rowsGivenBack are
    // no longer read. Null when every slot holds a row still in use.
    std::uint8_t* Take(int y, int rowsGivenBack);
    // The slot holding row y, once it is decoded; null when the row is in the image instead.
    std::uint8_t* Find(int y) const {
        const int slot = m_slotOfRow[static_cast<std::size_t>(y)];
        return slot == kNoSlot ? nullptr : Slot(slot);
    }

private:
    static constexpr int kNoSlot = -1;

    std::uint8_t* Slot(int slot) const { return m_memory.get() + static_cast<std::size_t>(slot) * m_rowBytes; }
    // Puts back the slots of the rows given back since the last call, among those above row `end`.
    void GiveBackSlotsBefore(int end);

    std::size_t m_rowBytes;
    MemBytes m_memory;
    std::vector<int> m_slotOfRow;  // per row of the image: its slot, or kNoSlot
    std::vector<int> m_freeSlots;  // given back, taken from the back
    int m_slotCount = 0;
    int m_slotsUsed = 0;  // the slots ever handed out: those before this one
    int m_rowsChecked = 0;  // the rows above this one had their slots put back
};
