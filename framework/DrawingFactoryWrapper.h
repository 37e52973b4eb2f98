// The host's drawing factory as skin text styles need it: a style names its
// fonts as families in order of preference and means its size as the text's
// full height. The wrapper picks the first family the host has (else
// "Arial"), measures each family once, and makes the format at the corrected
// size. Callers build one on their stack around the factory of one piece of
// work.
#pragma once

#include "ComPtr.h"
#include "DrawingApi.h"

#include <string>
#include <unordered_map>
#include <vector>

// The drawing factory that one piece of work makes its objects with, and what
// it holds of it. The host may take the factory away from inside any call the
// work makes to it or to what it made (a graphics device that is reset), so
// the work asks `usable` after each such call and calls the factory no more
// once it answers false.
class DrawingFactoryUse {
public:
    virtual IDrawingFactory* factory() const = 0;
    virtual bool usable() const = 0;
    // Holds a reference to another interface of the factory, given up with
    // the factory's own.
    virtual void keep(gmpi_sdk::ComPtr<gmpi::IMpUnknown> part) = 0;

protected:
    ~DrawingFactoryUse() = default;
};

class DrawingFactoryWrapper {
public:
    // Makes formats with the work's factory while it is usable; a null
    // factory makes none.
    explicit DrawingFactoryWrapper(DrawingFactoryUse& use) : use(use) {}
    DrawingFactoryWrapper(const DrawingFactoryWrapper&) = delete;
    DrawingFactoryWrapper& operator=(const DrawingFactoryWrapper&) = delete;

    // A new format with one reference for the caller, or empty, also when
    // the factory stopped being usable on the way. useSecondFactor scales by
    // the family's 32 / metric 3 instead of 32 / (metric 0 + metric 1).
    gmpi_sdk::ComPtr<ITextFormat> makeTextFormat(const std::vector<std::string>& families,
                                                 float size, int32_t weight, int32_t style,
                                                 int32_t stretch, bool useSecondFactor);

    // At most this many family names are read from the host's list.
    static constexpr int32_t maxFamilies = 65536;

private:
    struct SizeFactors {
        float factor1 = 0.0f; // 0: not measured yet
        float factor2 = 0.0f;
    };

    void enterFamily(const std::string& family) { familyScales.try_emplace(family); }
    void readFamilies(const std::vector<std::string>& requested);
    void measure(const std::string& family, SizeFactors& factors, int32_t weight, int32_t style,
                 int32_t stretch);

    DrawingFactoryUse& use;
    std::unordered_map<std::string, SizeFactors> familyScales;
    bool familiesRead = false; // from the host's family list
};
