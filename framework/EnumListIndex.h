// The reading of an item list in the comma form (EnumListReader.h), item by
// item, and the index that the reader's seeks go through.
//
// The index holds the start of every item, and entries only for the items
// whose id does not follow from the item before and for each run of
// separators side by side. The items after an id break, up to the next one,
// count on from its id: together they are a run of ids. A run of separators
// is passed over in one step however long it is.
#pragma once

#include "../platform/NumberText.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

namespace enumlist {

constexpr size_t none = std::u16string_view::npos;
constexpr int32_t maxInt32 = std::numeric_limits<int32_t>::max();

// Inlined into the walk's loop, where it is hot.
[[gnu::always_inline]] inline std::u16string_view trimmed(std::u16string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && platform::isCSpace(text[begin]))
        ++begin;
    while (end > begin && platform::isCSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// An item of a comma list: where it ends (its "," or the end of the text),
// and its first "=" (none when it has none).
struct ItemExtent {
    size_t end;
    size_t equals;
};

// One pass finds the item's end and its first "=".
inline ItemExtent extentAt(std::u16string_view all, size_t start) {
    size_t comma = start, equals = none;
    for (; comma < all.size() && all[comma] != u','; ++comma)
        if (all[comma] == u'=' && equals == none)
            equals = comma;
    return {comma, equals};
}

// The item's text (white space kept) and the text of its id, if it has one.
struct ItemParts {
    std::u16string_view text;
    std::u16string_view id;
    bool hasId;
};

inline ItemParts partsOf(std::u16string_view all, size_t start, const ItemExtent& extent) {
    if (extent.equals == none)
        return {all.substr(start, extent.end - start), {}, false};
    return {all.substr(start, extent.equals - start),
            all.substr(extent.equals + 1, extent.end - extent.equals - 1), true};
}

// Four equal characters from "-", "<", ">", "|" at the start of the text:
// EnumListReader::isSeparator, inlined where the index is made.
inline bool isSeparator(std::u16string_view text) {
    if (text.size() < 4)
        return false;
    const char16_t c = text[0];
    return (c == u'-' || c == u'<' || c == u'>' || c == u'|') && text[1] == c && text[2] == c &&
           text[3] == c;
}

} // namespace enumlist

class EnumListIndex {
public:
    // The index keeps where items start in 32 bits: a longer text has none.
    static constexpr size_t maxUnits = std::numeric_limits<uint32_t>::max();

    // The items as a walk finds them, and as many: at most 2147483648.
    explicit EnumListIndex(std::u16string_view text);

    uint32_t size() const { return uint32_t(starts.size()); }
    // Where the item begins in the text.
    uint32_t start(uint32_t item) const { return starts[item]; }
    // The item's id (here, so that the reader's step to an item inlines it).
    int32_t idOf(uint32_t item) const {
        const auto after =
            std::upper_bound(breaks.begin(), breaks.end(), item,
                             [](uint32_t k, const IdBreak& b) { return k < b.item; });
        const IdBreak& run = *std::prev(after); // breaks[0] is item 0
        return int32_t(uint32_t(run.id) + (item - run.item));
    }
    bool isSeparatorItem(uint32_t item) const {
        const size_t after = separatorRunAfter(item);
        return after > 0 && item - separatorRuns[after - 1].item < separatorRunLength(after - 1);
    }
    // The first item with that id that is not a separator; size() when none.
    uint32_t itemWithId(int32_t id) const;
    // The line-th item that is not a separator; size() when none.
    uint32_t itemOfLine(int32_t line) const;
    // The first item after `item` that is not a separator; size() when none.
    uint32_t lineAfter(uint32_t item) const;

private:
    struct IdBreak {
        uint32_t item;
        int32_t id;
    };
    // Separators side by side: the first of them, and how many separators
    // the list has before it.
    struct SeparatorRun {
        uint32_t item;
        uint32_t before;
    };

    uint32_t runEnd(size_t run) const {
        return run + 1 < breaks.size() ? breaks[run + 1].item : size();
    }
    uint32_t separatorRunLength(size_t run) const {
        const uint32_t end =
            run + 1 < separatorRuns.size() ? separatorRuns[run + 1].before : separators;
        return end - separatorRuns[run].before;
    }
    // The first run of separators that begins after the item; separatorRuns.size() when none.
    size_t separatorRunAfter(uint32_t item) const {
        const auto after =
            std::upper_bound(separatorRuns.begin(), separatorRuns.end(), item,
                             [](uint32_t k, const SeparatorRun& run) { return k < run.item; });
        return size_t(std::distance(separatorRuns.begin(), after));
    }
    // The item of the run with that id, if the run has one; size() when not.
    uint32_t inRun(size_t run, int32_t id) const {
        const uint32_t offset = uint32_t(id) - uint32_t(breaks[run].id);
        return offset < runEnd(run) - breaks[run].item ? breaks[run].item + offset : size();
    }

    std::vector<uint32_t> starts;            // where each item begins in the text
    std::vector<IdBreak> breaks;             // in item order, item 0 first
    std::vector<SeparatorRun> separatorRuns; // in item order, none side by side
    uint32_t separators = 0;                 // in all
    // Each run of ids lies above the run before it and none passes
    // 2147483647, so an id lies in at most one run.
    bool idsAscending = true;
};
