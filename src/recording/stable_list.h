#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

// An append-only list whose elements never move: one writer thread appends, and any
// thread reads an element it knows to be there without a lock. Storage grows in segments
// of doubling size (16, 32, 64 ... elements), so no array a reader walks is ever
// reallocated under it, and an index is found with a few bit operations.
//
// StableList itself publishes nothing: a reader may read element i only when something
// else told it that i was appended (a count stored with release after the append and
// loaded with acquire, as PublishedList and PointStore do).
template <typename T> class StableList {
public:
    StableList() = default;
    ~StableList() { clear(); }
    StableList(const StableList&) = delete;
    StableList& operator=(const StableList&) = delete;
    // Moving and clearing are for one thread only: nobody may read either list meanwhile.
    StableList(StableList&& o) noexcept { take(o); }
    StableList& operator=(StableList&& o) noexcept {
        if (this != &o) {
            clear();
            take(o);
        }
        return *this;
    }

    // Writer: appends and returns the new element.
    template <typename... A> T& emplace(A&&... args) {
        const Slot s = slot(m_size);
        if (!m_segments[s.segment])
            m_segments[s.segment] = static_cast<T*>(
                // NOLINTNEXTLINE(bugprone-sizeof-expression): T may be a pointer itself
                ::operator new(segmentSize(s.segment) * sizeof(T), std::align_val_t(alignof(T))));
        T* p = ::new (static_cast<void*>(m_segments[s.segment] + s.offset))
            T(std::forward<A>(args)...);
        ++m_size;
        return *p;
    }
    // Writer: how many elements were appended (published or not).
    std::size_t appended() const { return m_size; }

    const T& operator[](std::size_t i) const {
        const Slot s = slot(i);
        return m_segments[s.segment][s.offset];
    }
    // Writer: an element it appended, to change what no reader reads yet.
    T& writable(std::size_t i) {
        const Slot s = slot(i);
        return m_segments[s.segment][s.offset];
    }

    // One thread only: drops every element and frees the storage.
    void clear() {
        for (std::size_t i = 0; i < m_size; ++i)
            writable(i).~T();
        for (std::size_t k = 0; k < MaxSegments; ++k) {
            if (m_segments[k])
                ::operator delete(m_segments[k], std::align_val_t(alignof(T)));
            m_segments[k] = nullptr;
        }
        m_size = 0;
    }

    // Bytes of storage held (segments allocated, whether filled or not).
    std::size_t bytesHeld() const {
        std::size_t bytes = 0;
        for (std::size_t k = 0; k < MaxSegments && m_segments[k]; ++k)
            bytes += segmentSize(k) * sizeof(T); // NOLINT(bugprone-sizeof-expression)
        return bytes;
    }

private:
    static constexpr std::size_t FirstShift = 4; // 16 elements in the first segment
    static constexpr std::size_t MaxSegments = 48;

    struct Slot {
        std::size_t segment;
        std::size_t offset;
    };
    static constexpr std::size_t segmentSize(std::size_t k) {
        return std::size_t{1} << (k + FirstShift);
    }
    // Segment k holds the indices from 16 * (2^k - 1) on.
    static Slot slot(std::size_t i) {
        const std::size_t j = i + (std::size_t{1} << FirstShift);
        // j >= 16 short of an overflow no list reaches; the or keeps the shift defined.
        const auto top =
            static_cast<std::size_t>(std::bit_width(j | (std::size_t{1} << FirstShift))) - 1;
        const std::size_t k = top - FirstShift;
        return {k, j - (std::size_t{1} << top)};
    }
    void take(StableList& o) {
        for (std::size_t k = 0; k < MaxSegments; ++k) {
            m_segments[k] = o.m_segments[k];
            o.m_segments[k] = nullptr;
        }
        m_size = o.m_size;
        o.m_size = 0;
    }

    T* m_segments[MaxSegments] = {};
    std::size_t m_size = 0; // writer only
};

// A StableList with a count the writer publishes: readers see the elements up to the count
// last published, never one being appended.
template <typename T> class PublishedList {
public:
    // A reader's look at the first `count` elements; they never change or move.
    class View {
    public:
        View() = default;
        View(const StableList<T>* list, std::size_t count) : m_list(list), m_count(count) {}

        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = T;
            using difference_type = std::ptrdiff_t;
            using pointer = const T*;
            using reference = const T&;
            iterator() = default;
            iterator(const StableList<T>* l, std::size_t i) : m_list(l), m_i(i) {}
            const T& operator*() const { return (*m_list)[m_i]; }
            const T* operator->() const { return &(*m_list)[m_i]; }
            iterator& operator++() {
                ++m_i;
                return *this;
            }
            iterator operator++(int) {
                iterator old = *this;
                ++m_i;
                return old;
            }
            bool operator==(const iterator& o) const { return m_i == o.m_i; }

        private:
            const StableList<T>* m_list = nullptr;
            std::size_t m_i = 0;
        };

        std::size_t size() const { return m_count; }
        bool empty() const { return m_count == 0; }
        const T& operator[](std::size_t i) const { return (*m_list)[i]; }
        const T& front() const { return (*m_list)[0]; }
        const T& back() const { return (*m_list)[m_count - 1]; }
        iterator begin() const { return {m_list, 0}; }
        iterator end() const { return {m_list, m_count}; }

    private:
        const StableList<T>* m_list = nullptr;
        std::size_t m_count = 0;
    };

    PublishedList() = default;
    PublishedList(PublishedList&& o) noexcept : m_list(std::move(o.m_list)) {
        m_published.store(o.m_published.load(std::memory_order_relaxed), std::memory_order_relaxed);
        o.m_published.store(0, std::memory_order_relaxed);
    }

    // Writer.
    template <typename... A> T& emplace(A&&... args) {
        return m_list.emplace(std::forward<A>(args)...);
    }
    std::size_t appended() const { return m_list.appended(); }
    T& writable(std::size_t i) { return m_list.writable(i); }
    const T& appendedAt(std::size_t i) const { return m_list[i]; }
    // Makes every element appended so far visible to readers.
    void publish() { m_published.store(m_list.appended(), std::memory_order_release); }
    // One thread only (nobody reads meanwhile).
    void clear() {
        m_published.store(0, std::memory_order_relaxed);
        m_list.clear();
    }

    // Readers.
    std::size_t published() const { return m_published.load(std::memory_order_acquire); }
    View view() const { return {&m_list, published()}; }
    // The first min(count, published) elements.
    View view(std::size_t count) const {
        const std::size_t n = published();
        return {&m_list, count < n ? count : n};
    }
    std::size_t bytesHeld() const { return m_list.bytesHeld(); }
    // The storage, for readers that know how much of it they may read.
    const StableList<T>& storage() const { return m_list; }

private:
    StableList<T> m_list;
    std::atomic<std::size_t> m_published{0};
};
