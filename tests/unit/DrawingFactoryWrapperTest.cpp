// The drawing factory wrapper: family choice with and without the host's
// family list, the size probe, and what it leaves the host holding.
#include "framework/DrawingFactoryWrapper.h"
#include "host/DrawingFactory.h"
#include "host/PinBytes.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using testhost::DrawingFactory;
using testhost::floatBits;
using testhost::TextFormatRequest;

TextMetrics metricsOf(float m0, float m1, float m2, float m3) {
    TextMetrics m{};
    m.values[0] = m0;
    m.values[1] = m1;
    m.values[2] = m2;
    m.values[3] = m3;
    return m;
}

// Downcasts through a reference, so a format that is not the fake host's TextFormat throws
// std::bad_cast instead of giving null; the state read here is what the fake recorded for the
// request that made the format.
const testhost::TextFormatState& stateOf(const gmpi_sdk::ComPtr<ITextFormat>& format) {
    return dynamic_cast<testhost::TextFormat&>(*format.get()).state;
}

// A factory held for a test's work, which a test may make unusable; what the
// wrapper keeps of it is held beside it.
class HeldFactory final : public DrawingFactoryUse {
public:
    // Takes its own reference through ComPtr::share, which is why TearDown must reset the
    // fixture's HeldFactory before it counts the fake's references.
    explicit HeldFactory(IDrawingFactory* factory)
        : held(gmpi_sdk::ComPtr<IDrawingFactory>::share(factory)) {}

    // Can be null, as in NullFactoryMakesNothing, where the wrapper must make nothing.
    IDrawingFactory* factory() const override { return held.get(); }
    bool usable() const override { return isUsable; }
    // Whatever the wrapper hands over here, such as the family list, lives until this HeldFactory
    // is destroyed; that is why FamilyListIsReadOnceAndNamesMatchByteForByte still sees two
    // references while the wrapper is alive.
    void keep(gmpi_sdk::ComPtr<gmpi::IMpUnknown> part) override {
        parts.push_back(std::move(part));
    }

    // Public so that a test's onCall hook can clear it from inside a factory call, between two of
    // the wrapper's steps.
    bool isUsable = true;

private:
    gmpi_sdk::ComPtr<IDrawingFactory> held;
    std::vector<gmpi_sdk::ComPtr<gmpi::IMpUnknown>> parts;
};

class WrapperTest : public ::testing::Test {
protected:
    // Resetting use first releases the held factory and every kept part; only then must the fake
    // show zero references and zero live objects, so any reference left by the wrapper or its
    // formats fails the test here. Formats live in the test body and are gone before this runs.
    void TearDown() override {
        use.reset();
        EXPECT_EQ(factory.references(), 0);
        EXPECT_EQ(factory.ledger()->live(), 0) << factory.ledger()->describe();
    }
    // Emplaces one HeldFactory per test and reuses it, so later wrappers share the same held
    // factory and usability flag; each call still returns a new wrapper with its own probe
    // results.
    DrawingFactoryWrapper wrap() {
        if (!use)
            use.emplace(&factory);
        return DrawingFactoryWrapper(*use);
    }
    // The family and size of each makeTextFormat request, in order.
    std::vector<std::pair<std::string, float>> requests() const {
        std::vector<std::pair<std::string, float>> out;
        for (const TextFormatRequest& r : factory.formatRequests)
            out.emplace_back(r.family, r.size);
        return out;
    }
    using Requests = std::vector<std::pair<std::string, float>>;

    // Declared before use, so even without TearDown the HeldFactory would be destroyed before the
    // factory it references.
    DrawingFactory factory;
    std::optional<HeldFactory> use;
};

// Each family is probed once at size 32 before its real format is made, giving the order A 32, A
// 12, B 32, B 12, C 32, C 12; having probed A before does not make the wrapper pick it for the
// third request.
TEST_F(WrapperTest, WithoutFamilyListEachRequestUsesItsFirstFamily) {
    auto wrapper = wrap();
    auto first = wrapper.makeTextFormat({"A", "B"}, 12.0f, 400, 0, 5, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(stateOf(first).request.family, "A");
    auto second = wrapper.makeTextFormat({"B"}, 12.0f, 400, 0, 5, false);
    ASSERT_TRUE(second);
    EXPECT_EQ(stateOf(second).request.family, "B");
    auto again = wrapper.makeTextFormat({"C", "A"}, 12.0f, 400, 0, 5, false);
    EXPECT_EQ(stateOf(again).request.family, "C") << "the first listed family, though A is known";
    EXPECT_EQ(
        requests(),
        (Requests{
            {"A", 32.0f}, {"A", 12.0f}, {"B", 32.0f}, {"B", 12.0f}, {"C", 32.0f}, {"C", 12.0f}}));
}

// Only the first call reads the list. Indices 0 to 2 name the three families, and the read of
// index 3 ends the list. Matching is exact, so "times" never picks "Times"; when nothing matches,
// including an empty request, Arial is used.
TEST_F(WrapperTest, FamilyListIsReadOnceAndNamesMatchByteForByte) {
    factory.offerFamilyList = true;
    factory.families = {"Times", "Courier", "Arial"};
    {
        auto wrapper = wrap();
        struct Case {
            std::vector<std::string> families;
            std::string used;
        } cases[] = {
            {{"Courier", "Times"}, "Courier"},
            {{"times", "Times"}, "Times"},
            {{"times"}, "Arial"},
            {{"Nowhere", "Else"}, "Arial"},
            {{}, "Arial"},
        };
        for (const Case& c : cases) {
            auto format = wrapper.makeTextFormat(c.families, 10.0f, 400, 0, 5, false);
            ASSERT_TRUE(format);
            EXPECT_EQ(stateOf(format).request.family, c.used);
        }
        EXPECT_EQ(factory.familyIndexReads, (std::vector<int32_t>{0, 1, 2, 3}));
        EXPECT_EQ(factory.references(), 2) << "the factory and its family list";
    }
}

// Arial is the fallback even when no family list is offered.
TEST_F(WrapperTest, FallbackWithoutFamilyList) {
    auto wrapper = wrap();
    auto format = wrapper.makeTextFormat({}, 10.0f, 400, 0, 5, false);
    ASSERT_TRUE(format);
    EXPECT_EQ(stateOf(format).request.family, "Arial");
}

// F65535 sits at index 65535 and is still read, while F65536 is not, so these expectations hold
// only while maxFamilies is 65536. The fallback Arial is used though this list has no Arial.
TEST_F(WrapperTest, FamilyEnumerationStopsAtItsCap) {
    factory.offerFamilyList = true;
    for (int i = 0; i < DrawingFactoryWrapper::maxFamilies + 10; ++i)
        factory.families.push_back(std::string(1, 'F').append(std::to_string(i)));
    auto wrapper = wrap();
    auto listed = wrapper.makeTextFormat({"F65535"}, 10.0f, 400, 0, 5, false);
    EXPECT_EQ(stateOf(listed).request.family, "F65535");
    auto beyond = wrapper.makeTextFormat({"F65536"}, 10.0f, 400, 0, 5, false);
    EXPECT_EQ(stateOf(beyond).request.family, "Arial");
    EXPECT_EQ(factory.familyIndexReads.size(), size_t(DrawingFactoryWrapper::maxFamilies));
}

// The tall flag selects the second factor. At size 10 the first factor gives 32/40 × 10 = 8 and
// the second gives 32/16 × 10 = 20; the third value, 99, plays no part. A second wrapper probes
// again, so there are five requests: two probes and three formats.
TEST_F(WrapperTest, SizeFactorsComeFromTheProbeOfEachFamilyOnce) {
    factory.metrics["Tall"] = metricsOf(30.0f, 10.0f, 99.0f, 16.0f); // 32/40 and 32/16
    auto wrapper = wrap();
    auto first = wrapper.makeTextFormat({"Tall"}, 10.0f, 700, 1, 3, false);
    auto second = wrapper.makeTextFormat({"Tall"}, 10.0f, 700, 1, 3, true);
    EXPECT_EQ(floatBits(stateOf(first).request.size), floatBits(8.0f));
    EXPECT_EQ(floatBits(stateOf(second).request.size), floatBits(20.0f));
    EXPECT_EQ(requests(), (Requests{{"Tall", 32.0f}, {"Tall", 8.0f}, {"Tall", 20.0f}}));
    for (const TextFormatRequest& r : factory.formatRequests) {
        EXPECT_EQ(r.weight, 700);
        EXPECT_EQ(r.style, 1);
        EXPECT_EQ(r.stretch, 3);
        EXPECT_FALSE(r.collectionGiven);
        EXPECT_FALSE(r.localeGiven);
    }
    EXPECT_TRUE(stateOf(first).spacingSet);
    EXPECT_EQ(floatBits(stateOf(first).spacing), floatBits(-512.0f));
    EXPECT_EQ(floatBits(stateOf(first).baseline), floatBits(0.0f));

    // A new wrapper measures again.
    auto other = wrap();
    auto third = other.makeTextFormat({"Tall"}, 5.0f, 700, 1, 3, false);
    EXPECT_EQ(floatBits(stateOf(third).request.size), floatBits(4.0f));
    EXPECT_EQ(factory.formatRequests.size(), 5u);
}

// 32 divided by a zero measurement is infinite, and 10 × infinity stays infinite; the wrapper
// passes that size to the factory unchanged.
TEST_F(WrapperTest, ZeroMetricsGiveAnInfiniteSizeAsTheyCome) {
    factory.metrics["Flat"] = TextMetrics{};
    auto wrapper = wrap();
    auto format = wrapper.makeTextFormat({"Flat"}, 10.0f, 400, 0, 5, false);
    ASSERT_TRUE(format);
    EXPECT_EQ(floatBits(stateOf(format).request.size),
              floatBits(std::numeric_limits<float>::infinity()));
}

// Only the size-32 probe is refused, so the metrics set for A are never read and both sizes pass
// through unscaled. The failed probe is remembered, which is why there are three requests and not
// four.
TEST_F(WrapperTest, UnmadeProbeGivesFactorsOfOne) {
    factory.refuseFormat = [](const TextFormatRequest& r) { return r.size == 32.0f; };
    factory.metrics["A"] = metricsOf(1.0f, 1.0f, 0.0f, 1.0f);
    auto wrapper = wrap();
    auto plain = wrapper.makeTextFormat({"A"}, 10.0f, 400, 0, 5, false);
    auto second = wrapper.makeTextFormat({"A"}, 11.0f, 400, 0, 5, true);
    ASSERT_TRUE(plain);
    EXPECT_EQ(floatBits(stateOf(plain).request.size), floatBits(10.0f));
    EXPECT_EQ(floatBits(stateOf(second).request.size), floatBits(11.0f));
    EXPECT_EQ(factory.formatRequests.size(), 3u) << "the family is not probed again";
}

// Only the probe succeeds, and the final refusal is not retried with Arial, so exactly two
// requests reach the factory.
TEST_F(WrapperTest, UnmadeFinalFormatGivesNoneWithoutFallback) {
    factory.refuseFormat = [](const TextFormatRequest& r) { return r.size != 32.0f; };
    auto wrapper = wrap();
    EXPECT_FALSE(wrapper.makeTextFormat({"A"}, 10.0f, 400, 0, 5, false));
    EXPECT_EQ(requests(), (Requests{{"A", 32.0f}, {"A", 10.0f}}));
}

// With a null factory both calls give nothing, whether families are listed or the list is empty.
TEST(DrawingFactoryWrapper, NullFactoryMakesNothing) {
    HeldFactory none(nullptr);
    DrawingFactoryWrapper wrapper(none);
    EXPECT_FALSE(wrapper.makeTextFormat({"A"}, 10.0f, 400, 0, 5, false));
    EXPECT_FALSE(wrapper.makeTextFormat({}, 10.0f, 400, 0, 5, true));
}

// A factory whose family-list answer disagrees with itself: a pointer with a
// failure code, or success with no pointer.
class OddFactory final : public IDrawingFactory {
public:
    OddFactory(DrawingFactory& inner, bool pointerWithFailure)
        : inner(inner), pointerWithFailure(pointerWithFailure) {}
    // Only the family-list interface is treated oddly. With pointerWithFailure, a real list is
    // fetched from the inner factory by turning offerFamilyList on for that one call, and it is
    // returned together with a failure code. Otherwise success is returned with a null pointer.
    int32_t queryInterface(const InterfaceId& iid, void** out) override {
        if (!(iid == iidOf<IFontFamilyList>()))
            return inner.queryInterface(iid, out);
        *out = nullptr;
        if (!pointerWithFailure)
            return ResultSuccess;
        inner.offerFamilyList = true;
        inner.queryInterface(iid, out);
        inner.offerFamilyList = false;
        return ResultFailure;
    }
    int32_t addRef() override { return inner.addRef(); }
    int32_t release() override { return inner.release(); }
    int32_t makeTextFormat(const char* family, gmpi::IMpUnknown* collection, int32_t weight,
                           int32_t style, int32_t stretch, float size, const char* locale,
                           ITextFormat** out) override {
        return inner.makeTextFormat(family, collection, weight, style, stretch, size, locale, out);
    }
    int32_t loadImageUri(const char* uri, IBitmap** out) override {
        return inner.loadImageUri(uri, out);
    }

private:
    // Held by reference, so an OddFactory must not outlive the DrawingFactory it forwards to.
    DrawingFactory& inner;
    bool pointerWithFailure;
};

// In both odd cases the wrapper behaves as if no list were offered: it uses the first requested
// family, reads no index and, once the inner scope ends, leaves no reference behind, including to
// a list that came back with a failure code.
TEST_F(WrapperTest, FamilyListCountsOnlyWithBothPointerAndSuccess) {
    factory.families = {"Listed"};
    for (const bool pointerWithFailure : {true, false}) {
        OddFactory odd(factory, pointerWithFailure);
        {
            // The inner braces destroy the wrapper and the held factory before references are
            // counted below.
            HeldFactory held(&odd);
            DrawingFactoryWrapper wrapper(held);
            auto format = wrapper.makeTextFormat({"Unlisted"}, 10.0f, 400, 0, 5, false);
            ASSERT_TRUE(format);
            EXPECT_EQ(stateOf(format).request.family, "Unlisted") << pointerWithFailure;
        }
        EXPECT_TRUE(factory.familyIndexReads.empty());
        EXPECT_EQ(factory.references(), 0);
    }
}

} // namespace

namespace {

TEST_F(WrapperTest, CallsTheFactoryNoMoreOnceItIsNotUsable) {
    // The factory stops being usable from inside one of its calls, as when
    // the host resets its graphics device there: the wrapper makes nothing
    // more with it and gives no format.
    struct Case {
        const char* moment;
        testhost::HostCall call;
        // For the family-list case the value 1 clears usability during the read of index 1, so
        // reads stop at {0, 1} and no format is requested. For the probe case the value 0 clears
        // it during the first makeTextFormat, so only the size-32 probe reaches the factory.
        int32_t callsBefore; // of that kind, before the one inside which it goes
        std::vector<int32_t> familyReads;
        Requests requests;
    } cases[] = {
        {"reading the family list", testhost::HostCall::FamilyName, 1, {0, 1}, {}},
        {"making the probe", testhost::HostCall::MakeTextFormat, 0, {0, 1, 2}, {{"Listed", 32.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        factory.offerFamilyList = true;
        factory.families = {"Listed", "Other"};
        factory.familyIndexReads.clear();
        factory.formatRequests.clear();
        // Gives each case a fresh HeldFactory whose isUsable is true again, and a wrapper with no
        // family list read yet.
        use.reset();
        auto wrapper = wrap();
        int32_t calls = 0;
        factory.onCall = [&](testhost::HostCall call) {
            if (call == c.call && calls++ == c.callsBefore)
                use->isUsable = false;
        };
        EXPECT_FALSE(wrapper.makeTextFormat({"Listed"}, 10.0f, 400, 0, 5, false));
        // The second call must also fail without reaching the factory; the read and request lists
        // checked below show that nothing was added.
        EXPECT_FALSE(wrapper.makeTextFormat({"Listed"}, 10.0f, 400, 0, 5, false));
        // Cleared before the next case because the hook captures c and calls by reference, and
        // both go out of scope with this iteration.
        factory.onCall = nullptr;
        EXPECT_EQ(factory.familyIndexReads, c.familyReads);
        EXPECT_EQ(requests(), c.requests);
    }
}

} // namespace
