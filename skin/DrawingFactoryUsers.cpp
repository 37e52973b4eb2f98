#include "DrawingFactoryUsers.h"

#include <algorithm>

const IDrawingFactory* DrawingFactoryUsers::moveTo(Use& client, const IDrawingFactory* factory) {
    const IDrawingFactory* earlier = std::exchange(client.factory, factory);
    ++client.moves;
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

void DrawingFactoryUsers::letGoOf(const IDrawingFactory* factory) {
    // Taken out of the work first: the releases may call back, and work that
    // begins there holds its factory on its own.
    std::vector<gmpi_sdk::ComPtr<gmpi::IMpUnknown>> references;
    for (Work* work = latestWork; work; work = work->earlier) {
        if (factory && work->drawing != factory)
            continue;
        if (work->held)
            references.emplace_back(work->held.detach());
        for (auto& part : work->parts)
            references.push_back(std::move(part));
        work->parts.clear();
    }
}

void DrawingFactoryUsers::clear() {
    counts.clear();
    letGoOf(nullptr);
}

int32_t DrawingFactoryUsers::users(const IDrawingFactory* factory) const {
    for (const auto& [used, clients] : counts)
        if (used == factory)
            return clients;
    return 0;
}

void DrawingFactoryUsers::Work::releaseParts() {
    // One at a time: a release that calls back may let go of the rest.
    while (!parts.empty()) {
        const gmpi_sdk::ComPtr<gmpi::IMpUnknown> part = std::move(parts.back());
        parts.pop_back();
    }
}

void DrawingFactoryUsers::Work::unlink() {
    for (Work* later = users.latestWork; later; later = later->earlier) {
        if (later->earlier == this) {
            later->earlier = earlier;
            return;
        }
    }
}

void DrawingFactoryUsers::Work::keep(gmpi_sdk::ComPtr<gmpi::IMpUnknown> part) {
    if (held)
        parts.push_back(std::move(part));
    else
        part.detach(); // the factory may be gone: never released
}
