#pragma once

#include "recording/stable_list.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

// The points of one oscillogram series, in arrival order, built for recordings of many
// hours: appending is O(1) with no sort and no per-point reallocation, and every chunk
// of points carries a min/max pyramid, so that a view of the whole recording costs about
// as much to compute as a view of one minute.
//
// X is a whole millisecond count (64-bit), Y a 32-bit float (the converters' values are
// 32-bit floats already). Inside a chunk X is kept as a 32-bit offset from the chunk's
// first X: about 9.8 bytes per point, summary included. The summary also keeps, per group of
// 128 points and more, the sum of each value times the time until the next point, so that
// a time-weighted mean over hours reads a few hundred sums rather than every point.
//
// Points arrive in time order. A point whose X lies before the previous one (or more than
// 49 days after its chunk's start) opens a new run, and so does the first point after a
// break: every run is in time order, which the look-ups rely on, and the runs together
// keep the arrival order. Lines are never drawn from one run into the next.
//
// Threads: one writer (the link thread, or whoever builds a store nobody reads yet)
// appends and then publish()es; any number of readers on other threads read without a
// lock and see exactly the points published, never one being appended. Chunks, runs and
// their indexes live in storage that never moves, and a reader never reads a summary node
// whose group of points is not complete within what it sees: it computes that tail from
// the points themselves. Every read takes an optional `asOf`: it then reads as if only the
// first asOf points had been published (a window reads all series of a recording at the
// same frame that way, see OscRecording::snapshot).
class PointStore {
public:
    struct Point {
        std::int64_t x = 0;
        float y = 0.0f;
        bool operator==(const Point&) const = default;
    };

    struct Range {
        float min = 0.0f;
        float max = 0.0f;
    };

    // Where the line breaks: every point with an index below `index` was recorded before the
    // break, every other one after it, and the values before it hold until `x` at most.
    struct Break {
        std::size_t index = 0;
        std::int64_t x = 0;
        bool operator==(const Break&) const = default;
    };

    // "Everything published", for the reads' asOf.
    static constexpr std::size_t Latest = std::numeric_limits<std::size_t>::max();

    static constexpr int ChunkShift = 12;
    static constexpr int ChunkPoints = 1 << ChunkShift;

    PointStore();
    ~PointStore();
    // Moving and clear() are for one thread only: nobody may read the store meanwhile.
    PointStore(PointStore&&) noexcept;
    PointStore& operator=(PointStore&&) noexcept;
    PointStore(const PointStore&) = delete;
    PointStore& operator=(const PointStore&) = delete;

    // ---- the writer

    // Appends one point. A Y that is not a finite number is no measurement and is refused
    // (returns false); nothing else is. Readers see it after the next publish().
    bool append(std::int64_t x, float y);
    // Appends many at once, the same as one by one but several times faster (a loader's
    // way); returns how many were taken.
    std::size_t append(const Point* points, std::size_t n);
    // Breaks the line after the points appended so far: the next point starts a new run, and
    // the values before the break hold until x at most (and at least until the last of
    // them). Nothing happens before the first point, nor when the line is broken already
    // with no point since.
    void addBreak(std::int64_t x);
    // Makes room for that many points more in one piece of memory (a loader that knows how
    // many come), so that the memory is taken at once rather than chunk by chunk.
    void reserve(std::size_t points);
    // Makes every point and break appended so far visible to readers (a release store).
    void publish();
    // Points appended, published or not.
    std::size_t appended() const { return m_size; }
    // Drops every point and frees the memory. One thread only.
    void clear();

    // ---- readers, from any thread

    // Points published (an acquire load); the reads below see these.
    std::size_t size() const { return m_published.load(std::memory_order_acquire); }
    bool empty() const { return size() == 0; }
    // The i-th point in arrival order (i < a size() this thread has seen).
    Point at(std::size_t i) const;
    Point last() const { return at(size() - 1); }

    // Calls f(x, y) for every point in arrival order (for saving).
    template <typename F> void forEach(F&& f, std::size_t asOf = Latest) const {
        forEachFrom(0, std::forward<F>(f), asOf);
    }
    // The same from the point with index `from` on (what a journal has not written yet).
    template <typename F>
    void forEachFrom(std::size_t from, F&& f, std::size_t asOf = Latest) const;

    // Walks the points seen in arrival order, one at a time (for merging several series).
    class Cursor;

    // The breaks among the points seen (those with index <= the points seen), in order.
    std::size_t breakCount(std::size_t asOf = Latest) const;
    Break breakAt(std::size_t i) const;

    // Smallest and largest Y over all points; nullopt when empty.
    std::optional<Range> valueRange(std::size_t asOf = Latest) const;
    std::optional<std::int64_t> firstX(std::size_t asOf = Latest) const;
    std::optional<std::int64_t> lastX(std::size_t asOf = Latest) const;

    // Min and max of Y over the points with x0 <= X <= x1.
    std::optional<Range> minMax(std::int64_t x0, std::int64_t x1, std::size_t asOf = Latest) const;
    // The latest point (in arrival order) with X <= x: the value a step-wise reading shows
    // at x. None when there is no such point, or when a break lies between it and x (the
    // break's X is below x): in a gap no value is in force.
    std::optional<Point> pointAtOrBefore(std::int64_t x, std::size_t asOf = Latest) const;
    // The earliest point with X after x, and the latest with X before x, breaks or not:
    // where a reading was taken next and last (stepping through a recording).
    std::optional<Point> firstAfter(std::int64_t x, std::size_t asOf = Latest) const;
    std::optional<Point> lastBefore(std::int64_t x, std::size_t asOf = Latest) const;

    // What one column of a view holds: its first and last point, its lowest and highest Y.
    struct Column {
        int index = 0;
        std::int64_t firstX = 0;
        std::int64_t lastX = 0;
        float first = 0.0f;
        float last = 0.0f;
        float min = 0.0f;
        float max = 0.0f;
    };
    using Polyline = std::vector<Point>;
    // One run's part of a view: its points as they are where they are few, else one Column
    // per column that holds points; with the points just before and after the view, so
    // lines leave the view at the right slope. A line never joins two runs: a break (or a
    // step back in time) always starts a new Reduction.
    struct Reduction {
        bool raw = true;
        Polyline points;             // raw: the points, the outer two included
        std::vector<Column> columns; // otherwise, in column order
        std::optional<Point> before;
        std::optional<Point> after;
    };

    // Reduces the view [x0, x1], divided into `columns` equal columns, to at most one
    // Column per column and run. Column c covers the whole milliseconds from ceil(x0 + c*w)
    // up to ceil(x0 + (c+1)*w), the last one up to x1. Where the view holds many points per
    // column, the walk reads one level of the min/max pyramid in order (nodes of about a
    // quarter column or less), so its cost follows the number of columns, not of points;
    // a node that crosses into the next column counts for the column it starts in, which
    // puts a point at most one column early, never in a wrong value. Fewer points per
    // column are placed exactly.
    void reduce(double x0, double x1, int columns, std::vector<Reduction>& out,
                std::size_t asOf = Latest) const;

    // The same view as polylines, one per run: where a run has many points, each column
    // gives its first point, its lowest and highest Y (at the first point's X) and its last
    // point, so every spike and every vertical edge survives.
    void decimate(double x0, double x1, int columns, std::vector<Polyline>& out,
                  std::size_t asOf = Latest) const;

    // The greatest X below x; none when no point lies before x.
    std::optional<std::int64_t> lastXBefore(std::int64_t x, std::size_t asOf = Latest) const;

    // ---- values held over time

    // A run as readers see it: the store's index of its first point, how many it holds,
    // its first and last X.
    struct RunSpan {
        std::size_t start = 0;
        std::size_t count = 0;
        std::int64_t firstX = 0;
        std::int64_t lastX = 0;
    };
    std::vector<RunSpan> runs(std::size_t asOf = Latest) const;

    // What the values in force over [t0, t1] come to. A value holds from its X until the
    // next point of its run; the last point of run r (in runs() order) until runEnds[r]
    // (its own X at least; the caller knows where stretches end). The values counted are
    // the points with t0 <= X <= t1 and the one in force at t0; each counts for the part
    // of its hold within [t0, t1].
    struct Held {
        bool any = false;       // some value counted
        Range range;            // their lowest and highest
        Point first;            // the earliest of them (of several at one X, the first to come)
        Point last;             // the latest (of several at one X, the last to come)
        double weighted = 0.0;  // the sum of value times milliseconds held
        std::int64_t held = 0;  // milliseconds held
        std::int64_t above = 0; // of those, with a value at or above the threshold
    };
    // Reads whole summary nodes wherever they lie inside the range: the cost follows the
    // runs and chunks of 4096 points in the range plus at most a few hundred points at the
    // range's ends in each run. The time above a threshold looks into a node only where
    // its values cross the threshold, and at single points only within groups of 16 that
    // cross it: a line that crosses the threshold rarely costs about as much as the mean,
    // a noise around the threshold up to a walk over its points.
    Held held(std::int64_t t0, std::int64_t t1, const std::vector<std::int64_t>& runEnds,
              std::optional<double> threshold = std::nullopt, std::size_t asOf = Latest) const;

    int runCount(std::size_t asOf = Latest) const;
    // Memory held for the points and their summary, in bytes (the writer's figure).
    std::size_t bytesUsed() const;

private:
    struct Chunk;
    struct Run;
    struct RunView;

    std::size_t seen(std::size_t asOf) const {
        const std::size_t n = size();
        return asOf < n ? asOf : n;
    }
    // Calls f(RunView) for each run holding some of the first n points, in order.
    template <typename F> void forRuns(std::size_t n, F&& f) const;
    Run& startRun(std::int64_t x);
    static std::optional<Range> runMinMax(const RunView& r, std::size_t a, std::size_t b);
    static void reduceRun(const RunView& r, double x0, double x1, int columns, Reduction& out);
    static void heldRun(const RunView& r, std::int64_t t0, std::int64_t t1, std::int64_t runEnd,
                        const double* threshold, Held& acc);

    // Memory the chunks live in: one chunk, or many reserved at once.
    struct ChunkMemory {
        void* at = nullptr;
        std::size_t bytes = 0;
        bool mapped = false;
        ChunkMemory() = default;
        ChunkMemory(void* a, std::size_t b, bool m) : at(a), bytes(b), mapped(m) {}
        ChunkMemory(ChunkMemory&& o) noexcept : at(o.at), bytes(o.bytes), mapped(o.mapped) {
            o.at = nullptr;
        }
        ChunkMemory& operator=(ChunkMemory&&) = delete;
        ~ChunkMemory();
    };
    Chunk* newChunk();
    void freeChunks();

    StableList<std::unique_ptr<Run>> m_runs;
    StableList<Break> m_breaks;
    // Writer only.
    std::size_t m_size = 0;
    bool m_breakPending = false;
    std::vector<ChunkMemory> m_memory;
    char* m_spare = nullptr; // reserved chunks not taken yet
    std::size_t m_spareChunks = 0;
    // Published by the writer, in this order before m_published: a reader that sees a point
    // count sees at least the runs and breaks that held them.
    std::atomic<std::size_t> m_runsPublished{0};
    std::atomic<std::size_t> m_breaksPublished{0};
    std::atomic<std::size_t> m_published{0};
};

// ---- implementation details needed by the template

struct PointStore::Chunk {
    // A node of the pyramid: min/max of Y, and the first and last point (X as offsets),
    // so that a walk over a view reads the summary and never the points. A node is written
    // while its group fills and never again once the group is complete.
    struct Node {
        float min;
        float max;
        float firstY;
        float lastY;
        std::uint32_t first;
        std::uint32_t last;
    };

    std::int64_t base = 0; // X of the chunk's first point
    int count = 0;         // writer only: readers count from the points they see
    std::uint32_t dx[ChunkPoints];
    float y[ChunkPoints];
    // Nodes over 16, 128 and 1024 points, and over the whole chunk.
    Node l0[ChunkPoints / 16];
    Node l1[ChunkPoints / 128];
    Node l2[ChunkPoints / 1024];
    Node all;
    // For the nodes over 128 points and more: the sum of y times the time to the next
    // point, over the points of the group but its last (whose next point lies beyond it).
    // Written and complete as the nodes are.
    double s1[ChunkPoints / 128];
    double s2[ChunkPoints / 1024];
    double sAll;

    // Levels by node size: 0 the chunk, 1 of 1024 points, 2 of 128, 3 of 16.
    static constexpr int LevelPoints[] = {ChunkPoints, 1024, 128, 16};
    const Node& nodeAt(int level, int s) const {
        return level == 0 ? all : level == 1 ? l2[s >> 10] : level == 2 ? l1[s >> 7] : l0[s >> 4];
    }
    double sumAt(int level, int s) const {
        return level == 0 ? sAll : level == 1 ? s2[s >> 10] : s1[s >> 7];
    }
    // Time at or above the threshold from the first to the last point of a complete node.
    std::int64_t aboveIn(int level, int s, double threshold) const;

    std::int64_t xAt(int i) const { return base + static_cast<std::int64_t>(dx[i]); }
    // Makes the nodes over points [from, to) again (to: the points the chunk holds).
    void summarise(int from, int to);
    Node foldPoints(int from, int to) const;
    static Node foldNodes(const Node* n, int from, int to);
};

struct PointStore::Run {
    std::size_t start = 0;     // the store's index of its first point; set before publishing
    StableList<Chunk*> chunks; // every chunk full but the last; the store owns them
    StableList<std::int64_t> chunkFirstX; // for the chunk search
    // Writer only.
    std::size_t count = 0;
    std::int64_t lastX = 0;
};

// A run as a reader sees it: its first `count` points.
struct PointStore::RunView {
    const Run* run = nullptr;
    std::size_t count = 0;

    const Chunk& chunk(std::size_t ci) const { return *run->chunks[ci]; }
    std::size_t chunkCount() const { return (count + ChunkPoints - 1) >> ChunkShift; }
    // Points of chunk ci that are seen.
    int chunkSize(std::size_t ci) const {
        const std::size_t first = ci << ChunkShift;
        return count - first >= static_cast<std::size_t>(ChunkPoints)
                   ? ChunkPoints
                   : static_cast<int>(count - first);
    }
    std::int64_t xAt(std::size_t i) const {
        return chunk(i >> ChunkShift).xAt(static_cast<int>(i & (ChunkPoints - 1)));
    }
    float yAt(std::size_t i) const { return chunk(i >> ChunkShift).y[i & (ChunkPoints - 1)]; }
    // First index with X >= x (count when none).
    std::size_t lowerBound(std::int64_t x) const;
    // First index >= from with X >= x, searching forward from `from` in growing steps.
    std::size_t lowerBoundFrom(std::size_t from, std::int64_t x) const;
};

class PointStore::Cursor {
public:
    explicit Cursor(const PointStore& store, std::size_t asOf = Latest);
    bool done() const { return m_index >= m_end; }
    Point point() const { return {m_chunk->xAt(m_offset), m_chunk->y[m_offset]}; }
    // The store's index of the point.
    std::size_t index() const { return m_index; }
    void next();

private:
    void enter();
    const PointStore* m_store;
    std::size_t m_end;        // points seen
    std::size_t m_index = 0;  // the store's index of the point
    std::size_t m_run = 0;    // the run it is in
    std::size_t m_runEnd = 0; // the store's index after that run
    std::size_t m_inRun = 0;  // its index within the run
    const Chunk* m_chunk = nullptr;
    int m_offset = 0; // its index in the chunk
};

template <typename F> void PointStore::forRuns(std::size_t n, F&& f) const {
    if (n == 0)
        return;
    const std::size_t runs = m_runsPublished.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < runs; ++i) {
        const Run& r = *m_runs[i];
        if (r.start >= n)
            break;
        std::size_t end = n;
        if (i + 1 < runs && m_runs[i + 1]->start < n)
            end = m_runs[i + 1]->start;
        f(RunView{&r, end - r.start});
    }
}

template <typename F>
void PointStore::forEachFrom(std::size_t from, F&& f, std::size_t asOf) const {
    forRuns(seen(asOf), [&](const RunView& rv) {
        if (from >= rv.count) {
            from -= rv.count;
            return;
        }
        for (std::size_t ci = from >> ChunkShift; ci < rv.chunkCount(); ++ci) {
            const Chunk& c = rv.chunk(ci);
            const int first =
                ci == (from >> ChunkShift) ? static_cast<int>(from & (ChunkPoints - 1)) : 0;
            const int n = rv.chunkSize(ci);
            for (int i = first; i < n; ++i)
                f(c.xAt(i), c.y[i]);
        }
        from = 0;
    });
}
