// The link's health figures against scripted streams with known damage.
#include "support/engine_access.h"
#include "support/link_rig.h"

#include "link/link_quality.h"
#include "protocol/registers.h"

#include <gtest/gtest.h>

namespace {

ByteString hex(const char* h) {
    return ByteString::fromHex(h);
}

class Quality : public ::testing::Test {
protected:
    void selectEcu(std::initializer_list<int> rows) {
        ASSERT_TRUE(rig.selectEcuRows(rows));
        t0 = rig.pump.nowMs();
    }
    void streamScript(const std::vector<std::pair<int, ByteString>>& chunks) {
        rig.answerStreamStart(chunks);
    }
    std::vector<std::uint8_t> raws(int row) const { return rig.rawsFor(row); }
    LinkRig rig;
    std::int64_t t0 = 0;
};

TEST_F(Quality, CountsGoodFramesAndEachKindOfRejectOnce) {
    selectEcu({13, 14}); // two data bytes a frame: FF 02 b1 b2
    std::vector<std::pair<int, ByteString>> script;
    int t = 10;
    for (int i = 0; i < 10; ++i, t += 100)
        script.push_back({t, hex("FF02") + char(0x10 + i) + char(0x20 + i)});
    // Noise before a good frame, split so that the frame is looked at twice before it
    // is complete: one reject, not one per look.
    script.push_back({t, hex("0102")});
    script.push_back({t + 5, hex("FF02")});
    script.push_back({t + 40, hex("3132")});
    t += 100;
    // A frame start inside data: the length byte does not fit, so it is rejected and the
    // real frame behind it is still found.
    script.push_back({t, hex("FF0741") + hex("FF024243")});
    streamScript(script);
    QList<double> fpsSeen;
    rig.pump.at(t0 + 270 + 1005,
                [&] { fpsSeen << rig.engine.quality().framesPerSecond(rig.pump.nowMs()); });
    rig.pump.at(t0 + 270 + t + 300, [this] { rig.engine.StartClick(); });
    rig.engine.StartClick();

    const LinkQuality& q = rig.engine.quality();
    EXPECT_EQ(q.frames(), 12u);
    EXPECT_EQ(q.rejected(), 2u);
    EXPECT_EQ(q.rejectedGarbage(), 1u);
    EXPECT_EQ(q.rejectedBadLength(), 1u);
    EXPECT_FALSE(q.streaming());
    EXPECT_FALSE(q.live()) << "an ended stream's figures are not live";
    // Ten frames in the first second, none lost to the damaged ones.
    ASSERT_EQ(fpsSeen.size(), 1);
    EXPECT_NEAR(fpsSeen[0], 10.0, 0.5);
    // The rejected start's byte 0x41 never reached a register; the real frame did.
    EXPECT_EQ(raws(13).at(10), 0x31);
    EXPECT_EQ(raws(13).at(11), 0x42);
    EXPECT_EQ(raws(14).at(11), 0x43);
    EXPECT_EQ(q.sinceLastFrame(rig.pump.nowMs()), rig.pump.nowMs() - (t0 + 270 + t));
}

TEST_F(Quality, RatesFollowTheLineAndTheEchoIsNoNoise) {
    selectEcu({13}); // FF 01 b: three bytes a frame
    // The unit's echo of the request is still in front of the first frame.
    std::vector<std::pair<int, ByteString>> script{{1, hex("A50C")}};
    for (int i = 0; i < 300; ++i)
        script.push_back({10 + i * 10, hex("FF01") + char(i % 0x80)}); // 100 frames/s
    streamScript(script);
    double fps = 0, bps = 0;
    rig.pump.at(t0 + 270 + 2500, [&] {
        fps = rig.engine.quality().framesPerSecond(rig.pump.nowMs());
        bps = rig.engine.quality().bytesPerSecond(rig.pump.nowMs());
        EXPECT_TRUE(rig.engine.quality().live());
        EXPECT_LE(rig.engine.quality().sinceLastFrame(rig.pump.nowMs()), 10);
    });
    rig.pump.at(t0 + 270 + 3500, [this] { rig.engine.StartClick(); });
    rig.engine.StartClick();
    EXPECT_NEAR(fps, 100.0, 1.0);
    EXPECT_NEAR(bps, 300.0, 3.0);
    EXPECT_EQ(rig.engine.quality().rejected(), 0u);
    EXPECT_EQ(rig.engine.quality().frames(), 300u);
}

TEST_F(Quality, OnlyAStreamStartedWithStartCountsAsPlainForResuming) {
    // After a pulled cable only a plain stream comes back; an active test's never does.
    selectEcu({13});
    bool plainInStart = false, plainInTest = true;
    rig.pump.at(t0 + 500, [&] {
        plainInStart = rig.engine.plainStream();
        rig.engine.StopDiag();
    });
    rig.engine.StartClick();
    t0 = rig.pump.nowMs();
    LinkEngineTestAccess::ActivePacket(rig.engine).Request = hex("0A1E01");
    LinkEngineTestAccess::ActivePacket(rig.engine).Response = hex("F5E101");
    rig.pump.at(t0 + 500, [&] {
        plainInTest = rig.engine.plainStream();
        rig.engine.StopDiag();
    });
    rig.engine.StartDiag(); // as the active tests window runs its stream
    EXPECT_TRUE(plainInStart);
    EXPECT_FALSE(plainInTest);
    EXPECT_FALSE(rig.engine.plainStream());
}

TEST(LinkQualityCounts, ANewStreamStartsFromNothingAndOldEventsLeaveTheWindow) {
    LinkQuality q;
    q.streamStarted(0);
    EXPECT_FALSE(q.live()) << "no frame yet";
    EXPECT_EQ(q.sinceLastFrame(100), -1);
    for (int ms = 0; ms < 4000; ms += 50) {
        q.bytesArrived(ms, 6);
        q.frameAccepted(ms);
    }
    q.frameRejected(3990, LinkQuality::Reject::GarbageBefore);
    EXPECT_NEAR(q.framesPerSecond(4000), 20.0, 0.6);
    EXPECT_NEAR(q.bytesPerSecond(4000), 120.0, 3.0);
    EXPECT_EQ(q.rejectedRecently(4000), 1u);
    EXPECT_EQ(q.rejectedRecently(6000), 0u);
    EXPECT_EQ(q.framesPerSecond(7000), 0.0) << "a silent line reads zero";
    q.streamEnded(7000);
    q.frameAccepted(7100); // late bytes after the end count for nothing
    EXPECT_EQ(q.frames(), 80u);
    q.streamStarted(8000);
    EXPECT_EQ(q.frames(), 0u);
    EXPECT_EQ(q.rejected(), 0u);
    EXPECT_EQ(q.framesPerSecond(8100), 0.0);
}

} // namespace
