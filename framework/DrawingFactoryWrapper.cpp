/*
 * Turns a style's ordered family names and full-height size into one host text format. The first
 * call reads the host's family list into familyScales, each family's two size factors are measured
 * once on a 32-unit probe format, and later calls only look up, scale and make. Any host call may
 * end the factory's use, so after each one the code checks use.usable() and returns empty rather
 * than call the factory again.
 */
#include "DrawingFactoryWrapper.h"

#include "MpString.h"

namespace {

const std::string fallbackFamily = "Arial";
constexpr float probeSize = 32.0f;

} // namespace

void DrawingFactoryWrapper::readFamilies(const std::vector<std::string>& requested) {
    gmpi_sdk::ComPtr<IFontFamilyList> list;
    const int32_t answer = use.factory()->queryInterface(iidOf<IFontFamilyList>(), list.putVoid());
    IFontFamilyList* const families = list.get();
    // The list's reference goes to use.keep before usable() is checked, so families stays a
    // borrowed pointer that lives as long as the kept reference.
    if (list)
        use.keep(gmpi_sdk::ComPtr<gmpi::IMpUnknown>(list.detach()));
    if (!use.usable())
        return;
    if (answer == ResultSuccess && families) {
        familiesRead = true;
        // The fallback is entered before any host name, so the table holds it whenever the list
        // was read.
        enterFamily(fallbackFamily);
        // Reading stops at the first non-zero answer, after maxFamilies names, or when the factory
        // stops being usable; a repeated name keeps its first entry, since try_emplace leaves it
        // alone.
        for (int32_t index = 0; index < maxFamilies; ++index) {
            gmpi_sdk::MpString name;
            if (families->familyNameAt(index, &name) != 0 || !use.usable())
                break;
            enterFamily(name.str());
        }
        return;
    }
    // Without a family list every request uses its first listed family, and
    // the next request asks for the list again.
    if (!requested.empty())
        enterFamily(requested.front());
}

void DrawingFactoryWrapper::measure(const std::string& family, SizeFactors& factors, int32_t weight,
                                    int32_t style, int32_t stretch) {
    gmpi_sdk::ComPtr<ITextFormat> probe;
    use.factory()->makeTextFormat(family.c_str(), nullptr, weight, style, stretch, probeSize,
                                  nullptr, probe.put());
    if (!probe) {
        // Both factors at 1 also mark the family as measured, so its sizes pass unscaled and no
        // probe is tried again.
        factors.factor1 = factors.factor2 = 1.0f;
        return;
    }
    TextMetrics m{};
    probe->fetchTextMetrics(&m);
    // With metrics 0 and 1 at 24 and 8, factor1 is 32 / 32 = 1; a metric 3 of 16 gives factor2 =
    // 2, so size 10 becomes 20 with useSecondFactor.
    factors.factor1 = probeSize / (m.values[0] + m.values[1]);
    factors.factor2 = probeSize / m.values[3];
}

gmpi_sdk::ComPtr<ITextFormat>
DrawingFactoryWrapper::makeTextFormat(const std::vector<std::string>& families, float size,
                                      int32_t weight, int32_t style, int32_t stretch,
                                      bool useSecondFactor) {
    if (!use.factory() || !use.usable())
        return {};
    if (!familiesRead) {
        readFamilies(families);
        if (!use.usable())
            return {};
    }

    auto chosen = familyScales.end();
    // The first requested family present in the table wins; an empty families list leaves chosen
    // at end.
    for (const std::string& family : families) {
        chosen = familyScales.find(family);
        if (chosen != familyScales.end())
            break;
    }
    if (chosen == familyScales.end()) {
        if (families.size() == 1 && families.front() == fallbackFamily)
            return {}; // cannot happen: the family table always holds the fallback by now
        // An unknown family retries once with only the fallback, keeping size, weight, style,
        // stretch and factor choice.
        return makeTextFormat({fallbackFamily}, size, weight, style, stretch, useSecondFactor);
    }

    SizeFactors& factors = chosen->second;
    // Factors are keyed by family alone, so they are measured with the weight, style and stretch
    // of the first request for that family and reused for all later ones.
    if (factors.factor1 == 0.0f) {
        measure(chosen->first, factors, weight, style, stretch);
        if (!use.usable())
            return {};
    }

    gmpi_sdk::ComPtr<ITextFormat> format;
    const float scaled = size * (useSecondFactor ? factors.factor2 : factors.factor1);
    use.factory()->makeTextFormat(chosen->first.c_str(), nullptr, weight, style, stretch, scaled,
                                  nullptr, format.put());
    if (format)
        format->setSpacing(-512.0f, 0.0f);
    return format;
}
