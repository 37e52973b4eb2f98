/*
 * Reads an enumeration text item by item in one of two forms. Text starting with "range" yields
 * each number from a first to a last as an item whose id is that number and whose text is its
 * decimal; any other text is a comma list whose items may carry "=id". The source and a lazily
 * built EnumListIndex sit in a block held through a shared pointer. first and next walk; the seeks
 * jump through the index when the text fits in 32 bits and walk from the start otherwise. A missed
 * seek leaves the reader past the end, where item().index is -1.
 */
#include "EnumListReader.h"

#include "../platform/NumberText.h"
#include "EnumListIndex.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string_view>

using enumlist::extentAt;
using enumlist::ItemExtent;
using enumlist::ItemParts;
using enumlist::maxInt32;
using enumlist::partsOf;
using enumlist::trimmed;

namespace {

constexpr std::u16string_view rangeWord = u"range";

// Digits are written backwards from the buffer's end; the magnitude is taken unsigned so the
// lowest int64 negates without overflow. For -305 the buffer gets 5, 0, 3, then "-".
void setDecimal(std::u16string& text, int64_t value) {
    char16_t digits[24];
    char16_t* end = digits + std::size(digits);
    char16_t* p = end;
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - uint64_t(value) : uint64_t(value);
    do {
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        *--p = u'-';
    text.assign(p, end);
}

// A seek by walking from the first item; false, past the end, when no item matches.
template <class Match> bool walkTo(EnumListReader& reader, Match match) {
    // Restarts from first(), so any earlier position is lost; on a match the reader stays on that
    // item.
    for (reader.first(); reader.item().index != -1; reader.next())
        if (match(reader.item()))
            return true;
    return false;
}

} // namespace

EnumListReader::EnumListReader(const std::u16string& text) : EnumListReader(std::u16string(text)) {}

EnumListReader::EnumListReader(std::u16string&& text) : shared(std::make_shared<Shared>()) {
    shared->source = std::move(text);
    const std::u16string_view all(shared->source);
    // Only a prefix is compared, so any text starting with these five units takes the range form.
    rangeForm = all.substr(0, rangeWord.size()) == rangeWord;
    if (!rangeForm)
        return;
    // The character after "range" is skipped whatever it is; the numbers start after it.
    constexpr size_t numbersStart = rangeWord.size() + 1;
    // Text that is exactly "range" has no character to skip and throws.
    if (all.size() < numbersStart)
        throw std::out_of_range("EnumListReader: \"range\" without numbers");
    const std::u16string_view numbers = all.substr(numbersStart);
    firstNumber = platform::parseInt32(numbers);
    // For "range 3,7" first is 3 and last is 7; without a comma last equals first.
    const size_t comma = numbers.find(u',');
    lastNumber = comma == std::u16string_view::npos
                     ? firstNumber
                     : platform::parseInt32(numbers.substr(comma + 1));
}

void EnumListReader::first() {
    current.index = -1;
    if (rangeForm) {
        // rangeId is 64-bit, so firstNumber - 1 cannot overflow at the lowest int32.
        rangeId = int64_t(firstNumber) - 1;
    } else {
        readPosition = 0;
        // Starting at -1 gives a leading item without "=" the id 0 through next's +1.
        current.id = -1;
    }
    next();
}

void EnumListReader::next() {
    if (rangeForm)
        nextInRange();
    else
        nextInList();
}

void EnumListReader::nextInRange() {
    ++rangeId;
    // Stopping at index maxInt32 keeps index from overflowing; a longer range ends there.
    if (current.index == maxInt32 || rangeId > lastNumber) {
        current.index = -1;
        return;
    }
    ++current.index;
    current.id = int32_t(rangeId);
    setDecimal(current.text, rangeId);
}

void EnumListReader::nextInList() {
    // An item without "=" takes the previous id plus 1, wrapping as a 32-bit unsigned number.
    current.id = int32_t(uint32_t(current.id) + 1u);
    const std::u16string_view all(shared->source);
    if (readPosition >= all.size() || current.index == maxInt32) {
        current.index = -1;
        return;
    }
    const ItemExtent extent = extentAt(all, readPosition);
    const ItemParts parts = partsOf(all, readPosition, extent);
    ++current.index;
    // An explicit id replaces the stepped one, and the following items count on from it.
    if (parts.hasId)
        current.id = platform::parseInt32(parts.id);
    const std::u16string_view kept = trimmed(parts.text);
    current.text.assign(kept.data(), kept.size());
    readPosition = extent.end + 1; // past the end when the item ran to the end
}

int32_t EnumListReader::count() const {
    if (rangeForm) {
        const int64_t span = int64_t(lastNumber) - int64_t(firstNumber);
        // For first 5 and last 2, span is -3 and the count is 4; the 64-bit span avoids overflow
        // between the int32 extremes.
        const int64_t items = (span < 0 ? -span : span) + 1;
        return items > maxInt32 ? maxInt32 : int32_t(items);
    }
    const std::u16string& source = shared->source;
    if (source.empty())
        return 0;
    int64_t items = 1;
    // For "a,b,c" the two commas give 3 items.
    for (size_t i = 1; i < source.size(); ++i)
        items += source[i] == u',' ? 1 : 0;
    return items > maxInt32 ? maxInt32 : int32_t(items);
}

const EnumListIndex* EnumListReader::listIndex() {
    // Built once, on the first seek that needs it; a text longer than maxUnits gets none and the
    // seeks fall back to walking.
    if (!shared->index && shared->source.size() <= EnumListIndex::maxUnits)
        shared->index = std::make_unique<const EnumListIndex>(shared->source);
    return shared->index.get();
}

void EnumListReader::positionAt(const EnumListIndex& index, uint32_t k) {
    readPosition = index.start(k);
    // Sets the walk's state as if it had just read item k - 1, so nextInList reads k with the same
    // text, id and readPosition that first and next would give; the unsigned id - 1 is undone by
    // nextInList's + 1.
    current.index = int32_t(k) - 1;
    current.id = int32_t(uint32_t(index.idOf(k)) - 1u);
    nextInList();
}

bool EnumListReader::toEnd(const EnumListIndex& index) {
    if (index.size() == 0) {
        first();
    } else {
        // Reading the last item and stepping once more leaves readPosition past the text and index
        // at -1, as first() does for an empty list; the false answer lets seeks return it
        // directly.
        positionAt(index, index.size() - 1);
        nextInList();
    }
    return false;
}

bool EnumListReader::seekInRange(int64_t id) {
    const int64_t index = id - int64_t(firstNumber);
    if (id < firstNumber || id > lastNumber || index > maxInt32) {
        current.index = -1;
        // rangeId is parked past the last number and at least firstNumber, so a following next()
        // ends the walk through nextInRange's test.
        rangeId = std::max<int64_t>(int64_t(lastNumber) + 1, firstNumber);
        return false;
    }
    rangeId = id;
    current.index = int32_t(index);
    current.id = int32_t(id);
    setDecimal(current.text, id);
    return true;
}

bool EnumListReader::seekId(int32_t id) {
    if (rangeForm)
        return seekInRange(id); // range items are numbers, never separators
    const EnumListIndex* index = listIndex();
    if (!index)
        return walkTo(*this, [id](const EnumListItem& item) {
            return item.id == id && !isSeparator(item.text);
        });
    const uint32_t found = index->itemWithId(id);
    if (found == index->size())
        return toEnd(*index);
    positionAt(*index, found);
    return true;
}

bool EnumListReader::seekIndex(int32_t index) {
    if (rangeForm)
        return seekInRange(index < 0 ? int64_t(lastNumber) + 1 : int64_t(firstNumber) + index);
    if (index < 0) {
        current.index = -1;
        // readPosition at the text's end makes a following next() end at once.
        readPosition = shared->source.size();
        return false;
    }
    const EnumListIndex* items = listIndex();
    if (!items)
        return walkTo(*this, [index](const EnumListItem& item) {
            return item.index == index && !isSeparator(item.text);
        });
    // An index that lands on a separator is a miss, not a step to the next item.
    if (uint32_t(index) >= items->size() || items->isSeparatorItem(uint32_t(index)))
        return toEnd(*items);
    positionAt(*items, uint32_t(index));
    return true;
}

bool EnumListReader::seekLine(int32_t line) {
    if (rangeForm || line < 0)
        return seekIndex(line); // range items are never separators
    const EnumListIndex* items = listIndex();
    if (!items) {
        int64_t lines = 0;
        return walkTo(*this, [line, &lines](const EnumListItem& item) {
            return !isSeparator(item.text) && lines++ == line;
        });
    }
    const uint32_t found = items->itemOfLine(line);
    if (found == items->size())
        return toEnd(*items);
    positionAt(*items, found);
    return true;
}

bool EnumListReader::nextLine() {
    if (rangeForm) { // range items are never separators
        next();
        return current.index != -1;
    }
    const EnumListIndex* items = listIndex();
    if (!items) {
        do
            next();
        while (current.index != -1 && isSeparator(current.text));
        return current.index != -1;
    }
    // From past the end nextLine stays past the end rather than restarting.
    if (current.index == -1)
        return toEnd(*items);
    const uint32_t found = items->lineAfter(uint32_t(current.index));
    if (found == items->size())
        return toEnd(*items);
    // Any other found item lies beyond a run of separators, which only positionAt can jump with
    // the right id.
    if (found == uint32_t(current.index) + 1)
        nextInList(); // the walk's own step: the id follows from this item's
    else
        positionAt(*items, found);
    return true;
}

bool EnumListReader::isSeparator(std::u16string_view text) {
    return enumlist::isSeparator(text);
}

bool enumListHasId(const std::u16string& text, int32_t id) {
    EnumListReader reader(text);
    return reader.seekId(id);
}

int32_t enumListValidId(const std::u16string& text, int32_t id) {
    // Answers the id when a non-separator item has it, else the first item's id, which may be a
    // separator's, or 0 when there is no item.
    EnumListReader reader(text);
    if (reader.seekId(id))
        return id;
    reader.first();
    return reader.item().index == -1 ? 0 : reader.item().id;
}
