// Which of a cache's clients draw through which drawing factory. A host's
// drawing factory may go, and another be made at its address, once the
// widgets that drew through it are gone or drawing through another (a window
// that closes, or a graphics device that is reset, takes its factory with it,
// whatever its reference count says), so a cache keeps the objects a factory
// made only while a client draws through it. The host may do that from inside
// any call a cache makes to it, so work through a factory that calls the host
// (a picture load) holds the factory here, where it is let go at once when no
// client draws through the factory any more, and stops as soon as its client
// has moved.
#pragma once

#include "../framework/ComPtr.h"
#include "../framework/DrawingFactoryWrapper.h"
#include "../framework/HostApi.h"

#include <cstdint>
#include <utility>
#include <vector>

class DrawingFactoryUsers {
public:
    // The factory one client draws through now, the one it asked through
    // last; kept by the client. Only compared as an address.
    struct Use {
        const IDrawingFactory* factory = nullptr;
        // Counts the client's moves: work begun through a factory sees any
        // move, even back to a factory made where the first one was.
        uint32_t moves = 0;
    };

    class Work;

    // Makes the factory the one the client draws through. Moving from
    // another ends the client's use of that one, and when no client uses it
    // any more lets go of what work holds of it, then calls drop with it, so
    // that the cache drops its objects. A client asks at every paint, nearly
    // always through the factory it used last: that takes one comparison
    // here. Answers whether the client still draws through the factory
    // afterwards: the drop's releases may call back into the module, which
    // may ask through yet another.
    template <class Drop> bool use(Use& client, const IDrawingFactory* factory, Drop drop) {
        if (client.factory == factory)
            return true;
        if (const IDrawingFactory* unused = moveTo(client, factory)) {
            letGoOf(unused);
            drop(unused);
        }
        return client.factory == factory;
    }
    // As use, for a factory just fetched, whose reference it lets go of.
    // Answers whether the client draws through the factory afterwards with no
    // move since: then it is there, and may be compared as an address, until
    // the client's next host call. A client asks nearly always through the
    // factory it used last: that takes one comparison and the release.
    template <class Drop>
    bool useFetched(Use& client, gmpi_sdk::ComPtr<IDrawingFactory> fetched, Drop drop);
    // Ends the client's use, then as use when no client uses its factory.
    template <class Drop> void remove(Use& client, Drop drop) {
        if (const IDrawingFactory* unused = moveTo(client, nullptr)) {
            letGoOf(unused);
            drop(unused);
        }
    }
    // Forgets every client, and lets go of every factory that work holds.
    void clear();

    // The number of clients that draw through the factory.
    int32_t users(const IDrawingFactory* factory) const;

private:
    // Counts the client on factory (none for null) and off the one it used;
    // gives that one when no client uses it now, else null.
    const IDrawingFactory* moveTo(Use& client, const IDrawingFactory* factory);
    // Releases what work in progress holds of the factory (every work when
    // null), which no client uses now: the host may destroy it at any call
    // from here on.
    void letGoOf(const IDrawingFactory* factory);

    std::vector<std::pair<const IDrawingFactory*, int32_t>> counts;
    // The work in progress begun last; each links to the one begun before it.
    // Work nearly always ends in the reverse order, at the front.
    Work* latestWork = nullptr;
};

// One piece of a client's work through a factory that calls the host, such as
// a picture load: begun with the reference the factory was fetched with,
// which the table keeps. The work may call the factory, and keep what it
// made, only while `usable`: while the client has drawn through it without a
// move since the work began. The reference goes when the work ends, or at
// once when no client draws through the factory any more, while it is still
// there; never later.
class DrawingFactoryUsers::Work final : public DrawingFactoryUse {
public:
    template <class Drop>
    Work(DrawingFactoryUsers& users, Use& client, gmpi_sdk::ComPtr<IDrawingFactory> factory,
         Drop drop)
        : users(users), client(client), held(std::move(factory)), drawing(held.get()),
          earlier(users.latestWork) {
        users.latestWork = this;
        try {
            began = drawing && users.use(client, drawing, drop);
        } catch (...) {
            users.latestWork = earlier;
            throw;
        }
        moves = client.moves;
    }
    // Still held, the factory is still there: a client has drawn through it
    // without a break since the work began. Released while the work is
    // listed, so that a release that calls back and leaves the factory
    // unused lets go of the rest there.
    ~Work() {
        if (!parts.empty())
            releaseParts();
        const gmpi_sdk::ComPtr<IDrawingFactory> last = std::move(held);
        if (users.latestWork == this)
            users.latestWork = earlier;
        else
            unlink();
    }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    IDrawingFactory* factory() const override { return drawing; }
    bool usable() const override { return began && client.moves == moves; }
    // Held with the factory: let go with it, or when the work ends.
    void keep(gmpi_sdk::ComPtr<gmpi::IMpUnknown> part) override;

private:
    friend class DrawingFactoryUsers;

    void releaseParts();
    void unlink();

    DrawingFactoryUsers& users;
    Use& client;
    gmpi_sdk::ComPtr<IDrawingFactory> held; // empty once let go of
    std::vector<gmpi_sdk::ComPtr<gmpi::IMpUnknown>> parts;
    IDrawingFactory* const drawing; // compared as an address once let go of
    Work* earlier;                  // the work in progress begun before this one
    bool began = false;
    uint32_t moves = 0;
};

template <class Drop>
bool DrawingFactoryUsers::useFetched(Use& client, gmpi_sdk::ComPtr<IDrawingFactory> fetched,
                                     Drop drop) {
    if (client.factory == fetched.get()) {
        // Drawn through, it is there while it is released.
        const uint32_t moves = client.moves;
        fetched.reset();
        return client.moves == moves;
    }
    bool usable = false;
    uint32_t moves = 0;
    {
        const Work work(*this, client, std::move(fetched), drop);
        usable = work.usable();
        moves = client.moves;
    }
    return usable && client.moves == moves;
}
