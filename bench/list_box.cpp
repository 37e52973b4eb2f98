// BetterListBox, loaded through MP_GetFactory, with 25 lines in view (bounds
// 100 x 400, lines of 16 pixels) of lists of 100, 1,000, 10,000 and 100,000
// items, at the top and at the last page: a repaint, and a press on a line
// with the release after it; and lists of 100 to 1,000,000 separators,
// after a single item and in runs between 26 items, repainted, and pressed
// in the second shape. Each is printed per repaint or per press and as a
// ratio to the same at 100 items or 100 separators (target under 2 at every
// size): the work follows the lines in view, not the length of the list nor
// the separators it passes over. The host and the drawing context only count
// their calls.
#include "support/CountingContext.h"
#include "support/CountingHost.h"
#include "support/Ratios.h"

#include "framework/ComPtr.h"
#include "framework/DrawingApi.h"
#include "framework/ModuleApi.h"
#include "host/DrawingFactory.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using gmpi_sdk::ComPtr;

constexpr int32_t pinSelectedId = 0, pinItemList = 1, pinStyleName = 3;
constexpr float width = 100, height = 400, lineHeight = 16;
constexpr int32_t linesInView = 25;
const std::vector<int64_t> sizes = {100, 1000, 10000, 100000};
const std::vector<int64_t> separatorCounts = {100, 1000, 10000, 100000, 1000000};

// A number in six digits, so that the lines in view hold as many characters
// whatever the length of the list.
void appendSixDigits(std::u16string& text, int64_t number) {
    const std::string digits = std::to_string(1000000 + number % 1000000);
    for (size_t i = 1; i < digits.size(); ++i)
        text += char16_t(digits[i]);
}

// `items` items as lists give them: words, some with ids, some in white
// space, with two separators among the first lines.
std::u16string listText(int64_t items) {
    std::u16string text;
    for (int64_t i = 0; i < items; ++i) {
        if (i)
            text += u',';
        if (i == 10 || i == 50) {
            text += u"----";
            continue;
        }
        text += i % 3 == 0 ? u" item" : u"item";
        appendSixDigits(text, i);
        if (i % 3 == 0)
            text += u' ';
        if (i % 5 == 0) {
            text += u'=';
            appendSixDigits(text, i * 2);
        }
    }
    return text;
}

// `count` separators of the four kinds, each with the "," before it.
void appendSeparators(std::u16string& text, int64_t count) {
    const char16_t* const kinds[] = {u",----", u",<<<<", u",>>>>", u",||||"};
    for (int64_t i = 0; i < count; ++i)
        text += kinds[i % 4];
}

// One item, then `separators` separators: one line.
std::u16string itemThenSeparators(int64_t separators) {
    std::u16string text = u"item";
    appendSeparators(text, separators);
    return text;
}

// The items between which the runs of separators stand: one line more than
// the view holds.
constexpr int32_t itemsAmongSeparators = linesInView + 1;

// `separators` separators in equal runs between items, one run before each
// item but the first.
std::u16string itemsBetweenSeparators(int64_t separators) {
    std::u16string text;
    for (int32_t i = 0; i < itemsAmongSeparators; ++i) {
        if (i)
            appendSeparators(text, separators / (itemsAmongSeparators - 1));
        text += i ? u",item" : u"item";
        appendSixDigits(text, i);
    }
    return text;
}

// A list box of the list `list` on a counting host, painted once, its first
// line in view `firstLine` (scrolled there by dragging in the strip, one line
// per motion).
struct ListBox {
    ListBox(const std::u16string& list, int32_t first) : firstLine(first) {
        host.resources["global"] = "bench/global.txt";
        host.streams["bench/global.txt"] = "FONT_CATEGORY normal\nfont-size 14\n";
        host.drawingFactory = &factory;
        module = bench::makeAttached(u"BetterListBox", &host);
        graphics = gmpi_sdk::queryInterfaceOf<gmpi_gui_api::IMpGraphics2>(module.get());
        if (!graphics)
            return;
        bench::setPin(module.get(), pinStyleName, std::u16string(u"normal"));
        bench::setPin(module.get(), pinItemList, list);
        const int32_t selected = -1;
        bench::setPin(module.get(), pinSelectedId, 4, &selected);
        const GuiRect bounds{0, 0, width, height};
        graphics->acceptBounds(&bounds);
        graphics->onPress(gmpi_gui_api::PointerButtonDown, GuiPoint{95, 50});
        float y = 50;
        for (int32_t i = 0; i < firstLine; ++i) {
            y += lineHeight + 1;
            graphics->onMotion(gmpi_gui_api::PointerButtonDown, GuiPoint{95, y});
        }
        graphics->onRelease(0, GuiPoint{95, y});
        graphics->onRepaint(&context);
    }
    // One repaint draws `lines` lines.
    bool draws(int32_t lines) {
        if (!graphics)
            return false;
        const uint64_t before = context.texts;
        graphics->onRepaint(&context);
        return context.texts - before == uint64_t(lines);
    }

    testhost::DrawingFactory factory;
    bench::CountingHost host;
    bench::CountingDrawingContext context;
    ComPtr<gmpi::IMpUserInterface2> module;
    ComPtr<gmpi_gui_api::IMpGraphics2> graphics;
    int32_t firstLine = 0;
};

// The list box of listText(items), at its top or at its last page: two
// separators take no line, so the last page begins 27 items from the end.
ListBox boxOfItems(int64_t items, bool atLastPage) {
    return ListBox(listText(items), atLastPage ? int32_t(items) - 2 - linesInView : 0);
}

void repaint(benchmark::State& state, ListBox&& box, int32_t lines) {
    if (!box.draws(lines)) {
        state.SkipWithError("the list box does not draw the lines it shows");
        return;
    }
    for (auto _ : state)
        box.graphics->onRepaint(&box.context);
}

// A press on a line and its release, on two lines in turn, so that each
// press sends its line's id and raises the click, and each release drops it.
void pressAndRelease(benchmark::State& state, ListBox&& box, int32_t lines,
                     const GuiPoint (&at)[2]) {
    if (!box.draws(lines)) {
        state.SkipWithError("the list box does not draw the lines it shows");
        return;
    }
    const size_t sentBefore = box.host.values;
    uint64_t presses = 0;
    for (auto _ : state) {
        box.graphics->onPress(gmpi_gui_api::PointerButtonDown, at[presses & 1]);
        box.graphics->onRelease(0, at[presses & 1]);
        ++presses;
    }
    if (box.host.values - sentBefore != 3 * presses)
        state.SkipWithError("a press and release did not send the id, true and false");
}

constexpr GuiPoint linesTwentyAndTwentyOne[2] = {{20, 16 * 20 + 8}, {20, 16 * 21 + 8}};

void repaintAtTop(benchmark::State& state) {
    repaint(state, boxOfItems(state.range(0), false), linesInView);
}
void repaintAtLastPage(benchmark::State& state) {
    repaint(state, boxOfItems(state.range(0), true), linesInView);
}
void pressAtTop(benchmark::State& state) {
    pressAndRelease(state, boxOfItems(state.range(0), false), linesInView, linesTwentyAndTwentyOne);
}
void pressAtLastPage(benchmark::State& state) {
    pressAndRelease(state, boxOfItems(state.range(0), true), linesInView, linesTwentyAndTwentyOne);
}
BENCHMARK(repaintAtTop)->ArgsProduct({sizes});
BENCHMARK(repaintAtLastPage)->ArgsProduct({sizes});
BENCHMARK(pressAtTop)->ArgsProduct({sizes});
BENCHMARK(pressAtLastPage)->ArgsProduct({sizes});

// The separators after one item, or in runs between 26 items: the view shows
// the one line, or the first 25.
void repaintSeparatorsAfterAnItem(benchmark::State& state) {
    repaint(state, ListBox(itemThenSeparators(state.range(0)), 0), 1);
}
void repaintSeparatorsBetweenItems(benchmark::State& state) {
    repaint(state, ListBox(itemsBetweenSeparators(state.range(0)), 0), linesInView);
}
// A press between items, on lines 20 and 21.
void pressSeparatorsBetweenItems(benchmark::State& state) {
    pressAndRelease(state, ListBox(itemsBetweenSeparators(state.range(0)), 0), linesInView,
                    linesTwentyAndTwentyOne);
}
BENCHMARK(repaintSeparatorsAfterAnItem)->ArgsProduct({separatorCounts});
BENCHMARK(repaintSeparatorsBetweenItems)->ArgsProduct({separatorCounts});
BENCHMARK(pressSeparatorsBetweenItems)->ArgsProduct({separatorCounts});

} // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    bench::runBenchmarks(argc, argv, reporter);

    // Each against the same at its smallest size.
    struct Series {
        const char* name;
        const std::vector<int64_t>& sizes;
    };
    const Series series[] = {
        {"repaintAtTop", sizes},
        {"repaintAtLastPage", sizes},
        {"pressAtTop", sizes},
        {"pressAtLastPage", sizes},
        {"repaintSeparatorsAfterAnItem", separatorCounts},
        {"repaintSeparatorsBetweenItems", separatorCounts},
        {"pressSeparatorsBetweenItems", separatorCounts},
    };
    std::vector<bench::Ratio> ratios;
    for (const Series& s : series) {
        const std::string name = s.name;
        const std::string baseline = name + "/" + std::to_string(s.sizes.front());
        for (const int64_t size : s.sizes) {
            const std::string measured = name + "/" + std::to_string(size);
            const double nanoseconds = reporter.nanoseconds(measured);
            if (nanoseconds >= 0)
                std::printf("%s: %.3g us per %s\n", measured.c_str(), nanoseconds / 1e3,
                            name[0] == 'r' ? "repaint" : "press and release");
            if (size != s.sizes.front())
                ratios.push_back({measured, baseline, 2.0});
        }
    }
    bench::printRatios(reporter, ratios, {});
    return 0;
}
