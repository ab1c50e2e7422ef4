#include "recording/point_store.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::uint64_t MaxOffset = std::numeric_limits<std::uint32_t>::max();

template <typename Node> inline void widen(Node& n, float y, std::uint32_t d, bool first) {
    if (first) {
        n = {y, y, y, y, d, d};
        return;
    }
    n.min = std::min(n.min, y);
    n.max = std::max(n.max, y);
    n.lastY = y;
    n.last = d;
}

template <typename Node> inline void merge(std::optional<PointStore::Range>& acc, const Node& r) {
    if (!acc) {
        acc = PointStore::Range{r.min, r.max};
        return;
    }
    acc->min = std::min(acc->min, r.min);
    acc->max = std::max(acc->max, r.max);
}

// Whole milliseconds at or after v, kept inside the 64-bit range.
std::int64_t ceilMs(double v) {
    constexpr double lim = 9.2e18;
    if (!(v > -lim))
        return -static_cast<std::int64_t>(lim);
    if (v > lim)
        return static_cast<std::int64_t>(lim);
    return static_cast<std::int64_t>(std::ceil(v));
}

std::int64_t floorMs(double v) {
    constexpr double lim = 9.2e18;
    if (!(v > -lim))
        return -static_cast<std::int64_t>(lim);
    if (v > lim)
        return static_cast<std::int64_t>(lim);
    return static_cast<std::int64_t>(std::floor(v));
}

} // namespace

// ---- Run look-ups

std::size_t PointStore::RunView::lowerBound(std::int64_t x) const {
    // Chunk k is the first whose first X is >= x: the answer is in the tail of chunk k-1
    // or at the start of chunk k.
    std::size_t lo = 0;
    std::size_t hi = chunkCount();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (run->chunkFirstX[mid] < x)
            lo = mid + 1;
        else
            hi = mid;
    }
    const std::size_t k = lo;
    if (k == 0)
        return 0;
    const Chunk& c = chunk(k - 1);
    const int n = chunkSize(k - 1);
    const std::uint64_t d = static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(c.base);
    std::size_t off = static_cast<std::size_t>(n);
    if (d <= MaxOffset)
        off = static_cast<std::size_t>(
            std::lower_bound(c.dx, c.dx + n, static_cast<std::uint32_t>(d)) - c.dx);
    return ((k - 1) << ChunkShift) + off;
}

std::size_t PointStore::RunView::lowerBoundFrom(std::size_t from, std::int64_t x) const {
    if (from >= count || xAt(from) >= x)
        return from;
    // xAt(lo) < x; grow the step until xAt(hi) >= x or the end.
    std::size_t lo = from;
    std::size_t step = 1;
    std::size_t hi = from + 1;
    while (hi < count && xAt(hi) < x) {
        lo = hi;
        step *= 2;
        hi = std::min(count, from + step);
    }
    // The answer lies in (lo, hi].
    std::size_t a = lo + 1;
    std::size_t b = hi;
    while (a < b) {
        const std::size_t mid = a + (b - a) / 2;
        if (xAt(mid) < x)
            a = mid + 1;
        else
            b = mid;
    }
    return a;
}

// ---- PointStore

PointStore::PointStore() = default;

PointStore::~PointStore() {
    freeChunks();
}

PointStore::ChunkMemory::~ChunkMemory() {
    if (!at)
        return;
    if (mapped)
        ::munmap(at, bytes);
    else
        ::operator delete(at, std::align_val_t(alignof(Chunk)));
}

void PointStore::freeChunks() {
    m_runs.clear();
    m_memory.clear();
    m_spare = nullptr;
    m_spareChunks = 0;
}

PointStore::Chunk* PointStore::newChunk() {
    // Uninitialised arrays on purpose: pages are touched only as points arrive.
    if (m_spareChunks > 0) {
        Chunk* c = ::new (m_spare) Chunk;
        m_spare += sizeof(Chunk);
        --m_spareChunks;
        return c;
    }
    void* at = ::operator new(sizeof(Chunk), std::align_val_t(alignof(Chunk)));
    m_memory.emplace_back(at, sizeof(Chunk), false);
    return ::new (at) Chunk;
}

void PointStore::reserve(std::size_t points) {
    std::size_t room = m_spareChunks * ChunkPoints;
    if (m_runs.appended() > 0) {
        const Run& r = *m_runs[m_runs.appended() - 1];
        if (r.chunks.appended() > 0)
            room +=
                static_cast<std::size_t>(ChunkPoints - r.chunks[r.chunks.appended() - 1]->count);
    }
    if (points <= room)
        return;
    const std::size_t chunks = (points - room + ChunkPoints - 1) / ChunkPoints;
    const std::size_t bytes = chunks * sizeof(Chunk);
    // A large piece comes straight from the system, in huge pages where it has them: a
    // load of hundreds of megabytes then takes its memory in a few hundred steps rather
    // than in a hundred thousand page faults.
    constexpr std::size_t HugePage = std::size_t{2} << 20;
    if (bytes >= 2 * HugePage) {
        void* at =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at != MAP_FAILED) {
            ::madvise(at, bytes, MADV_HUGEPAGE);
            m_memory.emplace_back(at, bytes, true);
            m_spare = static_cast<char*>(at);
            m_spareChunks = chunks;
            return;
        }
    }
    void* at = ::operator new(bytes, std::align_val_t(alignof(Chunk)));
    m_memory.emplace_back(at, bytes, false);
    m_spare = static_cast<char*>(at);
    m_spareChunks = chunks;
}

PointStore::PointStore(PointStore&& o) noexcept {
    *this = std::move(o);
}

PointStore& PointStore::operator=(PointStore&& o) noexcept {
    if (this == &o)
        return *this;
    freeChunks();
    m_runs = std::move(o.m_runs);
    m_breaks = std::move(o.m_breaks);
    m_memory = std::move(o.m_memory);
    m_spare = o.m_spare;
    m_spareChunks = o.m_spareChunks;
    o.m_memory.clear();
    o.m_spare = nullptr;
    o.m_spareChunks = 0;
    m_size = o.m_size;
    m_breakPending = o.m_breakPending;
    for (auto [to, from] : {std::pair{&m_runsPublished, &o.m_runsPublished},
                            std::pair{&m_breaksPublished, &o.m_breaksPublished},
                            std::pair{&m_published, &o.m_published}}) {
        to->store(from->load(std::memory_order_relaxed), std::memory_order_relaxed);
        from->store(0, std::memory_order_relaxed);
    }
    o.m_size = 0;
    o.m_breakPending = false;
    return *this;
}

PointStore::Run& PointStore::startRun(std::int64_t x) {
    Run& run = *m_runs.emplace(std::make_unique<Run>());
    run.start = m_size;
    run.lastX = x;
    return run;
}

bool PointStore::append(std::int64_t x, float y) {
    if (!std::isfinite(y))
        return false;
    Run* run = m_runs.appended() == 0 ? nullptr : m_runs.writable(m_runs.appended() - 1).get();
    if (run && (x < run->lastX || m_breakPending))
        run = nullptr; // time went back, or the line breaks: a new run
    if (run) {
        const Chunk& c = *run->chunks[run->chunks.appended() - 1];
        const std::uint64_t d = static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(c.base);
        if (c.count < ChunkPoints && d > MaxOffset)
            run = nullptr; // the offset would not fit the half-filled chunk
    }
    if (!run)
        run = &startRun(x);
    m_breakPending = false;
    Chunk* c =
        run->chunks.appended() == 0 ? nullptr : run->chunks.writable(run->chunks.appended() - 1);
    if (!c || c->count == ChunkPoints) {
        c = run->chunks.emplace(newChunk());
        c->base = x;
        c->count = 0;
        run->chunkFirstX.emplace(x);
    }
    const int k = c->count;
    const auto d = static_cast<std::uint32_t>(static_cast<std::uint64_t>(x) -
                                              static_cast<std::uint64_t>(c->base));
    c->dx[k] = d;
    c->y[k] = y;
    // The previous point's value, held until this one, in every group holding both.
    const double w =
        k == 0 ? 0.0 : static_cast<double>(c->y[k - 1]) * static_cast<double>(d - c->dx[k - 1]);
    c->s1[k >> 7] = (k & 127) == 0 ? 0.0 : c->s1[k >> 7] + w;
    c->s2[k >> 10] = (k & 1023) == 0 ? 0.0 : c->s2[k >> 10] + w;
    c->sAll = k == 0 ? 0.0 : c->sAll + w;
    widen(c->l0[k >> 4], y, d, (k & 15) == 0);
    widen(c->l1[k >> 7], y, d, (k & 127) == 0);
    widen(c->l2[k >> 10], y, d, (k & 1023) == 0);
    widen(c->all, y, d, k == 0);
    c->count = k + 1;
    ++run->count;
    run->lastX = x;
    ++m_size;
    return true;
}

// The node over points [from, to) of a chunk, from the points themselves.
PointStore::Chunk::Node PointStore::Chunk::foldPoints(int from, int to) const {
    float lo = y[from];
    float hi = y[from];
    for (int i = from + 1; i < to; ++i) {
        lo = std::min(lo, y[i]);
        hi = std::max(hi, y[i]);
    }
    return {lo, hi, y[from], y[to - 1], dx[from], dx[to - 1]};
}

// The node over child nodes [from, to).
PointStore::Chunk::Node PointStore::Chunk::foldNodes(const Node* n, int from, int to) {
    Node r = n[from];
    for (int i = from + 1; i < to; ++i) {
        r.min = std::min(r.min, n[i].min);
        r.max = std::max(r.max, n[i].max);
    }
    r.lastY = n[to - 1].lastY;
    r.last = n[to - 1].last;
    return r;
}

// Points [from, to) of the chunk were written: the nodes of every group they touch are
// made again, from the points up (a group not complete yet is made from what it holds).
void PointStore::Chunk::summarise(int from, int to) {
    for (int g = from >> 4; g <= (to - 1) >> 4; ++g)
        l0[g] = foldPoints(g << 4, std::min((g + 1) << 4, to));
    const auto up = [to](Node* parent, const Node* child, int shift, int childShift, int f) {
        const int childEnd = ((to - 1) >> childShift) + 1;
        for (int g = f >> shift; g <= (to - 1) >> shift; ++g) {
            const int first = g << (shift - childShift);
            parent[g] =
                foldNodes(child, first, std::min(first + (1 << (shift - childShift)), childEnd));
        }
    };
    up(l1, l0, 7, 4, from);
    up(l2, l1, 10, 7, from);
    up(&all, l2, 12, 10, 0);

    // The sums: groups of 128 from their points, larger ones from their children and the
    // holds that bridge two children.
    const auto held = [this](int i) {
        return static_cast<double>(y[i]) * static_cast<double>(dx[i + 1] - dx[i]);
    };
    for (int g = from >> 7; g <= (to - 1) >> 7; ++g) {
        double sum = 0.0;
        for (int i = g << 7; i + 1 < std::min((g + 1) << 7, to); ++i)
            sum += held(i);
        s1[g] = sum;
    }
    const auto fold = [&](const double* child, int childShift, int first, int end) {
        double sum = child[first];
        for (int k = first + 1; k < end; ++k)
            sum += held((k << childShift) - 1) + child[k];
        return sum;
    };
    const int ends1 = ((to - 1) >> 7) + 1;
    for (int g = from >> 10; g <= (to - 1) >> 10; ++g)
        s2[g] = fold(s1, 7, g << 3, std::min((g + 1) << 3, ends1));
    sAll = fold(s2, 10, 0, ((to - 1) >> 10) + 1);
}

std::size_t PointStore::append(const Point* points, std::size_t n) {
    std::size_t taken = 0;
    std::size_t i = 0;
    while (i < n) {
        // The first point goes the careful way (a new run or chunk where it needs one)...
        if (!append(points[i].x, points[i].y)) {
            ++i;
            continue;
        }
        ++taken;
        ++i;
        Run& run = *m_runs.writable(m_runs.appended() - 1);
        Chunk& c = *run.chunks.writable(run.chunks.appended() - 1);
        // ...then the points that go on in time and fit the chunk, straight into it.
        const int from = c.count;
        int k = from;
        std::int64_t lastX = run.lastX;
        while (i < n && k < ChunkPoints) {
            const std::int64_t x = points[i].x;
            const float y = points[i].y;
            const std::uint64_t d =
                static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(c.base);
            if (x < lastX || d > MaxOffset || !std::isfinite(y))
                break;
            c.dx[k] = static_cast<std::uint32_t>(d);
            c.y[k] = y;
            lastX = x;
            ++k;
            ++i;
        }
        if (k > from) {
            c.summarise(from, k);
            const auto added = static_cast<std::size_t>(k - from);
            c.count = k;
            run.count += added;
            run.lastX = lastX;
            m_size += added;
            taken += added;
        }
    }
    return taken;
}

void PointStore::addBreak(std::int64_t x) {
    if (m_size == 0 || m_breakPending)
        return;
    // The values recorded hold at least up to the last of them.
    const std::int64_t last = m_runs.writable(m_runs.appended() - 1)->lastX;
    m_breaks.emplace(Break{m_size, std::max(x, last)});
    m_breakPending = true;
}

void PointStore::publish() {
    m_runsPublished.store(m_runs.appended(), std::memory_order_release);
    m_breaksPublished.store(m_breaks.appended(), std::memory_order_release);
    m_published.store(m_size, std::memory_order_release);
}

void PointStore::clear() {
    m_published.store(0, std::memory_order_relaxed);
    m_runsPublished.store(0, std::memory_order_relaxed);
    m_breaksPublished.store(0, std::memory_order_relaxed);
    freeChunks();
    m_breaks.clear();
    m_size = 0;
    m_breakPending = false;
}

PointStore::Point PointStore::at(std::size_t i) const {
    Point p;
    bool found = false;
    forRuns(size(), [&](const RunView& rv) {
        if (found)
            return;
        if (i < rv.count) {
            p = {rv.xAt(i), rv.yAt(i)};
            found = true;
            return;
        }
        i -= rv.count;
    });
    return p;
}

PointStore::Cursor::Cursor(const PointStore& store, std::size_t asOf)
    : m_store(&store), m_end(store.seen(asOf)) {
    if (!done())
        enter();
}

// Finds the run, chunk and offset of m_index.
void PointStore::Cursor::enter() {
    const std::size_t runs = m_store->m_runsPublished.load(std::memory_order_acquire);
    while (m_run + 1 < runs && m_store->m_runs[m_run + 1]->start <= m_index)
        ++m_run;
    const Run& r = *m_store->m_runs[m_run];
    m_runEnd = m_run + 1 < runs && m_store->m_runs[m_run + 1]->start < m_end
                   ? m_store->m_runs[m_run + 1]->start
                   : m_end;
    m_inRun = m_index - r.start;
    m_chunk = r.chunks[m_inRun >> ChunkShift];
    m_offset = static_cast<int>(m_inRun & (ChunkPoints - 1));
}

void PointStore::Cursor::next() {
    ++m_index;
    if (done())
        return;
    ++m_inRun;
    if (m_index < m_runEnd && m_offset + 1 < ChunkPoints) {
        ++m_offset;
        return;
    }
    enter();
}

std::size_t PointStore::breakCount(std::size_t asOf) const {
    const std::size_t n = seen(asOf);
    std::size_t lo = 0;
    std::size_t hi = m_breaksPublished.load(std::memory_order_acquire);
    // Breaks are in index order: count those at or below n.
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (m_breaks[mid].index <= n)
            lo = mid + 1;
        else
            hi = mid;
    }
    return n == 0 ? 0 : lo;
}

PointStore::Break PointStore::breakAt(std::size_t i) const {
    return m_breaks[i];
}

std::optional<PointStore::Range> PointStore::valueRange(std::size_t asOf) const {
    std::optional<Range> acc;
    forRuns(seen(asOf), [&](const RunView& rv) {
        if (auto r = runMinMax(rv, 0, rv.count))
            merge(acc, *r);
    });
    return acc;
}

std::optional<std::int64_t> PointStore::firstX(std::size_t asOf) const {
    std::optional<std::int64_t> v;
    forRuns(seen(asOf), [&](const RunView& rv) {
        const std::int64_t x = rv.run->chunkFirstX[0];
        if (!v || x < *v)
            v = x;
    });
    return v;
}

std::optional<std::int64_t> PointStore::lastX(std::size_t asOf) const {
    std::optional<std::int64_t> v;
    forRuns(seen(asOf), [&](const RunView& rv) {
        const std::int64_t x = rv.xAt(rv.count - 1);
        if (!v || x > *v)
            v = x;
    });
    return v;
}

std::optional<PointStore::Point> PointStore::firstAfter(std::int64_t x, std::size_t asOf) const {
    std::optional<Point> v;
    if (x == std::numeric_limits<std::int64_t>::max())
        return v;
    forRuns(seen(asOf), [&](const RunView& rv) {
        const std::size_t i = rv.lowerBound(x + 1);
        if (i < rv.count && (!v || rv.xAt(i) < v->x))
            v = Point{rv.xAt(i), rv.yAt(i)};
    });
    return v;
}

std::optional<PointStore::Point> PointStore::lastBefore(std::int64_t x, std::size_t asOf) const {
    std::optional<Point> v;
    forRuns(seen(asOf), [&](const RunView& rv) {
        const std::size_t i = rv.lowerBound(x);
        if (i > 0 && (!v || rv.xAt(i - 1) > v->x))
            v = Point{rv.xAt(i - 1), rv.yAt(i - 1)};
    });
    return v;
}

std::optional<std::int64_t> PointStore::lastXBefore(std::int64_t x, std::size_t asOf) const {
    std::optional<std::int64_t> v;
    forRuns(seen(asOf), [&](const RunView& rv) {
        const std::size_t i = rv.lowerBound(x);
        if (i > 0 && (!v || rv.xAt(i - 1) > *v))
            v = rv.xAt(i - 1);
    });
    return v;
}

std::vector<PointStore::RunSpan> PointStore::runs(std::size_t asOf) const {
    std::vector<RunSpan> out;
    forRuns(seen(asOf), [&](const RunView& rv) {
        out.push_back({rv.run->start, rv.count, rv.run->chunkFirstX[0], rv.xAt(rv.count - 1)});
    });
    return out;
}

int PointStore::runCount(std::size_t asOf) const {
    int n = 0;
    forRuns(seen(asOf), [&n](const RunView&) { ++n; });
    return n;
}

std::optional<PointStore::Range> PointStore::runMinMax(const RunView& r, std::size_t a,
                                                       std::size_t b) {
    std::optional<Range> acc;
    while (a < b) {
        const std::size_t ci = a >> ChunkShift;
        const Chunk& c = r.chunk(ci);
        const int seenHere = r.chunkSize(ci);
        const std::size_t chunkStart = a & ~static_cast<std::size_t>(ChunkPoints - 1);
        int lo = static_cast<int>(a - chunkStart);
        const int hi = static_cast<int>(std::min<std::size_t>(b - chunkStart, seenHere));
        a = chunkStart + static_cast<std::size_t>(hi);
        if (lo == 0 && hi == ChunkPoints) {
            merge(acc, c.all);
            continue;
        }
        // Climb from single points to ever larger buckets, then come down again. Only
        // buckets wholly inside [lo, hi) are read, and those are complete.
        Range m{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
        auto take = [&m](float y0, float y1) {
            m.min = std::min(m.min, y0);
            m.max = std::max(m.max, y1);
        };
        for (; lo < hi && (lo & 15); ++lo)
            take(c.y[lo], c.y[lo]);
        for (; lo + 16 <= hi && (lo & 127); lo += 16)
            take(c.l0[lo >> 4].min, c.l0[lo >> 4].max);
        for (; lo + 128 <= hi && (lo & 1023); lo += 128)
            take(c.l1[lo >> 7].min, c.l1[lo >> 7].max);
        for (; lo + 1024 <= hi; lo += 1024)
            take(c.l2[lo >> 10].min, c.l2[lo >> 10].max);
        for (; lo + 128 <= hi; lo += 128)
            take(c.l1[lo >> 7].min, c.l1[lo >> 7].max);
        for (; lo + 16 <= hi; lo += 16)
            take(c.l0[lo >> 4].min, c.l0[lo >> 4].max);
        for (; lo < hi; ++lo)
            take(c.y[lo], c.y[lo]);
        merge(acc, m);
    }
    return acc;
}

std::optional<PointStore::Range> PointStore::minMax(std::int64_t x0, std::int64_t x1,
                                                    std::size_t asOf) const {
    std::optional<Range> acc;
    if (x1 < x0)
        return acc;
    forRuns(seen(asOf), [&](const RunView& rv) {
        const std::size_t a = rv.lowerBound(x0);
        const std::size_t b =
            x1 == std::numeric_limits<std::int64_t>::max() ? rv.count : rv.lowerBound(x1 + 1);
        if (auto r = runMinMax(rv, a, b))
            merge(acc, *r);
    });
    return acc;
}

std::optional<PointStore::Point> PointStore::pointAtOrBefore(std::int64_t x,
                                                             std::size_t asOf) const {
    const std::size_t n = seen(asOf);
    std::optional<Point> found;
    std::size_t index = 0;
    // The last run (in arrival order) that holds a point at or before x.
    forRuns(n, [&](const RunView& rv) {
        const std::size_t i =
            x == std::numeric_limits<std::int64_t>::max() ? rv.count : rv.lowerBound(x + 1);
        if (i > 0) {
            found = Point{rv.xAt(i - 1), rv.yAt(i - 1)};
            index = rv.run->start + i - 1;
        }
    });
    if (!found)
        return found;
    // The first break after that point: when it lies before x, x is in a gap.
    const std::size_t breaks = breakCount(n);
    std::size_t lo = 0;
    std::size_t hi = breaks;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (m_breaks[mid].index <= index)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < breaks && m_breaks[lo].x < x)
        return std::nullopt;
    return found;
}

void PointStore::reduce(double x0, double x1, int columns, std::vector<Reduction>& out,
                        std::size_t asOf) const {
    // Reuses the caller's buffers so that a redraw allocates nothing once warmed up.
    std::size_t used = 0;
    if (x1 >= x0 && columns > 0) {
        forRuns(seen(asOf), [&](const RunView& rv) {
            if (out.size() <= used)
                out.emplace_back();
            Reduction& r = out[used];
            r.raw = true;
            r.points.clear();
            r.columns.clear();
            r.before.reset();
            r.after.reset();
            reduceRun(rv, x0, x1, columns, r);
            if (!r.points.empty() || !r.columns.empty())
                ++used;
        });
    }
    out.resize(used);
}

void PointStore::decimate(double x0, double x1, int columns, std::vector<Polyline>& out,
                          std::size_t asOf) const {
    std::vector<Reduction> parts;
    reduce(x0, x1, columns, parts, asOf);
    out.resize(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Reduction& part = parts[i];
        Polyline& line = out[i];
        line.clear();
        if (part.raw) {
            line.swap(part.points);
            continue;
        }
        line.reserve(4 * part.columns.size() + 2);
        if (part.before)
            line.push_back(*part.before);
        for (const Column& c : part.columns) {
            line.push_back({c.firstX, c.first});
            // Visit the extreme farther from the exit first, so the line ends near it.
            const bool lowFirst = std::abs(c.last - c.max) <= std::abs(c.last - c.min);
            float lastY = c.first;
            for (float e : {lowFirst ? c.min : c.max, lowFirst ? c.max : c.min}) {
                if (e != lastY)
                    line.push_back({c.firstX, e});
                lastY = e;
            }
            if (c.lastX != c.firstX || c.last != lastY)
                line.push_back({c.lastX, c.last});
        }
        if (part.after)
            line.push_back(*part.after);
    }
}

namespace {

// The columns of a view: column c holds the whole milliseconds from bounds[c] up to
// bounds[c+1]; a cursor finds the column of each X met in order, mostly with one compare.
struct ColumnMap {
    std::vector<std::int64_t> bounds; // columns + 1 entries
    double x0 = 0.0;
    double inv = 0.0; // columns per millisecond

    ColumnMap(double viewX0, double viewX1, int columns, std::int64_t first, std::int64_t last)
        : x0(viewX0) {
        const double w = (viewX1 - viewX0) / columns;
        inv = w > 0.0 ? 1.0 / w : 0.0;
        bounds.resize(static_cast<std::size_t>(columns) + 1);
        bounds[0] = first;
        for (int c = 1; c < columns; ++c)
            bounds[static_cast<std::size_t>(c)] = ceilMs(viewX0 + c * w);
        bounds[static_cast<std::size_t>(columns)] = last + 1;
    }
    int columns() const { return static_cast<int>(bounds.size()) - 1; }
};

struct ColumnCursor {
    const ColumnMap& map;
    int c = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;     // end of column c
    std::int64_t nextEnd = 0; // end of column c + 1

    explicit ColumnCursor(const ColumnMap& m) : map(m) { set(0); }
    void set(int col) {
        const auto i = static_cast<std::size_t>(col);
        c = col;
        start = map.bounds[i];
        end = map.bounds[i + 1];
        nextEnd = i + 2 < map.bounds.size() ? map.bounds[i + 2]
                                            : std::numeric_limits<std::int64_t>::max();
    }
    // Moves to the column of x (x inside the view).
    void seek(std::int64_t x) {
        if (x >= start && x < end)
            return;
        const int n = map.columns();
        int g =
            static_cast<int>(std::clamp((static_cast<double>(x) - map.x0) * map.inv, 0.0, n - 1.0));
        while (g + 1 < n && map.bounds[static_cast<std::size_t>(g) + 1] <= x)
            ++g;
        while (g > 0 && map.bounds[static_cast<std::size_t>(g)] > x)
            --g;
        set(g);
    }
};

// Gathers nodes of the pyramid, met in X order, into columns.
struct ColumnSink {
    std::vector<PointStore::Column>& out;
    PointStore::Column cur{};
    bool open = false;

    template <typename Node> void add(int c, std::int64_t base, const Node& n) {
        if (open && cur.index == c) {
            cur.lastX = base + n.last;
            cur.last = n.lastY;
            cur.min = std::min(cur.min, n.min);
            cur.max = std::max(cur.max, n.max);
            return;
        }
        close();
        cur = {c, base + n.first, base + n.last, n.firstY, n.lastY, n.min, n.max};
        open = true;
    }
    void close() {
        if (open)
            out.push_back(cur);
        open = false;
    }
};

struct PointNode { // a single point, as a node
    float min, max, firstY, lastY;
    std::uint32_t first, last;
};

// Node sizes by level: the chunk, 1024, 128, 16 points, single points.
constexpr int LevelSize[] = {4096, 1024, 128, 16, 1};

} // namespace

void PointStore::reduceRun(const RunView& r, double x0, double x1, int columns, Reduction& out) {
    const std::int64_t first = ceilMs(x0);
    const std::int64_t last = floorMs(x1);
    const std::size_t ia = r.lowerBound(first);
    const std::size_t ib =
        last == std::numeric_limits<std::int64_t>::max() ? r.count : r.lowerBoundFrom(ia, last + 1);
    if (ia == r.count || ib == 0)
        return; // the run ends before the view or starts after it

    const std::size_t inView = ib - ia;
    if (inView <= static_cast<std::size_t>(columns) / 2) {
        out.raw = true;
        const std::size_t from = ia > 0 ? ia - 1 : 0;
        const std::size_t to = ib < r.count ? ib : r.count - 1; // inclusive
        out.points.reserve(to - from + 1);
        for (std::size_t i = from; i <= to; ++i)
            out.points.push_back({r.xAt(i), r.yAt(i)});
        return;
    }

    out.raw = false;
    if (ia > 0)
        out.before = Point{r.xAt(ia - 1), r.yAt(ia - 1)};
    if (ib < r.count)
        out.after = Point{r.xAt(ib), r.yAt(ib)};
    out.columns.reserve(static_cast<std::size_t>(columns));

    // The walking level: the largest nodes that hold at most a quarter of a column's
    // points on average; below 64 points a column, single points.
    const std::size_t perColumn = inView / static_cast<std::size_t>(columns);
    int walk = 4;
    while (walk > 0 && static_cast<std::size_t>(LevelSize[walk - 1]) * 4 <= perColumn)
        --walk;

    const ColumnMap map(x0, x1, columns, first, last);
    ColumnCursor cursor(map);
    ColumnSink sink{out.columns};
    const std::size_t firstChunk = ia >> ChunkShift;
    const std::size_t lastChunk = (ib - 1) >> ChunkShift;
    for (std::size_t ci = firstChunk; ci <= lastChunk; ++ci) {
        const Chunk& c = r.chunk(ci);
        const int seenHere = r.chunkSize(ci);
        const int lo = ci == firstChunk ? static_cast<int>(ia & (ChunkPoints - 1)) : 0;
        const int hi =
            ci == lastChunk ? static_cast<int>((ib - 1) & (ChunkPoints - 1)) + 1 : seenHere;
        // Takes a node whole when it ends before the column after the one it starts in;
        // otherwise (a sparse stretch, the view's edge, or a group still filling, whose
        // node the writer may be changing) looks at its children.
        auto visit = [&](auto&& self, int s, int level) -> void {
            const int size = LevelSize[level];
            const int end = std::min(s + size, seenHere);
            const int b = std::max(s, lo);
            const int e = std::min(end, hi);
            if (b >= e)
                return;
            if (level == 4) {
                const float y = c.y[b];
                cursor.seek(c.xAt(b));
                sink.add(cursor.c, c.base, PointNode{y, y, y, y, c.dx[b], c.dx[b]});
                return;
            }
            if (b == s && e == end && end == s + size && level >= walk) {
                const Chunk::Node& n = level == 0   ? c.all
                                       : level == 1 ? c.l2[s >> 10]
                                       : level == 2 ? c.l1[s >> 7]
                                                    : c.l0[s >> 4];
                cursor.seek(c.base + n.first);
                if (c.base + n.last < cursor.nextEnd) {
                    sink.add(cursor.c, c.base, n);
                    return;
                }
            }
            const int step = LevelSize[level + 1];
            for (int k = s; k < end; k += step)
                self(self, k, level + 1);
        };
        visit(visit, 0, 0);
    }
    sink.close();
}

std::size_t PointStore::bytesUsed() const {
    std::size_t bytes = sizeof(*this) + m_runs.bytesHeld() + m_breaks.bytesHeld();
    forRuns(size(), [&bytes](const RunView& rv) {
        bytes += sizeof(Run) + rv.run->chunks.bytesHeld() + rv.run->chunkFirstX.bytesHeld() +
                 rv.chunkCount() * sizeof(Chunk);
    });
    return bytes + m_spareChunks * sizeof(Chunk);
}

// ---- held values

namespace {

// Sums the holds of consecutive points met in order: each point holds until the next one
// met. Whole nodes come with their own sums; `prev` bridges from one piece to the next.
struct HoldWalk {
    const double* threshold = nullptr;
    bool havePrev = false;
    std::int64_t prevX = 0;
    float prevY = 0.0f;
    double weighted = 0.0;
    std::int64_t held = 0;
    std::int64_t above = 0;
    float min = std::numeric_limits<float>::infinity();
    float max = -std::numeric_limits<float>::infinity();

    void bridge(std::int64_t x) {
        if (!havePrev)
            return;
        const std::int64_t dt = x - prevX;
        weighted += static_cast<double>(prevY) * static_cast<double>(dt);
        held += dt;
        if (threshold && static_cast<double>(prevY) >= *threshold)
            above += dt;
    }
    void point(std::int64_t x, float y) {
        bridge(x);
        min = std::min(min, y);
        max = std::max(max, y);
        prevX = x;
        prevY = y;
        havePrev = true;
    }
};

} // namespace

// Time at or above the threshold between the first and the last point of the node at
// `level` starting at point s (a complete group): only the parts that cross the threshold
// are looked into.
std::int64_t PointStore::Chunk::aboveIn(int level, int s, double threshold) const {
    const Node& n = nodeAt(level, s);
    if (static_cast<double>(n.min) >= threshold)
        return static_cast<std::int64_t>(n.last) - static_cast<std::int64_t>(n.first);
    if (static_cast<double>(n.max) < threshold)
        return 0;
    const int size = LevelPoints[level];
    std::int64_t sum = 0;
    if (level == 3) {
        for (int i = s; i + 1 < s + size; ++i)
            if (static_cast<double>(y[i]) >= threshold)
                sum += static_cast<std::int64_t>(dx[i + 1]) - static_cast<std::int64_t>(dx[i]);
        return sum;
    }
    const int step = LevelPoints[level + 1];
    for (int k = s; k < s + size; k += step) {
        sum += aboveIn(level + 1, k, threshold);
        if (k + step < s + size) { // the hold from this child's last point to the next's first
            const Node& c = nodeAt(level + 1, k);
            if (static_cast<double>(c.lastY) >= threshold)
                sum += static_cast<std::int64_t>(dx[k + step]) - static_cast<std::int64_t>(c.last);
        }
    }
    return sum;
}

PointStore::Held PointStore::held(std::int64_t t0, std::int64_t t1,
                                  const std::vector<std::int64_t>& runEnds,
                                  std::optional<double> threshold, std::size_t asOf) const {
    Held acc;
    if (t1 < t0)
        return acc;
    std::size_t k = 0;
    forRuns(seen(asOf), [&](const RunView& rv) {
        const std::int64_t end = k < runEnds.size() ? runEnds[k] : rv.xAt(rv.count - 1);
        heldRun(rv, t0, t1, end, threshold ? &*threshold : nullptr, acc);
        ++k;
    });
    return acc;
}

void PointStore::heldRun(const RunView& r, std::int64_t t0, std::int64_t t1, std::int64_t runEnd,
                         const double* threshold, Held& acc) {
    const std::size_t a = r.lowerBound(t0);
    const std::size_t b =
        t1 == std::numeric_limits<std::int64_t>::max() ? r.count : r.lowerBoundFrom(a, t1 + 1);
    const auto holdEnd = [&](std::size_t i) {
        return i + 1 < r.count ? r.xAt(i + 1) : std::max(runEnd, r.xAt(i));
    };
    // Values are met in arrival order: the first of several at one X stays first, the
    // last one becomes last.
    const auto take = [&](const Point& p) {
        if (!acc.any) {
            acc.any = true;
            acc.range = {p.y, p.y};
            acc.first = acc.last = p;
            return;
        }
        acc.range.min = std::min(acc.range.min, p.y);
        acc.range.max = std::max(acc.range.max, p.y);
        if (p.x < acc.first.x)
            acc.first = p;
        if (p.x >= acc.last.x)
            acc.last = p;
    };
    const auto hold = [&](float y, std::int64_t from, std::int64_t to) {
        if (to <= from)
            return;
        const std::int64_t dt = to - from;
        acc.weighted += static_cast<double>(y) * static_cast<double>(dt);
        acc.held += dt;
        if (threshold && static_cast<double>(y) >= *threshold)
            acc.above += dt;
    };

    // The value in force at t0, recorded before the range.
    if (a > 0) {
        const std::size_t i = a - 1;
        const std::int64_t h = holdEnd(i);
        if (h > t0) {
            take({r.xAt(i), r.yAt(i)});
            hold(r.yAt(i), t0, std::min(h, t1));
        }
    }
    if (a >= b)
        return;

    // The holds between the points of [a, b), piece by piece: single points up to a group
    // boundary, whole nodes in between (only nodes wholly inside, so complete ones).
    HoldWalk w;
    w.threshold = threshold;
    std::size_t i = a;
    while (i < b) {
        const std::size_t ci = i >> ChunkShift;
        const Chunk& c = r.chunk(ci);
        const std::size_t chunkStart = i & ~static_cast<std::size_t>(ChunkPoints - 1);
        int lo = static_cast<int>(i - chunkStart);
        const int hi = static_cast<int>(std::min<std::size_t>(b - chunkStart, r.chunkSize(ci)));
        i = chunkStart + static_cast<std::size_t>(hi);
        const auto node = [&](int level, int s) {
            const Chunk::Node& n = c.nodeAt(level, s);
            w.bridge(c.base + n.first);
            w.weighted += c.sumAt(level, s);
            w.held += static_cast<std::int64_t>(n.last) - static_cast<std::int64_t>(n.first);
            if (threshold)
                w.above += c.aboveIn(level, s, *threshold);
            w.min = std::min(w.min, n.min);
            w.max = std::max(w.max, n.max);
            w.prevX = c.base + n.last;
            w.prevY = n.lastY;
            w.havePrev = true;
        };
        const auto point = [&](int k) { w.point(c.xAt(k), c.y[k]); };
        if (lo == 0 && hi == ChunkPoints) {
            node(0, 0);
            continue;
        }
        for (; lo < hi && (lo & 127); ++lo)
            point(lo);
        for (; lo + 128 <= hi && (lo & 1023); lo += 128)
            node(2, lo);
        for (; lo + 1024 <= hi; lo += 1024)
            node(1, lo);
        for (; lo + 128 <= hi; lo += 128)
            node(2, lo);
        for (; lo < hi; ++lo)
            point(lo);
    }
    acc.weighted += w.weighted;
    acc.held += w.held;
    acc.above += w.above;
    take({r.xAt(a), r.yAt(a)});
    acc.range.min = std::min(acc.range.min, w.min);
    acc.range.max = std::max(acc.range.max, w.max);
    take({r.xAt(b - 1), r.yAt(b - 1)});
    // The last point's hold, up to the end of the range.
    hold(r.yAt(b - 1), r.xAt(b - 1), std::min(holdEnd(b - 1), t1));
}
