#include "EnumListIndex.h"

#include <algorithm>
#include <iterator>
#include <limits>

using enumlist::extentAt;
using enumlist::ItemExtent;
using enumlist::ItemParts;
using enumlist::maxInt32;
using enumlist::partsOf;
using enumlist::trimmed;

EnumListIndex::EnumListIndex(std::u16string_view text) {
    size_t commas = 0;
    for (const char16_t c : text)
        commas += c == u',' ? 1 : 0;
    starts.reserve(std::min<size_t>(commas + 1, size_t(maxInt32) + 1));
    uint32_t previousId = uint32_t(-1);
    for (size_t start = 0; start < text.size() && starts.size() <= size_t(maxInt32);) {
        const ItemExtent extent = extentAt(text, start);
        const ItemParts parts = partsOf(text, start, extent);
        const uint32_t item = size();
        const uint32_t id = parts.hasId ? uint32_t(platform::parseInt32(parts.id)) : previousId + 1;
        if (item == 0 || id != previousId + 1)
            breaks.push_back({item, int32_t(id)});
        if (enumlist::isSeparator(trimmed(parts.text))) {
            const bool sideBySide =
                !separatorRuns.empty() &&
                separatorRuns.back().item + (separators - separatorRuns.back().before) == item;
            if (!sideBySide)
                separatorRuns.push_back({item, separators});
            ++separators;
        }
        starts.push_back(uint32_t(start));
        previousId = id;
        start = extent.end + 1;
    }
    // Kept to their size: what stays is a few bytes per item.
    breaks.shrink_to_fit();
    separatorRuns.shrink_to_fit();
    int64_t lastOfRunBefore = int64_t(std::numeric_limits<int32_t>::min()) - 1;
    for (size_t run = 0; run < breaks.size() && idsAscending; ++run) {
        const int64_t first = breaks[run].id;
        const int64_t last = first + int64_t(runEnd(run) - breaks[run].item) - 1;
        idsAscending = first > lastOfRunBefore && last <= maxInt32;
        lastOfRunBefore = last;
    }
}

uint32_t EnumListIndex::itemWithId(int32_t id) const {
    if (idsAscending) {
        // The one run that can hold it: the last that starts at or below it.
        const auto after = std::upper_bound(breaks.begin(), breaks.end(), id,
                                            [](int32_t i, const IdBreak& b) { return i < b.id; });
        if (after == breaks.begin())
            return size();
        const uint32_t item = inRun(size_t(std::distance(breaks.begin(), after)) - 1, id);
        return item != size() && !isSeparatorItem(item) ? item : size();
    }
    for (size_t run = 0; run < breaks.size(); ++run) {
        const uint32_t item = inRun(run, id);
        if (item != size() && !isSeparatorItem(item))
            return item;
    }
    return size();
}

uint32_t EnumListIndex::itemOfLine(int32_t line) const {
    // A run of separators has item - before lines before it, a number that
    // rises along the list. The line's item comes after every separator of
    // the runs with at most `line` lines before them, and before the others.
    const auto past = std::partition_point(
        separatorRuns.begin(), separatorRuns.end(), [line](const SeparatorRun& run) {
            return int64_t(run.item) - int64_t(run.before) <= int64_t(line);
        });
    const uint32_t passed = past == separatorRuns.end() ? separators : past->before;
    const int64_t item = int64_t(line) + int64_t(passed);
    return item < int64_t(size()) ? uint32_t(item) : size();
}

uint32_t EnumListIndex::lineAfter(uint32_t item) const {
    uint64_t next = uint64_t(item) + 1;
    // A next item that is a separator lies in a run, which ends before an
    // item or at the end.
    const size_t after = separatorRunAfter(uint32_t(next));
    if (after > 0) {
        const uint64_t end =
            uint64_t(separatorRuns[after - 1].item) + separatorRunLength(after - 1);
        next = std::max(next, end);
    }
    return next < size() ? uint32_t(next) : size();
}
