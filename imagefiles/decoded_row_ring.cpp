/*
 * Lends fixed-size row buffers from one allocation of slots and records which slot each image row
 * got. Slots of rows before the point the caller names are handed back for reuse.
 */
#include "imagefiles/decoded_row_ring.h"

#include <algorithm>
#include <new>

DecodedRowRing::DecodedRowRing(std::size_t rowBytes, int slots, int imageRows) : m_rowBytes(rowBytes) {
    const std::optional<std::size_t> bytes = CheckedMultiply(rowBytes, slots);
    // On an overflowing size, zero bytes, no rows or a failed allocation, the constructor returns
    // before m_slotCount is set.
    if (!bytes || *bytes == 0 || imageRows <= 0)
        return;
    try {
        m_slotOfRow.assign(static_cast<std::size_t>(imageRows), kNoSlot);
        m_freeSlots.reserve(static_cast<std::size_t>(slots));
    } catch (const std::bad_alloc&) {
        return;
    }
    m_memory.reset(static_cast<std::uint8_t*>(MemAlloc(*bytes)));
    if (m_memory)
        m_slotCount = slots;
}

std::uint8_t* DecodedRowRing::Take(int y, int rowsGivenBack) {
    // Rows from y on are not decoded yet: their slots, if any, are put back once they are.
    GiveBackSlotsBefore(std::min(y, rowsGivenBack));
    int slot = kNoSlot;
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else if (m_slotsUsed < m_slotCount) {
        slot = m_slotsUsed++;
    } else {
        return nullptr;
    }
    m_slotOfRow[static_cast<std::size_t>(y)] = slot;
    return Slot(slot);
}

void DecodedRowRing::GiveBackSlotsBefore(int end) {
    // m_rowsChecked only grows, so each row's slot is handed back at most once.
    for (; m_rowsChecked < end; ++m_rowsChecked) {
        if (const int slot = m_slotOfRow[static_cast<std::size_t>(m_rowsChecked)]; slot != kNoSlot)
            m_freeSlots.push_back(slot);
    }
}
