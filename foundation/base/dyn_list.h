// Typed pointer list: DynList<T> holds T* and disposes of an element by deleting it as a T.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "foundation/base/ptr_list.h"

template <class T>
class DynList : public PtrList {
public:
    DynList() = default;
    // Frees the array only; the elements stay alive (call DeleteAll first to delete them).
    ~DynList() override = default;
    DynList(DynList&&) noexcept = default;
    DynList& operator=(DynList&&) noexcept = default;

    // Deletes the item as a T.
    void DisposeItem(void* item) override { delete static_cast<T*>(item); }

    T* At(std::uint32_t index) const { return static_cast<T*>(PtrList::At(index)); }
    T* operator[](std::uint32_t index) const { return At(index); }
    bool Add(T* item) { return PtrList::Append(item); }
    bool Append(T* item) { return PtrList::Append(item); }
    bool Insert(std::uint32_t index, T* item) { return PtrList::Insert(index, item); }
    std::uint32_t Find(const T* item, std::uint32_t start = 0) const { return PtrList::Find(item, start); }
    void Remove(T* item) { PtrList::Remove(item); }
    void Delete(T* item) { PtrList::Delete(item); }
    void RemoveEvery(T* item) { PtrList::RemoveEvery(item); }
    void DeleteEvery(T* item) { PtrList::DeleteEvery(item); }

    // Iteration over the elements as T*: for (T* item : list).
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T*;
        Iterator() = default;
        Iterator(void* const* p) : m_p(p) {}
        T* operator*() const { return static_cast<T*>(*m_p); }
        Iterator& operator++() {
            ++m_p;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++m_p;
            return old;
        }
        bool operator==(const Iterator&) const = default;

    private:
        void* const* m_p = nullptr;
    };
    Iterator begin() const { return Iterator(Items()); }
    Iterator end() const { return Iterator(Items() ? Items() + Count() : nullptr); }
};
