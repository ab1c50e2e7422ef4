/*
 * Simulates an idling engine and turns its state into the 256 register bytes the unit reports.
 * advance moves every temperature, the throttle and the speed step by step toward targets, flips
 * the A/C and steering switches on random timers, draws fresh noise and then calls updateBytes,
 * which scales each quantity into a byte or a high-first word. Active tests are kept per code in
 * m_tests, with -1 meaning off, and override either the target speed in targetRpm or the byte they
 * drive in updateBytes. The constructor runs a zero-length advance so the bytes are filled before
 * the first read.
 */
#include "engine_model.h"

#include <algorithm>
#include <cmath>

namespace unitsim {

namespace {

// Load is measured as throttle volts above IdleThrottle, so at idle the throttle term is zero:
// warm, A/C off and no test, targetRpm gives exactly 750.
constexpr double IdleRpm = 750.0;
constexpr double IdleThrottle = 0.46;
constexpr double Pi = 3.14159265358979323846;

// Speed lost per cut cylinder; a weak cylinder contributes little, so cutting it barely
// shows.
constexpr double CylinderDrops[6] = {118.0, 131.0, 109.0, 125.0, 114.0, 137.0};
// Used instead of the table entry for the cylinder chosen at construction.
constexpr double WeakCylinderDrop = 28.0;
// How long the engine runs on the fuel pressure left once the pump is off.
constexpr double FuelPressureMs = 2000.0;

// Rounds to the nearest whole number and saturates instead of wrapping: 270.4 gives 255, and -3
// gives 0.
std::uint8_t clampByte(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Saturates to 0..0xFFFF and stores high byte first; callers pass addresses below 0xFF, so the low
// byte stays inside the array. Example: 760 rpm / 12.5 = 60.8 rounds to 61, giving bytes 0x00 and
// 0x3D.
void putWord(std::array<std::uint8_t, 256>& bytes, std::uint8_t hiAddr, double v) {
    const long w = std::clamp(std::lround(v), 0L, 0xFFFFL);
    bytes[hiAddr] = static_cast<std::uint8_t>(w >> 8);
    bytes[hiAddr + 1] = static_cast<std::uint8_t>(w & 0xFF);
}

// Exact first-order lag, so the result does not depend on how time is split into steps; dtS 0
// leaves the value unchanged. Example: coolant 25 toward 90 over 1 s with tau 150 s gives about
// 25.43.
double approach(double value, double target, double dtS, double tauS) {
    return value + (target - value) * (1.0 - std::exp(-dtS / tauS));
}

} // namespace

// The initial speed is set straight to the target for the starting coolant of 25 (750 + 35 * 8 =
// 1030 rpm), so there is no spin-up. advance(0.0) moves no time but draws noise and fills m_bytes.
EngineModel::EngineModel(std::uint64_t seed, int weakCylinder)
    : m_rng(seed ^ 0x454E47494E45ull), m_weakCylinder(weakCylinder) {
    m_tests.fill(-1);
    m_rpm = targetRpm(m_coolant);
    advance(0.0);
}

// Out-of-range cylinders drop nothing; the weak cylinder gets WeakCylinderDrop whatever the table
// holds.
double EngineModel::cylinderDrop(int c) const {
    if (c < 1 || c > 6)
        return 0.0;
    return c == m_weakCylinder ? WeakCylinderDrop : CylinderDrops[c - 1];
}

// Any value byte is stored as 0..255, so it never collides with the -1 that means off; applying a
// code again replaces its value.
void EngineModel::applyTest(std::uint8_t code, std::uint8_t value) {
    m_tests[code] = value;
}

void EngineModel::clearTests() {
    m_tests.fill(-1);
}

// Example: coolant 40, idle throttle, A/C on and no tests gives 750 + 20 * 8 + 0 + 60 = 970 rpm.
double EngineModel::targetRpm(double coolant) const {
    double rpm = IdleRpm + std::max(0.0, 60.0 - coolant) * 8.0 +
                 (m_throttle - IdleThrottle) * 1400.0 + (m_acOn ? 60.0 : 0.0);
    // An opened idle air valve lifts the idle speed (about 400 rpm fully open).
    for (std::uint8_t valve : {std::uint8_t{0x84}, std::uint8_t{0x85}}) {
        // If both valve tests run, both add. A value of 70 adds 70 / 1.4 * 4 = 200 rpm.
        if (testActive(valve))
            rpm += testValue(valve) / 1.4 * 4.0;
    }
    // Once the pump has been off for more than 2000 ms, the target is zero whatever else applies.
    if (m_pumpOffMs > FuelPressureMs)
        return 0.0;
    // Test 0x88's value is a cylinder mask, with bit c-1 standing for cylinder c, and only the low
    // six bits count. Mask 0x05 with weak cylinder 3 cuts cylinders 1 and 3, for a drop of 118 +
    // 28 = 146 rpm.
    if (testActive(0x88)) {
        const std::uint8_t mask = testValue(0x88);
        if ((mask & 0x3F) == 0x3F)
            return 0.0; // every cylinder cut: the engine stops
        for (int c = 1; c <= 6; ++c) {
            if (mask & (1 << (c - 1)))
                rpm -= cylinderDrop(c);
        }
    }
    // Clamps the target so that large cuts cannot give a negative speed.
    return std::max(0.0, rpm);
}

// The order matters: the throttle, A/C and pump timer are updated before the speed, because
// targetRpm reads them. Noise is drawn last, right before updateBytes uses it.
void EngineModel::advance(double dtMs) {
    const double dtS = dtMs / 1000.0;
    m_timeMs += dtMs;

    m_coolant = approach(m_coolant, 90.0, dtS, 150.0);
    m_fuelTemp = approach(m_fuelTemp, 45.0, dtS, 600.0);
    m_egrTemp = approach(m_egrTemp, 80.0, dtS, 300.0);
    m_intakeTemp = approach(m_intakeTemp, 35.0, dtS, 400.0);

    // While an active test runs the mechanic keeps off the pedal and leaves the A/C as it
    // is, so the speed shows only what the test does.
    const bool testing = std::any_of(m_tests.begin(), m_tests.end(), [](int v) { return v >= 0; });
    // The steering timer is not held back, so its switch can still change during a test.
    if (testing) {
        m_nextBlipMs = std::max(m_nextBlipMs, m_timeMs + 5000.0);
        m_nextAcMs = std::max(m_nextAcMs, m_timeMs + 5000.0);
    }
    // With the fuel pump switched off the pressure falls and the engine dies within a
    // couple of seconds.
    if (testActive(0x89) && testValue(0x89) == 0)
        m_pumpOffMs += dtMs;
    else
        m_pumpOffMs = 0.0;

    // A short blip of the throttle every 15 to 35 s.
    if (m_timeMs >= m_nextBlipMs) {
        // The blip lasts 1.2 s at a 1.9 V target, which is 1.44 V above idle and adds 1.44 * 1400
        // = 2016 rpm to the target.
        m_blipEndMs = m_timeMs + 1200.0;
        m_nextBlipMs = m_timeMs + 15000.0 + m_rng.uniform() * 20000.0;
    }
    const double throttleTarget = m_timeMs < m_blipEndMs ? 1.9 : IdleThrottle;
    m_throttle = approach(m_throttle, throttleTarget, dtS, 0.15);

    if (m_timeMs >= m_nextAcMs) {
        m_acOn = !m_acOn;
        m_nextAcMs = m_timeMs + 20000.0 + m_rng.uniform() * 40000.0;
    }
    if (m_timeMs >= m_nextSteeringMs) {
        m_steeringOn = !m_steeringOn;
        // The on spells are shorter than the off spells: 2 s plus up to a random 8 s when on,
        // against 8 s plus the same random span when off.
        m_nextSteeringMs = m_timeMs + (m_steeringOn ? 2000.0 : 8000.0) + m_rng.uniform() * 8000.0;
    }

    // Test 0x80 fakes the coolant for the speed and the bytes by taking the byte minus the offset
    // of 50, so 80 reads as 30 °C. m_coolant keeps warming underneath.
    const double coolant = testActive(0x80) ? testValue(0x80) - 50.0 : m_coolant;
    // Below 1 rpm the speed snaps to 0, so a stopped engine reads exactly zero.
    m_rpm = approach(m_rpm, targetRpm(coolant), dtS, 0.35);
    if (m_rpm < 1.0)
        m_rpm = 0.0;

    // The phase stays in [0,1) and advances one cycle per second.
    m_o2Phase += dtS * 1.0;
    m_o2Phase -= std::floor(m_o2Phase);

    // Both learn values move toward 100 only while test 0x8B runs; afterwards they stay where they
    // reached.
    if (testActive(0x8B)) {
        m_alphaLearnL = approach(m_alphaLearnL, 100.0, dtS, 30.0);
        m_alphaLearnR = approach(m_alphaLearnR, 100.0, dtS, 30.0);
    }

    // Noise entries 1 and 2 feed both the oxygen sensors and bytes 0x1A and 0x1B.
    for (double& n : m_noise)
        n = m_rng.tri();
    updateBytes(coolant);
}

void EngineModel::updateBytes(double coolant) {
    auto& b = m_bytes;
    // Below 300 rpm the engine counts as stopped: no speed noise, zero airflow and injection
    // pulse, and the oxygen sensors read 0.08.
    const bool running = m_rpm > 300.0;
    m_rpmShown = running ? std::max(0.0, m_rpm + m_noise[0] * 12.0) : m_rpm;
    const double load = m_throttle - IdleThrottle;

    // Example: 1000 rpm is stored as 80 at 0x00 and as 125 at 0x02.
    putWord(b, 0x00, m_rpmShown / 12.5);
    putWord(b, 0x02, m_rpmShown / 8.0);
    // At 760 rpm and idle throttle: 0.95 + 0.266 = 1.216, stored as 243.
    const double maf = running ? 0.95 + m_rpmShown / 1000.0 * 0.35 + load * 0.8 : 0.0;
    putWord(b, 0x04, maf / 0.005);
    putWord(b, 0x06, maf * 0.98 / 0.005);

    // A running coolant test shows its raw byte; otherwise the byte is coolant plus 50, so 90 °C
    // reads 140.
    b[0x08] = testActive(0x80) ? testValue(0x80) : clampByte(m_coolant + 50.0);

    // The oxygen sensors switch between rich (~0.9 V) and lean (~0.1 V).
    const auto o2 = [&](double phase, double noise) {
        if (!running)
            return 0.08;
        // tanh of a scaled sine squares the wave to about 0.1..0.9. The right bank lags by 0.37 of
        // a cycle, so the two banks switch at different moments.
        return 0.5 + 0.4 * std::tanh(6.0 * std::sin(2.0 * Pi * phase)) + noise * 0.02;
    };
    const double o2Left = o2(m_o2Phase, m_noise[1]);
    const double o2Right = o2(m_o2Phase + 0.37, m_noise[2]);
    b[0x09] = clampByte(o2Left * 100.0);
    b[0x0A] = clampByte(o2Right * 100.0);
    b[0x0B] = 0; // standing still
    // Example: A/C off with zero noise gives 14.1 / 0.08 = 176.25, stored as 176.
    b[0x0C] = clampByte((14.1 - (m_acOn ? 0.3 : 0.0) + m_noise[3] * 0.05) / 0.08);
    b[0x0D] = clampByte(m_throttle / 0.02);
    b[0x0F] = clampByte(m_fuelTemp + 50.0);
    b[0x10] = clampByte(m_egrTemp + 50.0);
    b[0x11] = clampByte(m_intakeTemp + 50.0);
    // At 760 rpm this is 180 + 38 = 218, capped at 250; a stopped engine reads 120.
    b[0x12] = clampByte(running ? std::min(250.0, 180.0 + m_rpmShown / 20.0) : 120.0);

    const double cold = std::max(0.0, 60.0 - coolant);
    // The test factor 1 + (v - 100) / 100 equals v / 100, so a value of 150 scales the pulse by
    // 1.5 and 100 leaves it as it is.
    double pulse = running ? 2.2 + load * 1.5 + cold * 0.01 : 0.0;
    if (testActive(0x81))
        pulse *= 1.0 + (testValue(0x81) - 100.0) / 100.0;
    putWord(b, 0x14, pulse / 0.01);
    putWord(b, 0x22, pulse * 1.02 / 0.01);

    // The value rises one per 150 rpm above idle, up to +20. Test 0x82 adds its byte read as
    // signed, so 0xFB gives -5. The stored byte is 110 - timing, so 12 is stored as 98.
    double timing = 12.0 + std::clamp((m_rpmShown - IdleRpm) / 150.0, 0.0, 20.0);
    if (testActive(0x82))
        timing += static_cast<std::int8_t>(testValue(0x82));
    b[0x16] = clampByte(110.0 - timing);

    // If both valve tests run, 0x85 wins; a nonzero 0x8C overrides both with 50. The byte is valve
    // / 0.5, so the warm default of 28 reads 56.
    double valve = 28.0 + cold * 0.3;
    if (testActive(0x84))
        valve = testValue(0x84) / 1.4;
    if (testActive(0x85))
        valve = testValue(0x85) / 1.4;
    if (testActive(0x8C) && testValue(0x8C))
        valve = 50.0;
    b[0x18] = clampByte(valve / 0.5);

    // A 7 s swing added to one bank's byte and taken from the other's.
    const double swing = 4.0 * std::sin(2.0 * Pi * m_timeMs / 7000.0);
    b[0x1A] = clampByte(100.0 + swing + m_noise[1] * 2.0);
    b[0x1B] = clampByte(100.0 - swing + m_noise[2] * 2.0);
    b[0x1C] = clampByte(m_alphaLearnL);
    b[0x1D] = clampByte(m_alphaLearnR);

    // While a test runs, its nonzero value decides the bit; otherwise the model's own condition
    // does.
    const auto on = [&](std::uint8_t code, bool otherwise) {
        return testActive(code) ? testValue(code) != 0 : otherwise;
    };
    // Bit 0x04 is set in every step. 0x01 means throttle below 0.6 V, 0x08 steering on and 0x10
    // A/C on.
    std::uint8_t g13 = 0x04; // park/neutral
    if (m_throttle < 0.6)
        g13 |= 0x01;
    if (m_steeringOn)
        g13 |= 0x08;
    if (m_acOn)
        g13 |= 0x10;
    b[0x13] = g13;

    std::uint8_t g1e = 0;
    if (m_acOn && running)
        g1e |= 0x80;
    // Cleared only when test 0x89 runs with value 0, the same condition that starves the engine in
    // advance.
    if (on(0x89, true))
        g1e |= 0x40;
    if (on(0x8F, m_rpmShown > 1500.0))
        g1e |= 0x20;
    if (on(0x94, coolant > 102.0))
        g1e |= 0x02;
    if (on(0x93, coolant > 95.0))
        g1e |= 0x01;
    b[0x1E] = g1e;

    std::uint8_t g1f = 0;
    if (on(0x8A, false))
        g1f |= 0x40;
    if (on(0x87, m_acOn))
        g1f |= 0x08;
    if (running && coolant > 60.0 && m_rpmShown > 1200.0)
        g1f |= 0x01;
    b[0x1F] = g1f;

    std::uint8_t g21 = 0;
    // A bit is set for each bank whose sensor reads below 0.45 V.
    if (o2Left < 0.45)
        g21 |= 0x80;
    if (o2Right < 0.45)
        g21 |= 0x40;
    b[0x21] = g21;
}

} // namespace unitsim
