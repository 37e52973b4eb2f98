/*
 * Turns a Recording of drawing calls into pixels with cairo, or, in builds without cairo, only
 * reports that it cannot. paintRecording creates an ARGB32 image surface and replays each DrawCall
 * through paintCall. paintCall turns the call's brush into a cairo source, builds the shape's
 * path, and then fills, strokes, blits or shows text. A counter tracks clip pushes and pops so the
 * cairo state stack stays balanced, and bitmaps that were themselves drawn are repainted
 * recursively up to a fixed depth. rasterise then converts cairo's premultiplied pixels to
 * straight RGBA bytes, and rasteriseToPng streams the surface to a file it opens itself.
 */
#include "Rasteriser.h"

#ifdef TAVRI_HAVE_CAIRO
#include "../platform/Utf8.h"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>
#endif

namespace testhost {

#ifndef TAVRI_HAVE_CAIRO

// Without cairo every entry point reports that it cannot paint: canRasterise is false and
// rasterise gives an empty vector.
bool canRasterise() {
    return false;
}

std::vector<uint8_t> rasterise(const Recording&, int32_t, int32_t) {
    return {};
}

// The reason is written only when a destination is given; the result is false in every case.
bool rasteriseToPng(const Recording&, int32_t, int32_t, const std::string&, std::string* error) {
    if (error)
        *error = "this build has no rasteriser (cairo is used on Linux only)";
    return false;
}

#else

// Fontconfig keeps the fonts it has matched until the process ends; under the
// leak checker of sanitised builds those caches are no fault of a test.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

// How many drawn bitmaps may nest inside one another before bitmapSurface stops recursing and uses
// the bitmap's stored pixels instead.
constexpr int maxNesting = 16;
// Largest width or height paintRecording accepts; a 16384 x 16384 ARGB32 surface is 1 GiB, so this
// bounds the allocation.
constexpr int32_t maxExtent = 16384;

// Deleters for unique_ptr, so each cairo object is released on every early return.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct PatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;
using Pattern = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// Colours arrive in linear light; the picture is sRGB.
double toSrgb(float linear) {
    // NaN becomes 0 and the value is clamped to [0, 1] before the sRGB curve. Below 0.0031308 the
    // linear part applies; linear 0.5 gives 1.055 * 0.5^(1/2.4) - 0.055 ≈ 0.735.
    const double c = std::isnan(linear) ? 0.0 : std::clamp(double(linear), 0.0, 1.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

// Clamps alpha, opacity and stop positions to [0, 1] and maps NaN to 0, so values out of range
// never reach cairo.
double unit(float value) {
    return std::isnan(value) ? 0.0 : std::clamp(double(value), 0.0, 1.0);
}

bool finite(float v) {
    return std::isfinite(v);
}

// Each stop's alpha is multiplied by the brush opacity, because a cairo pattern has no opacity of
// its own.
void addStops(cairo_pattern_t* pattern, const std::vector<GradientStop>& stops, double opacity) {
    for (const GradientStop& s : stops)
        cairo_pattern_add_color_stop_rgba(pattern, unit(s.position), toSrgb(s.colour.r),
                                          toSrgb(s.colour.g), toSrgb(s.colour.b),
                                          unit(s.colour.a) * opacity);
}

// The brush's own transform (a 2 x 3 matrix applied to points as a row vector).
void applyBrushTransform(cairo_pattern_t* pattern, const BrushSpec& spec,
                         cairo_matrix_t toPattern) {
    // Cairo's pattern matrix maps user space to pattern space, so the brush transform is inverted
    // and then followed by toPattern; cairo_matrix_multiply applies its first matrix first. A
    // singular brush transform leaves the pattern at its default identity matrix.
    const float* m = spec.transform;
    cairo_matrix_t brush;
    cairo_matrix_init(&brush, m[0], m[1], m[2], m[3], m[4], m[5]);
    if (cairo_matrix_invert(&brush) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_matrix_t combined;
    cairo_matrix_multiply(&combined, &brush, &toPattern);
    cairo_pattern_set_matrix(pattern, &combined);
}

// Sets cr's source from the recorded brush and reports whether there is anything to paint with. It
// gives false for no brush, for a zero, infinite or NaN radial radius, and for an unknown kind;
// callers then draw nothing.
bool setSource(cairo_t* cr, const std::optional<BrushState>& brush) {
    if (!brush)
        return false;
    switch (brush->kind) {
    case BrushState::Kind::Solid:
        cairo_set_source_rgba(cr, toSrgb(brush->colour.r), toSrgb(brush->colour.g),
                              toSrgb(brush->colour.b), unit(brush->colour.a));
        return true;
    case BrushState::Kind::Linear: {
        const auto& g = brush->linear;
        // The Pattern owner drops its reference at the end of the scope; cairo_set_source takes
        // its own reference, so the source stays valid.
        Pattern pattern(cairo_pattern_create_linear(g.start.x, g.start.y, g.end.x, g.end.y));
        addStops(pattern.get(), brush->stops, unit(brush->spec.opacity));
        cairo_matrix_t identity;
        cairo_matrix_init_identity(&identity);
        applyBrushTransform(pattern.get(), brush->spec, identity);
        cairo_set_source(cr, pattern.get());
        return true;
    }
    case BrushState::Kind::Radial: {
        const auto& g = brush->radial;
        if (!(g.radiusX != 0.0f && g.radiusY != 0.0f && finite(g.radiusX) && finite(g.radiusY)))
            return false;
        // In a space where the ellipse is the unit circle about the centre.
        Pattern pattern(cairo_pattern_create_radial(
            g.originOffset.x / g.radiusX, g.originOffset.y / g.radiusY, 0.0, 0.0, 0.0, 1.0));
        addStops(pattern.get(), brush->stops, unit(brush->spec.opacity));
        // toUnit maps user points into the unit-circle space. With centre (50, 40) and radii (10,
        // 20), the point (60, 40) maps to (1, 0), which is the ellipse's edge and the gradient's
        // last stop.
        cairo_matrix_t toUnit;
        cairo_matrix_init(&toUnit, 1.0 / g.radiusX, 0.0, 0.0, 1.0 / g.radiusY,
                          -g.centre.x / g.radiusX, -g.centre.y / g.radiusY);
        applyBrushTransform(pattern.get(), brush->spec, toUnit);
        cairo_set_source(cr, pattern.get());
        return true;
    }
    }
    return false;
}

void ellipticalArc(cairo_t* cr, double cx, double cy, double rx, double ry, double from,
                   double to) {
    // The scale is applied only while the arc is added; the path is kept in device space, and
    // restore stops later strokes from being scaled.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0.0, 0.0, 1.0, from, to);
    cairo_restore(cr); // the path stays
}

void roundedRectPath(cairo_t* cr, const GuiRoundedRect& r) {
    const double l = r.rect.left, t = r.rect.top, rt = r.rect.right, b = r.rect.bottom;
    // Each radius is capped at half the side: a 20 x 10 rectangle with radius 8 gets rx 8 and ry
    // 5. A zero or NaN radius fails the test below and gives a plain rectangle.
    const double rx = std::min(std::fabs(double(r.radiusX)), std::fabs(rt - l) / 2);
    const double ry = std::min(std::fabs(double(r.radiusY)), std::fabs(b - t) / 2);
    if (!(rx > 0.0 && ry > 0.0)) {
        cairo_rectangle(cr, l, t, rt - l, b - t);
        return;
    }
    const double pi = 3.14159265358979323846;
    // A new sub-path keeps the first arc from joining an earlier point. The corners run clockwise
    // from the top right, and cairo joins each arc's start to the previous end with a line, which
    // draws the straight sides.
    cairo_new_sub_path(cr);
    ellipticalArc(cr, rt - rx, t + ry, rx, ry, -pi / 2, 0.0);
    ellipticalArc(cr, rt - rx, b - ry, rx, ry, 0.0, pi / 2);
    ellipticalArc(cr, l + rx, b - ry, rx, ry, pi / 2, pi);
    ellipticalArc(cr, l + rx, t + ry, rx, ry, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// Text that is not UTF-8 would stop cairo drawing altogether: each byte of an
// ill-formed sequence, and a zero byte, is shown as '?'.
std::string validUtf8(const std::string& text) {
    std::string out;
    // Walks the text one sequence at a time, so "a", a zero byte, "b" becomes "a?b". A zero byte
    // would otherwise end the C string that cairo_show_text reads.
    for (std::string_view rest(text); !rest.empty();) {
        const platform::Utf8Sequence sequence = platform::readUtf8Sequence(rest);
        if (sequence.wellFormed && sequence.character != 0) {
            out.append(rest.substr(0, sequence.length));
            rest.remove_prefix(sequence.length);
        } else {
            out += '?';
            // Only one byte is skipped, so a valid character right after a broken sequence is
            // still kept.
            rest.remove_prefix(1);
        }
    }
    return out;
}

// Declared ahead because bitmapSurface and paintRecording call each other for bitmaps drawn from
// recordings.
Surface paintRecording(const Recording& recording, int32_t width, int32_t height, int depth);

Surface bitmapSurface(const BitmapState& bitmap, int depth) {
    // A bitmap that has a recording is repainted from it at its own size, one level deeper, and
    // whatever that gives is returned, even nothing. Past maxNesting the stored pixels are used
    // instead.
    if (bitmap.drawn && depth < maxNesting)
        return paintRecording(*bitmap.drawn, bitmap.width, bitmap.height, depth + 1);
    if (!bitmap.pixels || bitmap.width <= 0 || bitmap.height <= 0)
        return nullptr;
    // Only the overlap of the bitmap's size and the store's size is copied; the rest keeps the new
    // surface's initial all-zero, transparent pixels.
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height));
    // Flushing before writing the data directly and marking the surface dirty afterwards is the
    // order cairo requires around direct pixel access.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const PixelStore& pixels = *bitmap.pixels;
    for (int32_t y = 0; y < std::min(bitmap.height, pixels.height); ++y) {
        for (int32_t x = 0; x < std::min(bitmap.width, pixels.width); ++x) {
            const uint8_t* p = pixels.at(x, y);
            uint8_t* q = data + size_t(y) * size_t(stride) + size_t(x) * 4;
            // Both are B, G, R, A premultiplied; keep colour within alpha as cairo needs.
            q[3] = p[3];
            for (int k = 0; k < 3; ++k)
                q[k] = std::min(p[k], p[3]);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

void blit(cairo_t* cr, const DrawCall& call, int depth) {
    const Surface source = bitmapSurface(*call.bitmap, depth);
    if (!source)
        return;
    const GuiRect whole{0.0f, 0.0f, float(call.bitmap->width), float(call.bitmap->height)};
    const GuiRect from = call.source.value_or(whole);
    const GuiRect& to = call.rect;
    const double sw = from.right - from.left, sh = from.bottom - from.top;
    const double dw = to.right - to.left, dh = to.bottom - to.top;
    // A zero-sized source would divide by zero in the scale below; non-finite sizes are refused as
    // well.
    if (!(sw != 0.0 && sh != 0.0 && std::isfinite(sw) && std::isfinite(sh) && std::isfinite(dw) &&
          std::isfinite(dh)))
        return;
    // Clips to the destination, then maps the source rectangle onto it. A source 10 wide drawn 100
    // wide gives scale 10, and the offset -from.left puts the source's left edge at to.left.
    cairo_save(cr);
    cairo_rectangle(cr, to.left, to.top, dw, dh);
    cairo_clip(cr);
    cairo_translate(cr, to.left, to.top);
    cairo_scale(cr, dw / sw, dh / sh);
    cairo_set_source_surface(cr, source.get(), -from.left, -from.top);
    // Interpolation 0 picks nearest-neighbour sampling; any other value picks bilinear.
    cairo_pattern_set_filter(cairo_get_source(cr), call.interpolation == 0 ? CAIRO_FILTER_NEAREST
                                                                           : CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr, unit(call.opacity));
    cairo_restore(cr);
}

void text(cairo_t* cr, const DrawCall& call) {
    const TextFormatState& format = *call.format;
    const TextFormatRequest& request = format.request;
    // A zero, negative, NaN or infinite font size draws nothing.
    if (!(request.size > 0.0f && finite(request.size)))
        return;
    cairo_save(cr);
    if (call.options & 2) { // clip to the layout
        cairo_rectangle(cr, call.rect.left, call.rect.top, call.rect.right - call.rect.left,
                        call.rect.bottom - call.rect.top);
        cairo_clip(cr);
    }
    // Style 2 is italic, 1 is oblique and anything else is normal. A weight of 600 or more picks
    // bold, since cairo's toy font API knows only two weights.
    const cairo_font_slant_t slant = request.style == 2   ? CAIRO_FONT_SLANT_ITALIC
                                     : request.style == 1 ? CAIRO_FONT_SLANT_OBLIQUE
                                                          : CAIRO_FONT_SLANT_NORMAL;
    cairo_select_font_face(cr, request.family.c_str(), slant,
                           request.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD
                                                 : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, request.size);
    const std::string shown = validUtf8(call.text);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, shown.c_str(), &extents);
    // Placement uses the advance of the whole string, and the text is one line. In a rect from 0
    // to 100 with an advance of 40, end placement starts at x = 60 and centre placement at x = 30.
    // The baseline is one ascent below rect.top.
    double x = call.rect.left;
    if (format.placement == TextPlacementEnd)
        x = call.rect.right - extents.x_advance;
    else if (format.placement == TextPlacementCentre)
        x = (call.rect.left + call.rect.right - extents.x_advance) / 2;
    cairo_move_to(cr, x, call.rect.top + font.ascent);
    cairo_show_text(cr, shown.c_str());
    cairo_restore(cr);
}

void paintCall(cairo_t* cr, const DrawCall& call, int& clipDepth, int depth) {
    // A call recorded with a missing argument is skipped entirely.
    if (call.missingArgument)
        return;
    switch (call.op) {
    case DrawOp::StrokeLine:
        if (setSource(cr, call.brush)) {
            cairo_move_to(cr, call.from.x, call.from.y);
            cairo_line_to(cr, call.to.x, call.to.y);
            // A non-finite width falls back to 1, and a negative width uses its magnitude.
            cairo_set_line_width(cr, finite(call.width) ? std::fabs(call.width) : 1.0);
            cairo_stroke(cr);
        }
        break;
    case DrawOp::PaintRect:
        if (setSource(cr, call.brush)) {
            cairo_rectangle(cr, call.rect.left, call.rect.top, call.rect.right - call.rect.left,
                            call.rect.bottom - call.rect.top);
            cairo_fill(cr);
        }
        break;
    case DrawOp::PaintRoundedRect:
        if (setSource(cr, call.brush)) {
            roundedRectPath(cr, call.rounded);
            cairo_fill(cr);
        }
        break;
    case DrawOp::PaintEllipse:
        if (setSource(cr, call.brush) && call.ellipse.radiusX != 0.0f &&
            call.ellipse.radiusY != 0.0f) {
            cairo_new_sub_path(cr);
            ellipticalArc(cr, call.ellipse.centre.x, call.ellipse.centre.y,
                          std::fabs(call.ellipse.radiusX), std::fabs(call.ellipse.radiusY), 0.0,
                          2 * 3.14159265358979323846);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        break;
    case DrawOp::BlitBitmap:
        blit(cr, call, depth);
        break;
    case DrawOp::DrawText:
        if (setSource(cr, call.brush))
            text(cr, call);
        break;
    case DrawOp::PushClip:
        // Each PushClip saves the cairo state before it clips, and clipDepth counts those saves,
        // so each PopClip restores exactly one. An unmatched PopClip is ignored and does not
        // unwind states saved elsewhere.
        cairo_save(cr);
        cairo_rectangle(cr, call.rect.left, call.rect.top, call.rect.right - call.rect.left,
                        call.rect.bottom - call.rect.top);
        cairo_clip(cr);
        ++clipDepth;
        break;
    case DrawOp::PopClip:
        if (clipDepth > 0) {
            cairo_restore(cr);
            --clipDepth;
        }
        break;
    case DrawOp::Clear:
        cairo_save(cr);
        // SOURCE replaces every pixel inside the current clip, alpha included, instead of
        // blending; restore brings back the previous operator.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, toSrgb(call.colour.r), toSrgb(call.colour.g),
                              toSrgb(call.colour.b), unit(call.colour.a));
        cairo_paint(cr);
        cairo_restore(cr);
        break;
    default:
        break;
    }
    // Clearing the path after every call means no path left by one call can spill into the next.
    cairo_new_path(cr);
}

Surface paintRecording(const Recording& recording, int32_t width, int32_t height, int depth) {
    // A zero, negative or over-maxExtent size gives no surface, and so does a failed surface
    // creation.
    if (width <= 0 || height <= 0 || width > maxExtent || height > maxExtent)
        return nullptr;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    Context cr(cairo_create(surface.get()));
    int clipDepth = 0;
    for (const DrawCall& call : recording.calls)
        paintCall(cr.get(), call, clipDepth, depth);
    // Restores the states saved by PushClip calls that had no matching PopClip before the context
    // is destroyed.
    while (clipDepth-- > 0)
        cairo_restore(cr.get());
    // The context is destroyed and the surface flushed before any pixels are read.
    cr.reset();
    cairo_surface_flush(surface.get());
    return surface;
}

} // namespace

bool canRasterise() {
    return true;
}

std::vector<uint8_t> rasterise(const Recording& recording, int32_t width, int32_t height) {
    const Surface surface = paintRecording(recording, width, height, 0);
    if (!surface)
        return {};
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    // The output is packed at width * 4 bytes per row, while cairo's stride may include padding.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const unsigned char* p = data + size_t(y) * size_t(stride) + size_t(x) * 4;
            uint8_t* q = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            const unsigned a = p[3];
            for (int k = 0; k < 3; ++k)
                q[k] = a == 0 ? 0 : uint8_t(std::min(255u, (p[2 - k] * 255u + a / 2) / a));
            q[3] = uint8_t(a);
        }
    }
    return rgba;
}

namespace {

// The file that cairo's PNG writer sends its bytes to, opened here so that a
// failure names the system's reason rather than cairo's "error while writing
// to output stream".
struct PngFile {
    std::FILE* file;
    int error = 0; // errno of the first write that failed
};

// Cairo's stream callback. A short write keeps errno and returns a write error, so cairo reports
// that the write failed.
cairo_status_t writePngBytes(void* closure, const unsigned char* data, unsigned int length) {
    PngFile& png = *static_cast<PngFile*>(closure);
    if (std::fwrite(data, 1, length, png.file) == length)
        return CAIRO_STATUS_SUCCESS;
    png.error = errno;
    return CAIRO_STATUS_WRITE_ERROR;
}

} // namespace

bool rasteriseToPng(const Recording& recording, int32_t width, int32_t height,
                    const std::string& path, std::string* error) {
    const Surface surface = paintRecording(recording, width, height, 0);
    if (!surface) {
        if (error)
            *error = "cannot paint a picture of " + std::to_string(width) + " x " +
                     std::to_string(height);
        return false;
    }
    const auto fail = [&](const std::string& why) {
        if (error)
            *error = "cannot write " + path + ": " + why;
        return false;
    };
    const auto reason = [](int code) { return std::generic_category().message(code); };
    PngFile png{std::fopen(path.c_str(), "wb")};
    if (!png.file)
        return fail(reason(errno));
    const cairo_status_t status =
        cairo_surface_write_to_png_stream(surface.get(), writePngBytes, &png);
    // errno is read at once after fclose, before later calls can change it; the file is closed
    // whether or not writing succeeded.
    const int closeError = std::fclose(png.file) == 0 ? 0 : errno;
    // Failures are reported in this order: the errno of a failed write first, then cairo's own
    // status, then a failed close.
    if (png.error)
        return fail(reason(png.error));
    if (status != CAIRO_STATUS_SUCCESS)
        return fail(cairo_status_to_string(status));
    if (closeError)
        return fail(reason(closeError));
    return true;
}

#endif

} // namespace testhost
