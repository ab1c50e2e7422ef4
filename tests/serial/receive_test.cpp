// The four receive modes and the handler contract, with real bytes on a pty.
#include "pty_support.h"

#include "serial/monotonic_clock.h"
#include "support/case_name.h"

#include <stdexcept>
#include <vector>

namespace {

using Receive = PortTest;

// The handler takes at most four bytes per call, and the port calls it again while input remains:
// ten bytes announce 10, then 6, then 2. The payload includes CR, LF, XON, XOFF, 0x03, 0x1A, 0x7F
// and high bytes, which must all arrive unchanged.
TEST_F(Receive, DirectModeRepeatsUntilEverythingIsRead) {
    std::vector<std::uint32_t> announced;
    QByteArray got;
    std::vector<int> sizes;
    std::int64_t arrival = 0;
    port.OnDataAvailable = [&](DOreDorIror* p) {
        announced.push_back(p->InputCount());
        char buf[4];
        const int n = p->Read(buf, 4);
        sizes.push_back(n);
        got.append(buf, n);
        arrival = p->ArrivalMs();
    };
    open();
    const QByteArray sent = bytesOf({0x00, 0xFF, 0x0D, 0x0A, 0x11, 0x13, 0x03, 0x1A, 0x7F, 0x80});
    const std::int64_t before = ZvMonotonicMs();
    pty.write(sent);
    ASSERT_TRUE(waitUntil([&] { return got.size() == sent.size(); }));
    const std::int64_t after = ZvMonotonicMs();
    EXPECT_EQ(announced, (std::vector<std::uint32_t>{10, 6, 2}));
    EXPECT_EQ(sizes, (std::vector<int>{4, 4, 2}));
    EXPECT_EQ(got, sent);
    // ArrivalMs of the last call must fall between the send and the moment every byte had been
    // read.
    EXPECT_GE(arrival, before);
    EXPECT_LE(arrival, after);
    // Everything was read inside the handler, so nothing is left buffered.
    EXPECT_EQ(port.InputCount(), 0u);
}

TEST_F(Receive, ReadLimitsAndEmptyReadString) {
    std::vector<int> results;
    std::vector<std::uint32_t> counts;
    port.OnDataAvailable = [&](DOreDorIror* p) {
        char buf[100];
        // Zero and negative counts return 0 and consume nothing, so InputCount still reports all
        // seven bytes.
        results.push_back(p->Read(buf, 0));
        results.push_back(p->Read(buf, -5));
        counts.push_back(p->InputCount());
        results.push_back(p->Read(buf, 100));
        results.push_back(static_cast<int>(p->ReadString().size()));
    };
    open();
    pty.write("1234567");
    ASSERT_TRUE(waitUntil([&] { return results.size() == 4; }));
    // Read with room for 100 returns only the 7 available bytes, after which ReadString finds
    // nothing.
    EXPECT_EQ(results, (std::vector<int>{0, 0, 7, 0}));
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{7}));
}

TEST_F(Receive, WithoutHandlerBytesArePurgedNeverAnnounced) {
    open();
    pty.write("12345");
    // BytesReceived counts bytes even with no handler, but they are dropped rather than kept for
    // later.
    ASSERT_TRUE(waitUntil([&] { return port.BytesReceived() == 5; }));
    EXPECT_EQ(port.InputCount(), 0u);
    std::vector<QByteArray> got;
    port.OnDataAvailable = [&](DOreDorIror* p) { got.push_back(p->ReadString()); };
    pty.write("6");
    ASSERT_TRUE(waitUntil([&] { return !got.empty(); }));
    // A handler assigned later sees only new bytes, never the five that were dropped.
    EXPECT_EQ(got, (std::vector<QByteArray>{"6"}));
}

// Buffered modes: chunks written one after another, each taken by the event
// thread before the next; what each notification offered.
struct BufferedCase {
    const char* name;
    // Sets the receive mode on the port before it opens.
    std::function<void(DOreDorIror&)> mode;
    std::vector<QByteArray> chunks;
    // One expected ReadString result per handler call, in order.
    std::vector<QByteArray> notifications;
    QByteArray more;     // written afterwards: completes what waited
    QByteArray nextNote; // the notification it brings
};

void PrintTo(const BufferedCase& c, std::ostream* os) {
    *os << c.name;
}

class Buffered : public PortTest, public ::testing::WithParamInterface<BufferedCase> {};

TEST_P(Buffered, AnnouncesWhatTheModeDemands) {
    const BufferedCase& c = GetParam();
    std::vector<QByteArray> got;
    c.mode(port);
    port.OnDataAvailable = [&](DOreDorIror* p) {
        // The handler reads what is announced.
        QByteArray s;
        p->ReadString(s);
        got.push_back(s);
    };
    open();
    std::uint64_t sent = 0;
    for (const QByteArray& chunk : c.chunks) {
        pty.write(chunk);
        sent += static_cast<std::uint64_t>(chunk.size());
        // Waiting for each chunk to be counted keeps chunks from merging into one read, so the
        // split cases really arrive split.
        ASSERT_TRUE(waitUntil([&] { return port.BytesReceived() == sent; }));
    }
    // With no notifications expected this wait passes at once, and the comparison then checks that
    // none came.
    ASSERT_TRUE(waitUntil([&] { return got.size() >= c.notifications.size(); }));
    EXPECT_EQ(got, c.notifications);
    pty.write(c.more);
    // The extra bytes must bring exactly one more notification.
    ASSERT_TRUE(waitUntil([&] { return got.size() == c.notifications.size() + 1; }));
    EXPECT_EQ(got.back(), c.nextNote);
}

void lineMode(DOreDorIror& p) {
    p.setLineMode(true);
}
void threshold4(DOreDorIror& p) {
    p.setRxThresholdUse(true);
    p.setRxThresholdAmount(4);
}

// In Threshold, ten bytes at a threshold of 4 give 0123 and 4567, and 89 waits until ab makes four
// again. A lone CR is not a line end, so LineNoTerminatorYet announces nothing until CR LF
// arrives, then hands over AB, CR, x, CR, LF as one line.
INSTANTIATE_TEST_SUITE_P(
    Cases, Buffered,
    ::testing::Values(
        BufferedCase{"LineWhole",
                     lineMode,
                     {bytesOf({0x41, 0x42, 0x0D, 0x0A, 0x43, 0x44})},
                     {bytesOf({0x41, 0x42, 0x0D, 0x0A})},
                     "\r\n",
                     "CD\r\n"},
        BufferedCase{"LineSplitTerminator",
                     lineMode,
                     {bytesOf({0x41, 0x42, 0x0D}), bytesOf({0x0A, 0x43, 0x44})},
                     {bytesOf({0x41, 0x42, 0x0D, 0x0A})},
                     "\r\n",
                     "CD\r\n"},
        BufferedCase{"LineTwoInOneChunk",
                     lineMode,
                     {"AB\r\nCD\r\nE"},
                     {"AB\r\n", "CD\r\n"},
                     "\r\n",
                     "E\r\n"},
        BufferedCase{"LineNoTerminatorYet", lineMode, {"AB\r", "x"}, {}, "\r\n", "AB\rx\r\n"},
        BufferedCase{"Threshold", threshold4, {"0123456789"}, {"0123", "4567"}, "ab", "89ab"},
        BufferedCase{"ThresholdAcrossChunks", threshold4, {"01", "2"}, {}, "3", "0123"}),
    CaseName());

TEST_F(Receive, TimeoutModeAnnouncesChunksTogetherOnceTheLineIsQuiet) {
    // Long enough that a busy test machine never splits the two chunks.
    port.setRxTimeout(500);
    std::vector<QByteArray> got;
    std::int64_t arrival = 0;
    port.OnDataAvailable = [&](DOreDorIror* p) {
        got.push_back(p->ReadString());
        arrival = p->ArrivalMs();
    };
    open();
    // Three bytes are counted but not announced while the 500 ms quiet period runs; de, sent
    // within it, joins the same notification.
    pty.write("abc");
    ASSERT_TRUE(waitUntil([&] { return port.BytesReceived() == 3; }));
    EXPECT_TRUE(got.empty());
    const std::int64_t secondSent = ZvMonotonicMs();
    pty.write("de");
    ASSERT_TRUE(waitUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, (std::vector<QByteArray>{"abcde"}));
    EXPECT_GE(arrival, secondSent); // stamped with the last chunk
    // Once the line has been quiet, a single byte is announced alone.
    pty.write("f");
    ASSERT_TRUE(waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1], "f");
}

// A batch wanted (a frame's bytes): what comes while the thread rests is handed over
// together, and fewer bytes than the batch are not held once the line pauses.
TEST_F(Receive, BatchHandsOverWhatArrivesTogetherAndNeverHoldsBytesBack) {
    port.setRxBatch(200); // far more than come: the thread rests, then stops waiting
    std::vector<QByteArray> got;
    port.OnDataAvailable = [&](DOreDorIror* p) { got.push_back(p->ReadString()); };
    open();
    pty.write("abc");
    // Both writes arrive while the thread waits for a batch of 200; the line then pauses, and the
    // five bytes are handed over together rather than held.
    pty.write("de");
    ASSERT_TRUE(waitUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, (std::vector<QByteArray>{"abcde"}));
    // Every byte as it comes again.
    port.setRxBatch(0);
    // The new batch size takes effect on an open port, so f comes alone.
    pty.write("f");
    ASSERT_TRUE(waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1], "f");
}

struct ExceptionCase {
    const char* name;
    // Whether OnBGException is assigned at all.
    bool assignBg;
    // Whether the assigned reporter throws as well.
    bool bgThrows;
};

void PrintTo(const ExceptionCase& c, std::ostream* os) {
    *os << c.name;
}

class HandlerException : public PortTest, public ::testing::WithParamInterface<ExceptionCase> {};

TEST_P(HandlerException, IsSwallowedAndTheNextNotificationIsProcessed) {
    std::vector<QByteArray> got;
    std::vector<std::string> background;
    port.OnDataAvailable = [&](DOreDorIror* p) {
        got.push_back(p->ReadString());
        // Only the first call throws; the second write checks that delivery continued.
        if (got.size() == 1)
            throw std::runtime_error("handler failed");
    };
    if (GetParam().assignBg) {
        port.OnBGException = [&](DOreDorIror*, const std::exception& e) {
            background.emplace_back(e.what());
            if (GetParam().bgThrows)
                throw std::logic_error("and again");
        };
    }
    open();
    pty.write("1");
    ASSERT_TRUE(waitUntil([&] { return got.size() == 1; }));
    pty.write("2");
    ASSERT_TRUE(waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector<QByteArray>{"1", "2"}));
    const std::vector<std::string> expected = GetParam().assignBg
                                                  ? std::vector<std::string>{"handler failed"}
                                                  : std::vector<std::string>{};
    // When assigned, the reporter sees the handler's exception message once; a reporter that
    // throws too does not stop the next delivery.
    EXPECT_EQ(background, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandlerException,
                         ::testing::Values(ExceptionCase{"Unassigned", false, false},
                                           ExceptionCase{"Reported", true, false},
                                           ExceptionCase{"ReporterThrowsToo", true, true}),
                         CaseName());

TEST_F(Receive, ClosingOffersWhatABufferedModeStillHolds) {
    // A 60 s timeout keeps the three bytes buffered and unannounced for the whole test.
    port.setRxTimeout(60000);
    std::vector<std::pair<bool, QByteArray>> calls;
    port.OnDataAvailable = [&](DOreDorIror* p) {
        calls.emplace_back(p->Active(), p->ReadString());
    };
    open();
    pty.write("xyz");
    ASSERT_TRUE(waitUntil([&] { return port.InputCount() == 3; }));
    port.setActive(false);
    // The held bytes are delivered once, before setActive(false) returns and while Active() still
    // reports true.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].first);
    EXPECT_EQ(calls[0].second, "xyz");
}

TEST(ReceiveDestroy, DestroyingSkipsTheFinalDelivery) {
    Pty pty;
    // Uses COM151, so it never meets the fixture's COM150 link.
    linkComPort(151, pty.slavePath());
    int calls = 0;
    {
        // The port lives in this scope, so it is destroyed while the pty is still open and three
        // bytes are held.
        DOreDorIror port;
        port.setPort(151);
        port.setRxTimeout(60000);
        port.OnDataAvailable = [&](DOreDorIror*) { ++calls; };
        port.setActive(true);
        pty.write("xyz");
        ASSERT_TRUE(waitUntil([&] { return port.InputCount() == 3; }));
    }
    // Destruction, unlike setActive(false), delivers nothing.
    EXPECT_EQ(calls, 0);
    unlinkComPort(151);
}

} // namespace

namespace {

TEST_F(Receive, BytesHeldFromBeforeTheOpenAreDiscarded) {
    std::vector<QByteArray> got;
    port.OnDataAvailable = [&](DOreDorIror* p) { got.push_back(p->ReadString()); };
    open();
    port.setActive(false);
    pty.write("stale"); // the unit kept talking while the port was closed
    // Reopening drops what sat in the pty while the port was closed.
    open();
    pty.write("fresh");
    // Waiting only for fresh at the end also stops on a combined stalefresh delivery, which the
    // next check then rejects.
    ASSERT_TRUE(waitUntil([&] { return !got.empty() && got.back().endsWith("fresh"); }));
    EXPECT_EQ(got, (std::vector<QByteArray>{"fresh"}));
}

} // namespace
