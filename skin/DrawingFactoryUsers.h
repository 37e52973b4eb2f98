// Which of a cache's clients draw through which drawing factory. A host's
// drawing factory may go, and another be made at its address, once the
// widgets that drew through it are gone or drawing through another (a window
// that closes, or a graphics device that is reset, takes its factory with it,
// whatever its reference count says), so a cache keeps the objects a factory
// made only while a client draws through it.
#pragma once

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
    };

    // Makes the factory the one the client draws through. Moving from
    // another ends the client's use of that one, and calls drop with it when
    // no client uses it any more, so that the cache drops its objects. A
    // client asks at every paint, nearly always through the factory it used
    // last: that takes one comparison here. Answers whether the client still
    // draws through the factory afterwards: the drop's releases may call back
    // into the module, which may ask through yet another.
    template <class Drop> bool use(Use& client, const IDrawingFactory* factory, Drop drop) {
        if (client.factory == factory)
            return true;
        if (const IDrawingFactory* unused = moveTo(client, factory))
            drop(unused);
        return client.factory == factory;
    }
    // Ends the client's use, then calls drop with its factory when no client
    // uses it any more.
    template <class Drop> void remove(Use& client, Drop drop) {
        if (const IDrawingFactory* unused = moveTo(client, nullptr))
            drop(unused);
    }
    void clear() { counts.clear(); }

    // The number of clients that draw through the factory.
    int32_t users(const IDrawingFactory* factory) const;

private:
    // Counts the client on factory (none for null) and off the one it used;
    // gives that one when no client uses it now, else null.
    const IDrawingFactory* moveTo(Use& client, const IDrawingFactory* factory);

    std::vector<std::pair<const IDrawingFactory*, int32_t>> counts;
};
