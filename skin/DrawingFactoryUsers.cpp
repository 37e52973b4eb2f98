#include "DrawingFactoryUsers.h"

#include <algorithm>

const IDrawingFactory* DrawingFactoryUsers::moveTo(Use& client, const IDrawingFactory* factory) {
    const IDrawingFactory* earlier = std::exchange(client.factory, factory);
    const auto countOf = [this](const IDrawingFactory* f) {
        return std::find_if(counts.begin(), counts.end(),
                            [f](const auto& c) { return c.first == f; });
    };
    // Counted on the new one first, so that the earlier one's drop, which
    // may call back, finds the client where it is now.
    if (factory) {
        if (const auto count = countOf(factory); count != counts.end())
            ++count->second;
        else
            counts.emplace_back(factory, 1);
    }
    if (!earlier)
        return nullptr;
    // A factory not counted belongs to a cache that went at the library's
    // exit list; this one never held its objects.
    const auto count = countOf(earlier);
    if (count == counts.end() || --count->second > 0)
        return nullptr;
    counts.erase(count);
    return earlier;
}

int32_t DrawingFactoryUsers::users(const IDrawingFactory* factory) const {
    for (const auto& [used, clients] : counts)
        if (used == factory)
            return clients;
    return 0;
}
