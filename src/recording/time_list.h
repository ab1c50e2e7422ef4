#pragma once

#include "recording/stable_list.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// An append-only list of things at a time on the time line (marks, stream starts): one
// writer appends and publishes, any thread reads the published part without a lock and
// finds the items inside a time range by binary search, in O(log n + k) for k items
// found, however many there are. Items come in time order as a recording grows; where
// one lies before the previous one (a file that holds them unsorted) a new sorted run
// begins, and each run is searched on its own.
template <typename T> class OscTimeList {
public:
    class View {
    public:
        View() = default;
        View(const OscTimeList* list, std::size_t count) : m_list(list), m_count(count) {}

        using iterator = typename PublishedList<T>::View::iterator;
        std::size_t size() const { return m_count; }
        bool empty() const { return m_count == 0; }
        const T& operator[](std::size_t i) const { return m_list->m_items.storage()[i]; }
        const T& front() const { return (*this)[0]; }
        const T& back() const { return (*this)[m_count - 1]; }
        iterator begin() const { return {m_list ? &m_list->m_items.storage() : nullptr, 0}; }
        iterator end() const { return {m_list ? &m_list->m_items.storage() : nullptr, m_count}; }

        // Calls f(item) for every item with x0 <= x <= x1, in list order within each run.
        template <typename F> void forEachIn(std::int64_t x0, std::int64_t x1, F&& f) const {
            forEachSkipping(x0, x1, [&f](const T& item) {
                f(item);
                return item.x; // not forward: the next item
            });
        }
        // Like forEachIn, but f(item) returns the time to go on from: the items before it
        // are passed over by a binary search. Drawing one item per pixel column this way
        // costs O(columns log n), however many items the range holds.
        template <typename F> void forEachSkipping(std::int64_t x0, std::int64_t x1, F&& f) const {
            if (!m_list || m_count == 0 || x1 < x0)
                return;
            const std::size_t runs = m_list->m_runsPublished.load(std::memory_order_acquire);
            for (std::size_t r = 0; r < runs; ++r) {
                const std::size_t a = m_list->m_runStarts[r];
                if (a >= m_count)
                    break;
                std::size_t b = m_count;
                if (r + 1 < runs && m_list->m_runStarts[r + 1] < m_count)
                    b = m_list->m_runStarts[r + 1];
                std::size_t i = lowerBound(a, b, x0);
                while (i < b && (*this)[i].x <= x1) {
                    const std::int64_t next = f((*this)[i]);
                    i = next <= (*this)[i].x ? i + 1 : lowerBound(i + 1, b, next);
                }
            }
        }
        // How many items lie within [x0, x1].
        std::size_t countIn(std::int64_t x0, std::int64_t x1) const {
            std::size_t n = 0;
            forEachIn(x0, x1, [&n](const T&) { ++n; });
            return n;
        }

    private:
        // The first index in [lo, hi) whose item lies at or after x (items sorted there).
        std::size_t lowerBound(std::size_t lo, std::size_t hi, std::int64_t x) const {
            while (lo < hi) {
                const std::size_t mid = lo + (hi - lo) / 2;
                if ((*this)[mid].x < x)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            return lo;
        }

        const OscTimeList* m_list = nullptr;
        std::size_t m_count = 0;
    };

    OscTimeList() = default;
    OscTimeList(const OscTimeList&) = delete;
    OscTimeList& operator=(const OscTimeList&) = delete;

    // Writer.
    const T& append(const T& item) {
        const std::size_t n = m_items.appended();
        if (n == 0 || item.x < m_items.appendedAt(n - 1).x)
            m_runStarts.emplace(n);
        return m_items.emplace(item);
    }
    std::size_t appended() const { return m_items.appended(); }
    const T& appendedAt(std::size_t i) const { return m_items.appendedAt(i); }
    void publish() {
        m_runsPublished.store(m_runStarts.appended(), std::memory_order_release);
        m_items.publish();
    }
    // One thread only.
    void clear() {
        m_items.clear();
        m_runStarts.clear();
        m_runsPublished.store(0, std::memory_order_relaxed);
    }

    // Readers.
    std::size_t published() const { return m_items.published(); }
    View view() const { return {this, published()}; }
    View view(std::size_t count) const {
        const std::size_t n = published();
        return {this, count < n ? count : n};
    }
    std::size_t bytesHeld() const { return m_items.bytesHeld() + m_runStarts.bytesHeld(); }

private:
    PublishedList<T> m_items;
    StableList<std::size_t> m_runStarts; // where each sorted run begins
    std::atomic<std::size_t> m_runsPublished{0};
};
