// The image cache: one load per drawing factory and URI, the mask merge, the
// metadata, the key colour, and the life of the entries with the clients.
#include "skin/ImageCache.h"
#include "framework/SrgbTables.h"
#include "host/DrawingFactory.h"
#include "host/TestHost.h"
#include "tests/SkinPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace {

using gmpi_sdk::ComPtr;
using skinpictures::bmp;
using skinpictures::maskBmp;
using skinpictures::solidBmp;
using testhost::Bytes;

// An ImageCacheClient with nothing added. Constructing one raises the cache's client count and
// destroying one lowers it, which is how these tests add, move and drop the cache's users.
class CacheClient final : public ImageCacheClient {};

// Holds what one request hands back: the bitmap, with a reference of its own, and the metadata
// pointer. The pointer stays null when nothing is given, or when the bitmap was registered without
// a record.
struct Loaded {
    ComPtr<IBitmap> bitmap;
    ImageMetadata* metadata = nullptr;

    // The static_cast assumes every bitmap handed out was made by a testhost factory, which holds
    // here since only those factories are ever served to the host.
    testhost::Bitmap& host() const { return *static_cast<testhost::Bitmap*>(bitmap.get()); }
    uint32_t pixel(int32_t x, int32_t y) const { return host().pixels->pixel(x, y); }
};

// Each test gets a host, one drawing factory served to it and one client. The cache is a
// process-wide singleton, so SetUp insists it starts with exactly that one client and no entries,
// and TearDown insists every test leaves it empty again.
class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory is served before graphics is queried, so every later load through the
        // fixture's graphics host draws through this factory.
        factory.serve(host);
        graphics = gmpi_sdk::queryInterfaceOf<IGraphicsHost>(host.object());
        ASSERT_TRUE(graphics);
        client = std::make_unique<CacheClient>();
        // No other client is left over from another test.
        ASSERT_EQ(cache().clientCount(), 1);
        ASSERT_TRUE(cache().cached().empty());
    }
    void TearDown() override {
        // Destroying the fixture's client must empty the cache before the ledger, factory
        // references and open streams can be checked as zero. Any test that swaps clients or
        // factories must put the fixture's client and factory back before it returns.
        client.reset();
        EXPECT_TRUE(cache().cached().empty());
        EXPECT_EQ(factory.ledger()->live(), 0) << factory.ledger()->describe();
        EXPECT_EQ(factory.references(), 0);
        EXPECT_EQ(host.openStreams(), 0);
        // The fixture's own graphics reference and factory slot are cleared before the host's
        // balance check, so the report covers only what the cache and the tests left behind.
        graphics.reset();
        host.graphics.drawingFactory = nullptr;
        std::string report;
        EXPECT_TRUE(host.referencesBalanced(&report)) << report;
    }

    static ImageCache& cache() { return ImageCache::instance(); }

    // Registers the name as a resource of the given kind that resolves to uri, and puts bytes
    // behind that uri. A resource added with addResource alone resolves, but has no data to load.
    void offer(const std::string& name, const std::string& kind, const std::string& uri,
               const Bytes& bytes) {
        host.addResource(name, kind, uri);
        host.addUriData(uri, bytes);
    }
    // Metadata is offered as text under the "ImageMeta" kind, the kind the cache looks up beside
    // each picture.
    void offerText(const std::string& name, const std::string& uri, const std::string& text) {
        offer(name, "ImageMeta", uri, Bytes(text.begin(), text.end()));
    }
    Loaded load(const std::string& name) { return loadFor(*client, name); }
    // Calls imageFor with the host's gui host, the fixture's graphics host and the name. put()
    // hands out an empty slot for the bitmap, so the result reflects only this call.
    Loaded loadFor(ImageCacheClient& user, const std::string& name) {
        Loaded loaded;
        cache().imageFor(user, loaded.bitmap.put(), host.guiHost(), graphics.get(), name.c_str(),
                         &loaded.metadata);
        return loaded;
    }
    // True when the host recorded a look-up of exactly this name and kind, anywhere among its
    // look-ups.
    bool lookedUp(const std::string& name, const std::string& kind) const {
        for (const auto& lookup : host.lookups)
            if (lookup == std::pair(name, kind))
                return true;
        return false;
    }

    testhost::TestHost host;
    testhost::DrawingFactory factory;
    ComPtr<IGraphicsHost> graphics;
    std::unique_ptr<CacheClient> client;
};

// A second request for the same name returns the same bitmap and the same metadata record. The
// factory is not asked to load again, so imageLoads holds the uri once.
TEST_F(ImageCacheTest, SharesOnePictureAndRecordPerFactoryAndUri) {
    offer("knob.png", "Image", "skin/knob.png", solidBmp(4, 8, 0xFF102030));
    const Loaded first = load("knob.png");
    const Loaded second = load("knob.png");
    ASSERT_TRUE(first.bitmap);
    EXPECT_EQ(first.bitmap.get(), second.bitmap.get());
    EXPECT_EQ(first.metadata, second.metadata);
    EXPECT_EQ(factory.imageLoads, std::vector<std::string>{"skin/knob.png"});
    ASSERT_EQ(cache().cached().size(), 1u);
    // The entry and each caller hold one reference.
    EXPECT_EQ(first.host().references(), 3);

    // Through another factory the picture is loaded again into an entry of
    // its own. The client now draws through that one only: the first
    // factory's entry and its reference go, the pictures handed out stay.
    testhost::DrawingFactory other(factory.ledger());
    // Serving another factory makes the next load go through it, and the fixture's client moves
    // with it.
    other.serve(host);
    const Loaded third = load("knob.png");
    ASSERT_TRUE(third.bitmap);
    EXPECT_NE(third.bitmap.get(), first.bitmap.get());
    EXPECT_EQ(other.imageLoads.size(), 1u);
    ASSERT_EQ(cache().cached().size(), 1u);
    EXPECT_EQ(cache().cached()[0].factory.get(), &other);
    EXPECT_EQ(factory.references(), 0);
    EXPECT_EQ(other.references(), 1);
    // The two remaining references are first and second; the entry's reference went with the
    // dropped entry.
    EXPECT_EQ(first.host().references(), 2);
    // Dropping the client releases the other factory's entry and reference. A new client and the
    // fixture factory are then put back for TearDown, since other is destroyed at the end of this
    // test.
    client.reset();
    EXPECT_EQ(other.references(), 0);
    client = std::make_unique<CacheClient>();
    factory.serve(host);
}

TEST_F(ImageCacheTest, APictureLoadedFromInsideItsOwnLoadIsCachedOnce) {
    offer("knob.png", "Image", "skin/knob.png", solidBmp(4, 8, 0xFF102030));
    offerText("knob.txt", "skin/knob.txt", "frame_size 4 4\n");
    // The host asks for the same picture again while the first load reads
    // its metadata.
    Loaded inner;
    bool asked = false;
    // The hook fires on every host call, but it reacts only to the look-up of the metadata name.
    // The exchange lets it start the inner load just once, so any further look-up of that name,
    // including one by the inner load itself, starts nothing more.
    host.onCall = [&](testhost::HostCall call) {
        if (call != testhost::HostCall::LookUpResource)
            return;
        const std::string& name = host.lookups.back().first;
        if (name == "knob.txt" && !std::exchange(asked, true))
            inner = load("knob.png");
    };
    const Loaded outer = load("knob.png");
    host.onCall = nullptr;
    ASSERT_TRUE(inner.bitmap && outer.bitmap);
    EXPECT_EQ(outer.bitmap.get(), inner.bitmap.get());
    EXPECT_EQ(outer.metadata, inner.metadata);
    // The frame_size line sets frameHeight to 4 on the shared record, so the record that is kept
    // is one that read the metadata.
    EXPECT_EQ(outer.metadata->frameHeight, 4);
    ASSERT_EQ(cache().cached().size(), 1u);
    // The outer load's own copy is gone: one picture, held by the entry and
    // the two callers.
    EXPECT_EQ(factory.ledger()->live("bitmap"), 1);
    EXPECT_EQ(outer.host().references(), 3);
}

// Two names that resolve to one uri share one load, so the cache key is the resolved uri and not
// the requested name.
TEST_F(ImageCacheTest, KeysOnTheResolvedUriNotTheName) {
    offer("a.png", "Image", "skin/same.png", solidBmp(2, 2, 0xFFFFFFFF));
    host.addResource("b.png", "Image", "skin/same.png");
    EXPECT_EQ(load("a.png").bitmap.get(), load("b.png").bitmap.get());
    EXPECT_EQ(factory.imageLoads.size(), 1u);
}

TEST_F(ImageCacheTest, GivesNothingAndCachesNothingForAPictureThatDoesNotLoad) {
    host.addResource("broken.png", "Image", "skin/broken.png");
    host.addUriData("skin/broken.png", Bytes{1, 2, 3});
    // Three ways to fail: data that does not decode as a picture, a name with no resource behind
    // it, and an empty name.
    for (const char* name : {"broken.png", "missing.png", ""}) {
        Loaded loaded;
        // A non-null sentinel that is never dereferenced. The check below proves that a failed
        // request writes null into the out-pointer rather than leaving it as it was.
        loaded.metadata = reinterpret_cast<ImageMetadata*>(1);
        cache().imageFor(*client, loaded.bitmap.put(), host.guiHost(), graphics.get(), name,
                         &loaded.metadata);
        EXPECT_FALSE(loaded.bitmap) << name;
        EXPECT_EQ(loaded.metadata, nullptr) << name;
    }
    EXPECT_TRUE(cache().cached().empty());
    // A second request tries again.
    EXPECT_FALSE(load("broken.png").bitmap);
    // The loop's attempt and this one both reached the factory, so a failed load is not
    // remembered.
    EXPECT_EQ(std::count(factory.imageLoads.begin(), factory.imageLoads.end(), "skin/broken.png"),
              2);
}

TEST_F(ImageCacheTest, GivesNothingWithoutADrawingFactoryOrHosts) {
    offer("knob.png", "Image", "skin/knob.png", solidBmp(2, 2, 0xFFFFFFFF));
    // With no factory on the host the load fails. Serving the factory again restores it for the
    // calls below, and each of those calls leaves out one other argument instead.
    host.graphics.drawingFactory = nullptr;
    EXPECT_FALSE(load("knob.png").bitmap);
    factory.serve(host);
    Loaded loaded;
    cache().imageFor(*client, loaded.bitmap.put(), nullptr, graphics.get(), "knob.png",
                     &loaded.metadata);
    EXPECT_FALSE(loaded.bitmap);
    cache().imageFor(*client, loaded.bitmap.put(), host.guiHost(), nullptr, "knob.png",
                     &loaded.metadata);
    EXPECT_FALSE(loaded.bitmap);
    cache().imageFor(*client, loaded.bitmap.put(), host.guiHost(), graphics.get(), nullptr,
                     &loaded.metadata);
    EXPECT_FALSE(loaded.bitmap);
    EXPECT_TRUE(cache().cached().empty());
    // Without outMeta the picture still comes.
    cache().imageFor(*client, loaded.bitmap.put(), host.guiHost(), graphics.get(), "knob.png",
                     nullptr);
    EXPECT_TRUE(loaded.bitmap);
}

// The extension is cut at the last dot only when that dot comes after the last '/' or '\\'. So
// "dir.v/knob" keeps its dot, "a.b/c.d" becomes "a.b/c", and ".bmp" leaves an empty stem.
TEST(SkinResourceStem, CutsAtTheLastDotOfTheFileName) {
    struct Case {
        const char* name;
        const char* stem;
    };
    for (const Case c :
         {Case{"skin/knob.large.bmp", "skin/knob.large"}, Case{"dir.v/knob", "dir.v/knob"},
          Case{"dir.v\\knob", "dir.v\\knob"}, Case{"knob.", "knob"}, Case{".bmp", ""},
          Case{"knob", "knob"}, Case{"", ""}, Case{"a.b/c.d", "a.b/c"}})
        EXPECT_EQ(skinResourceStem(c.name), c.stem) << c.name;
}

// The mask is looked up as stem + "_mask.bmp" of kind Image, and the metadata as stem + ".txt" of
// kind ImageMeta. Both names are built from the requested name, not from the uri.
TEST_F(ImageCacheTest, LooksUpTheMaskAndMetadataBesideThePictureName) {
    offer("skin/knob.large.bmp", "Image", "files/knob.large.bmp", solidBmp(2, 2, 0xFFFFFFFF));
    offer("dir.v/knob", "Image", "files/knob.bmp", solidBmp(2, 2, 0xFFFFFFFF));
    load("skin/knob.large.bmp");
    load("dir.v/knob");
    EXPECT_TRUE(lookedUp("skin/knob.large_mask.bmp", "Image"));
    EXPECT_TRUE(lookedUp("skin/knob.large.txt", "ImageMeta"));
    EXPECT_TRUE(lookedUp("dir.v/knob_mask.bmp", "Image"));
    EXPECT_TRUE(lookedUp("dir.v/knob.txt", "ImageMeta"));
}

// Whether a mask is sought depends on the uri, not the name: the uri must end in the lower-case
// letters "bmp". So "skin/dbmp" counts and "skin/c.BMP" does not. A mask byte of 255 gives alpha 0
// and colour 0, so a masked pixel reads 0.
TEST_F(ImageCacheTest, MasksOnlyPicturesWhoseUriEndsInLowerCaseBmp) {
    struct Case {
        const char* name;
        const char* uri;
        bool masked;
    };
    for (const Case c : {Case{"p0.x", "skin/a.bmp", true}, Case{"p1.x", "skin/b.png", false},
                         Case{"p2.x", "skin/c.BMP", false}, Case{"p3.x", "skin/dbmp", true}}) {
        const std::string name = c.name;
        offer(name, "Image", c.uri, solidBmp(2, 2, 0xFF808080));
        // The mask gets a uri of its own, so it never shares a cache key with its picture.
        offer(skinResourceStem(name) + "_mask.bmp", "Image", std::string(c.uri) + ".mask",
              maskBmp(2, 2, 255));
        const Loaded loaded = load(name);
        ASSERT_TRUE(loaded.bitmap) << c.uri;
        EXPECT_EQ(loaded.pixel(1, 1), c.masked ? 0u : 0xFF808080u) << c.uri;
        EXPECT_EQ(lookedUp(skinResourceStem(name) + "_mask.bmp", "Image"), c.masked) << c.uri;
    }
}

TEST_F(ImageCacheTest, LeavesThePictureWhenTheMaskDoesNotResolveOrLoad) {
    offer("a.bmp", "Image", "skin/a.bmp", solidBmp(2, 2, 0xFF808080));
    offer("b.bmp", "Image", "skin/b.bmp", solidBmp(2, 2, 0xFF808080));
    host.addResource("b_mask.bmp", "Image", "skin/b_mask.bmp"); // no data behind it
    EXPECT_EQ(load("a.bmp").pixel(0, 0), 0xFF808080u);
    EXPECT_EQ(load("b.bmp").pixel(0, 0), 0xFF808080u);
    // Only b.bmp tries a mask load. a.bmp's mask name never resolves, while b's resolves but has
    // no data to load. In both cases the picture's pixels stay as loaded.
    EXPECT_EQ(factory.imageLoads,
              (std::vector<std::string>{"skin/a.bmp", "skin/b.bmp", "skin/b_mask.bmp"}));
}

// Byte 0..2 of a merged pixel and its alpha, for one mask level and colour.
struct MaskCase {
    uint8_t maskLevel;
    uint8_t colour;
    // merged is the expected value of each of bytes 0 to 2, and alpha is 255 minus the mask level.
    uint8_t merged;
    uint8_t alpha;
};

class ImageMaskMerge : public ImageCacheTest, public ::testing::WithParamInterface<MaskCase> {
protected:
    // Builds a 3 by 2 grey picture, with every colour byte equal to colour, and a uniform mask of
    // maskLevel. The .bmp uri makes the cache merge the mask.
    Loaded loadMasked(uint8_t colour, uint8_t maskLevel) {
        offer("m.bmp", "Image", "skin/m.bmp", solidBmp(3, 2, 0xFF000000u | colour * 0x010101u));
        offer("m_mask.bmp", "Image", "skin/m_mask.bmp", maskBmp(3, 2, maskLevel));
        return load("m.bmp");
    }
};

TEST_P(ImageMaskMerge, PremultipliesByTheMaskInTheIntegerPath) {
    // Format 0 makes the merge take the integer path, the same path integerMerged models below.
    factory.loadedFormat = 0;
    const MaskCase& c = GetParam();
    const Loaded loaded = loadMasked(c.colour, c.maskLevel);
    // Alpha goes in the top byte and the merged grey in the three colour bytes. For example, mask
    // 128 and colour 200 give alpha 127 and colour 100, so 0x7F646464.
    const uint32_t expected = uint32_t(c.alpha) << 24 | uint32_t(c.merged) * 0x010101u;
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(loaded.pixel(x, y), expected) << x << "," << y;
    // The mask was read, the picture read and written; both locks are gone.
    EXPECT_EQ(loaded.host().lockFlags, std::vector<int32_t>{3});
    EXPECT_EQ(loaded.host().openLocks, 0);
}

// Mask 0 leaves any colour unchanged at alpha 255, and mask 255 gives 0 and 0. The middle levels
// follow integerMerged: for colour 100 under mask 64, alpha is 191, and 100 x 191 = 19100 rounds
// to 75.
INSTANTIATE_TEST_SUITE_P(Levels, ImageMaskMerge,
                         ::testing::Values(MaskCase{0, 200, 200, 255}, MaskCase{0, 1, 1, 255},
                                           MaskCase{255, 200, 0, 0}, MaskCase{128, 255, 127, 127},
                                           MaskCase{128, 200, 100, 127},
                                           MaskCase{64, 100, 75, 191}));

// The colour byte c premultiplied by alpha a: for sRGB pixels in linear light,
// the largest k whose half-step decode lies below (c^2.2 x a) / 255, found by
// looking at every k; for other pixels c x a / 255 rounded to the nearest.
uint8_t srgbMerged(uint8_t c, int32_t a) {
    // pow22 and srgbToLinearHalfStep come from the same tables the code under test uses, so the
    // reference shares their values; only the search for k is done here.
    const SrgbTables& tables = srgbTables();
    const float v = (tables.pow22()[c] * float(a)) * byteScale;
    int32_t best = 0;
    // Since the search starts at k = 1 with best = 0, the result is 0 when no half-step lies below
    // v, as with alpha 0.
    for (int32_t k = 1; k <= 255; ++k)
        if (tables.srgbToLinearHalfStep()[k] < v)
            best = k;
    return uint8_t(best);
}
// Computes c x a / 255 rounded, without a division. For c = 200 and a = 127, x = 25400 and (x +
// 127) >> 8 = 99, so (25400 + 99 + 128) >> 8 = 100, which is 25400 / 255 = 99.6 rounded.
uint8_t integerMerged(uint8_t c, int32_t a) {
    const int32_t x = int32_t(c) * a;
    return uint8_t(((x + ((x + 127) >> 8) + 128) >> 8) & 0xFF);
}

// With the factory's default format the pixels are taken as sRGB, so every colour byte must match
// srgbMerged and the alpha must be 255 minus the mask byte.
TEST_F(ImageCacheTest, PremultipliesInLinearLightForSrgbPixels) {
    const uint8_t colours[] = {0, 1, 37, 128, 200, 254, 255};
    const uint8_t levels[] = {0, 1, 100, 128, 254, 255};
    // Column x holds colours[x] in byte 2 and colours[6 - x] in byte 0, with green 0. Each row
    // therefore checks every colour twice against one alpha, and the mask level of the row sets
    // that alpha.
    offer("s.bmp", "Image", "skin/s.bmp", bmp(7, 6, [&](int32_t x, int32_t) {
              return 0xFF000000u | uint32_t(colours[x]) << 16 | uint32_t(colours[6 - x]);
          }));
    offer("s_mask.bmp", "Image", "skin/s_mask.bmp",
          bmp(7, 6, [&](int32_t, int32_t y) { return 0xFF000000u | levels[y] * 0x010101u; }));
    const Loaded loaded = load("s.bmp");
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            // For example, the row with mask level 100 expects alpha 155.
            const int32_t a = 255 - levels[y];
            const uint8_t* p = loaded.host().pixels->at(x, y);
            EXPECT_EQ(p[2], srgbMerged(colours[x], a)) << x << "," << y;
            EXPECT_EQ(p[0], srgbMerged(colours[6 - x], a)) << x << "," << y;
            EXPECT_EQ(p[1], 0) << x << "," << y;
            EXPECT_EQ(p[3], a) << x << "," << y;
        }
    }
    // Full colour stays full under an opaque mask; a white mask clears it.
    EXPECT_EQ(loaded.host().pixels->at(6, 0)[2], 255);
    EXPECT_EQ(loaded.pixel(3, 5), 0u);
}

// The merge covers only the smaller of the two widths and of the two heights, and reads each
// bitmap with its own row stride. Strides here include padding: 4 pixels in 20 bytes leave 4
// spare, and 3 pixels in 13 bytes leave 1.
TEST(MergeImageMask, MergesOnlyTheAreaBothBitmapsCover) {
    auto ledger = std::make_shared<testhost::DrawingLedger>();
    struct Case {
        int32_t pictureW, pictureH, pictureRow, maskW, maskH, maskRow;
    };
    for (const Case c : {Case{4, 3, 20, 2, 5, 8}, Case{2, 5, 8, 4, 3, 20}, Case{3, 3, 12, 3, 3, 16},
                         Case{3, 3, 14, 3, 3, 13}}) {
        ComPtr<testhost::Bitmap> picture(
            new testhost::Bitmap(ledger, c.pictureW, c.pictureH, c.pictureRow));
        ComPtr<testhost::Bitmap> mask(new testhost::Bitmap(ledger, c.maskW, c.maskH, c.maskRow));
        // Format 0 selects the integer path, where colour 200 under mask 128 gives colour 100 and
        // alpha 127.
        picture->format = 0;
        for (int32_t y = 0; y < c.pictureH; ++y)
            for (int32_t x = 0; x < c.pictureW; ++x)
                picture->pixels->setPixel(x, y, 0xFFC8C8C8);
        for (int32_t y = 0; y < c.maskH; ++y)
            for (int32_t x = 0; x < c.maskW; ++x)
                mask->pixels->setPixel(x, y, 0xFF808080);
        const std::vector<uint8_t> maskBefore = mask->pixels->bytes;
        mergeImageMask(picture.get(), mask.get());
        for (int32_t y = 0; y < c.pictureH; ++y) {
            for (int32_t x = 0; x < c.pictureW; ++x) {
                const bool covered = x < c.maskW && y < c.maskH;
                EXPECT_EQ(picture->pixels->pixel(x, y), covered ? 0x7F646464u : 0xFFC8C8C8u)
                    << x << "," << y << " of picture " << c.pictureW << "x" << c.pictureH;
            }
            // The padding at the end of the row is untouched.
            for (int32_t b = c.pictureW * 4; b < c.pictureRow; ++b)
                EXPECT_EQ(picture->pixels->bytes[size_t(y * c.pictureRow + b)], 0xEE);
        }
        // The merge only reads the mask, and it must release every lock it takes on either bitmap.
        EXPECT_EQ(mask->pixels->bytes, maskBefore);
        EXPECT_EQ(picture->openLocks + mask->openLocks, 0);
    }
    EXPECT_EQ(ledger->live(), 0);
}

// FNV-1a over bytes.
uint64_t digestOf(const std::vector<uint8_t>& bytes) {
    // The standard 64-bit FNV-1a offset basis and prime.
    uint64_t hash = 14695981039346656037ull;
    for (const uint8_t b : bytes)
        hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

TEST(MergeImageMask, GivesTheFormulasByteForEveryColourAndAlphaOfBothPixelKinds) {
    // One picture of 256 x 256 pixels holds every pair: colour c in column c
    // (each channel runs through all 256 colours in an order of its own),
    // mask byte m in row m, so alpha 255 - m.
    auto ledger = std::make_shared<testhost::DrawingLedger>();
    // Channel 0 runs from 0 to 255, channel 1 runs backwards, and channel 2 steps by 7 modulo 256.
    // Since 7 is odd, that step still visits every value once, so each channel covers every
    // colour.
    const auto colourOf = [](int32_t channel, int32_t x) {
        return uint8_t(channel == 0 ? x : channel == 1 ? 255 - x : (7 * x + 3) & 0xFF);
    };
    struct Kind {
        int32_t pixelFormat;
        uint8_t (*merged)(uint8_t, int32_t);
        uint64_t digest; // of the merged picture, as the merge has always given it
    };
    for (const Kind kind : {Kind{PixelFormatSrgb, srgbMerged, 0xc3047d63f56d743eull},
                            Kind{0, integerMerged, 0xd7a9b1fca83ab34bull}}) {
        ComPtr<testhost::Bitmap> picture(new testhost::Bitmap(ledger, 256, 256));
        ComPtr<testhost::Bitmap> mask(new testhost::Bitmap(ledger, 256, 256));
        picture->format = kind.pixelFormat;
        for (int32_t y = 0; y < 256; ++y) {
            for (int32_t x = 0; x < 256; ++x) {
                uint8_t* p = picture->pixels->at(x, y);
                for (int32_t channel = 0; channel < 3; ++channel)
                    p[channel] = colourOf(channel, x);
                // The picture's own alpha is set to an arbitrary byte, which the merge must
                // replace with 255 minus the mask byte.
                p[3] = 0x5A;
                // Only byte 0 of a mask pixel counts.
                mask->pixels->setPixel(x, y, 0xA5C3E100u | uint32_t(y));
            }
        }
        mergeImageMask(picture.get(), mask.get());
        int32_t wrong = 0;
        for (int32_t y = 0; y < 256; ++y) {
            const int32_t a = 255 - y;
            for (int32_t x = 0; x < 256; ++x) {
                const uint8_t* p = picture->pixels->at(x, y);
                for (int32_t channel = 0; channel < 3; ++channel) {
                    const uint8_t c = colourOf(channel, x);
                    // Every wrong byte is counted, but only the first five are reported, so a
                    // broken formula does not flood the log.
                    if (p[channel] != kind.merged(c, a) && ++wrong <= 5)
                        ADD_FAILURE() << "format " << kind.pixelFormat << ": colour " << int(c)
                                      << " alpha " << a << " gave " << int(p[channel])
                                      << ", wanted " << int(kind.merged(c, a));
                }
                if (p[3] != a && ++wrong <= 5)
                    ADD_FAILURE() << "alpha " << int(p[3]) << ", wanted " << a;
            }
        }
        EXPECT_EQ(wrong, 0) << "format " << kind.pixelFormat;
        // Besides the per-byte formula check, the whole buffer must hash to the recorded digest.
        // On a mismatch the actual digest is printed in hex for comparison.
        EXPECT_EQ(digestOf(picture->pixels->bytes), kind.digest)
            << "format " << kind.pixelFormat << std::hex << " digest 0x"
            << digestOf(picture->pixels->bytes);
    }
    EXPECT_EQ(ledger->live(), 0);
}

TEST_F(ImageCacheTest, MergesPaddedRowsPixelByPixel) {
    // Six padding bytes per row make the row stride differ from width x 4, so a merge that stepped
    // by width would land on the wrong pixels of the checkerboard.
    factory.rowPadding = 6;
    factory.loadedFormat = 0;
    offer("p.bmp", "Image", "skin/p.bmp", solidBmp(3, 4, 0xFFC8C8C8));
    offer("p_mask.bmp", "Image", "skin/p_mask.bmp",
          bmp(3, 4, [](int32_t x, int32_t y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; }));
    const Loaded loaded = load("p.bmp");
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(loaded.pixel(x, y), (x + y) % 2 ? 0u : 0xFFC8C8C8u) << x << "," << y;
}

// Without metadata, the frame is the whole picture and the kind is animated. Metadata without
// frame_size gives a 10 by 10 frame and its own type. frame_size sets the frame, and CR LF line
// ends are accepted. The picture's own size is recorded in every case.
TEST_F(ImageCacheTest, TakesTheFrameFromTheMetadataOrThePicture) {
    offer("whole.png", "Image", "skin/whole.png", solidBmp(24, 96, 0xFFFFFFFF));
    offer("plain.png", "Image", "skin/plain.png", solidBmp(24, 96, 0xFFFFFFFF));
    offerText("plain.txt", "skin/plain.txt", "type button\n");
    offer("framed.png", "Image", "skin/framed.png", solidBmp(24, 96, 0xFFFFFFFF));
    offerText("framed.txt", "skin/framed.txt", "frame_size 24 32\r\ntype knob\r\n");
    struct Case {
        const char* name;
        int32_t frameWidth, frameHeight, kind;
    };
    for (const Case c :
         {Case{"whole.png", 24, 96, AnimatedKind}, Case{"plain.png", 10, 10, ButtonKind},
          Case{"framed.png", 24, 32, AnimatedKind}}) {
        const Loaded loaded = load(c.name);
        ASSERT_NE(loaded.metadata, nullptr) << c.name;
        EXPECT_EQ(loaded.metadata->frameWidth, c.frameWidth) << c.name;
        EXPECT_EQ(loaded.metadata->frameHeight, c.frameHeight) << c.name;
        EXPECT_EQ(loaded.metadata->imageKind, c.kind) << c.name;
        EXPECT_EQ(loaded.metadata->imageWidth, 24) << c.name;
        EXPECT_EQ(loaded.metadata->imageHeight, 96) << c.name;
    }
    // Every metadata stream is closed once it has been read.
    EXPECT_EQ(host.openStreams(), 0);
}

// transparent_pixel names the pixel whose colour becomes the key, here (0, 0), which holds the key
// since (x + y) % 3 is 0 there.
TEST_F(ImageCacheTest, ClearsTheAlphaOfPixelsOfTheKeyColour) {
    // Key colour at the corner; one pixel of the same colour under another alpha.
    const uint32_t key = 0xFFFF00FF;
    // Every pixel with (x + y) % 3 == 0 is the key. (1, 1) has the key's colour bytes but alpha
    // 0x80, and all the rest are opaque green.
    auto colourAt = [key](int32_t x, int32_t y) -> uint32_t {
        if ((x + y) % 3 == 0)
            return key;
        return x == 1 && y == 1 ? 0x80FF00FFu : 0xFF00FF00u;
    };
    offer("k.png", "Image", "skin/k.png", bmp(4, 3, colourAt));
    offerText("k.txt", "skin/k.txt", "transparent_pixel 0 0");
    const Loaded loaded = load("k.png");
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            const uint32_t colour = colourAt(x, y);
            uint32_t expected = colour;
            // A pixel matches the key only on all four bytes, so (1, 1) is merely premultiplied:
            // its 0xFF bytes at alpha 0x80 become 0x80.
            if (colour == 0x80FF00FFu)
                expected = 0x80800080u; // premultiplied, and not the key
            else if (colour == key)
                expected = 0x00FF00FFu; // colour kept, alpha cleared
            EXPECT_EQ(loaded.pixel(x, y), expected) << x << "," << y;
        }
    }
    // Clearing the key takes a single lock on the picture, with the same flags as the mask merge.
    EXPECT_EQ(loaded.host().lockFlags, std::vector<int32_t>{3});
}

// A transparent_pixel outside the 4 by 3 picture sets no key: negative, exactly at the width or
// height, or at the int32 limit. Every pixel stays as loaded.
TEST_F(ImageCacheTest, IgnoresAKeyColourOffThePicture) {
    struct Case {
        const char* name;
        const char* text;
    };
    for (const Case c :
         {Case{"off0", "transparent_pixel -1 0"}, Case{"off1", "transparent_pixel 4 0"},
          Case{"off2", "transparent_pixel 0 3"}, Case{"off3", "transparent_pixel 0 -1"},
          Case{"off4", "transparent_pixel 2147483647 2147483647"}}) {
        const std::string name = c.name;
        const char* text = c.text;
        offer(name + ".png", "Image", "skin/" + name + ".png", solidBmp(4, 3, 0xFF123456));
        offerText(name + ".txt", "skin/" + name + ".txt", text);
        const Loaded loaded = load(name + ".png");
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x)
                EXPECT_EQ(loaded.pixel(x, y), 0xFF123456u) << text;
    }
}

// factoryUsers counts distinct clients per factory. An entry and its factory reference last until
// the last client that draws through that factory goes.
TEST_F(ImageCacheTest, AFactorysPicturesGoWithTheLastClientThatDrewThroughIt) {
    offer("knob.png", "Image", "skin/knob.png", solidBmp(4, 4, 0xFFFFFFFF));
    EXPECT_TRUE(load("knob.png").bitmap);
    EXPECT_TRUE(load("knob.png").bitmap);
    EXPECT_EQ(cache().factoryUsers(&factory), 1); // counted once however often it asks

    // Two clients of another factory share one load of the picture.
    testhost::DrawingFactory other(factory.ledger());
    auto firstOfOther = std::make_unique<CacheClient>();
    auto secondOfOther = std::make_unique<CacheClient>();
    other.serve(host);
    EXPECT_EQ(loadFor(*firstOfOther, "knob.png").bitmap.get(),
              loadFor(*secondOfOther, "knob.png").bitmap.get());
    EXPECT_EQ(other.imageLoads.size(), 1u);
    EXPECT_EQ(cache().factoryUsers(&other), 2);
    // There is one entry per factory, both for the same uri.
    EXPECT_EQ(cache().cached().size(), 2u);

    firstOfOther.reset();
    EXPECT_EQ(cache().cached().size(), 2u);
    EXPECT_EQ(other.references(), 1);
    // The last of them goes, and the other factory's picture and reference
    // with it; this factory's picture stays for the client that drew it.
    secondOfOther.reset();
    ASSERT_EQ(cache().cached().size(), 1u);
    EXPECT_EQ(cache().cached()[0].factory.get(), &factory);
    EXPECT_EQ(cache().factoryUsers(&other), 0);
    EXPECT_EQ(other.references(), 0);
    // Only the fixture factory's picture is still alive, since the temporary Loaded results
    // released theirs.
    EXPECT_EQ(factory.ledger()->live("bitmap"), 1);

    // A new client of the other factory loads the picture afresh.
    auto third = std::make_unique<CacheClient>();
    EXPECT_TRUE(loadFor(*third, "knob.png").bitmap);
    EXPECT_EQ(other.imageLoads.size(), 2u);
    third.reset();
    EXPECT_EQ(other.references(), 0);
    // The fixture's client never moved, so it still finds the fixture factory's entry without a
    // new load.
    factory.serve(host);
    EXPECT_TRUE(load("knob.png").bitmap);
    EXPECT_EQ(factory.imageLoads.size(), 1u);
}

// A factory built in the storage of a destroyed one has the same address, and the cache must not
// hand it the entry recorded for the old one.
TEST_F(ImageCacheTest, AFactoryMadeWhereAGoneOneWasLoadsItsOwnPictures) {
    offer("knob.png", "Image", "skin/knob.png", solidBmp(4, 4, 0xFFFFFFFF));
    EXPECT_TRUE(load("knob.png").bitmap); // this client keeps the cache alive
    // Placement new into this one buffer puts the second factory exactly where the first one was.
    alignas(testhost::DrawingFactory) unsigned char storage[sizeof(testhost::DrawingFactory)];
    ComPtr<IBitmap> firstPicture;
    {
        auto* gone = new (storage) testhost::DrawingFactory(factory.ledger());
        gone->serve(host);
        auto user = std::make_unique<CacheClient>();
        firstPicture = loadFor(*user, "knob.png").bitmap;
        user.reset();
        // The departing user took the gone factory's entry and reference with it, before the
        // factory is destroyed.
        EXPECT_EQ(gone->references(), 0);
        // The destructor is called explicitly because placement new has no matching delete. made
        // is destroyed the same way before the storage goes out of scope.
        gone->~DrawingFactory();
    }
    auto* made = new (storage) testhost::DrawingFactory(factory.ledger());
    made->serve(host);
    auto user = std::make_unique<CacheClient>();
    const Loaded loaded = loadFor(*user, "knob.png");
    ASSERT_TRUE(loaded.bitmap);
    EXPECT_TRUE(made->made(loaded.host().id));
    EXPECT_NE(loaded.bitmap.get(), firstPicture.get());
    EXPECT_EQ(made->imageLoads, std::vector<std::string>{"skin/knob.png"});
    user.reset();
    EXPECT_EQ(made->references(), 0);
    made->~DrawingFactory();
    factory.serve(host);
}

TEST_F(ImageCacheTest, AFactoryMadeWhereOneLeftByItsClientsWasLoadsItsOwnPictures) {
    // The host moves the clients of one factory to another and destroys the
    // first (a graphics device reset), then makes a factory at its address.
    offer("knob.png", "Image", "skin/knob.png", solidBmp(4, 4, 0xFFFFFFFF));
    alignas(testhost::DrawingFactory) unsigned char storage[sizeof(testhost::DrawingFactory)];
    auto* first = new (storage) testhost::DrawingFactory(factory.ledger());
    first->serve(host);
    auto second = std::make_unique<CacheClient>();
    // The fixture's client and second both draw through first and share its picture.
    const ComPtr<IBitmap> firstPicture = load("knob.png").bitmap;
    EXPECT_EQ(loadFor(*second, "knob.png").bitmap.get(), firstPicture.get());
    EXPECT_EQ(cache().factoryUsers(first), 2);

    // Serving the fixture factory and loading through the fixture's client moves only that client.
    factory.serve(host);
    EXPECT_TRUE(factory.made(static_cast<testhost::Bitmap*>(load("knob.png").bitmap.get())->id));
    // One client still draws through the first factory: its picture stays.
    EXPECT_EQ(cache().factoryUsers(first), 1);
    EXPECT_EQ(cache().cached().size(), 2u);
    // second follows, so first has no users left and its entry and reference go.
    EXPECT_TRUE(loadFor(*second, "knob.png").bitmap);
    EXPECT_EQ(cache().factoryUsers(first), 0);
    EXPECT_EQ(cache().factoryUsers(&factory), 2);
    ASSERT_EQ(cache().cached().size(), 1u);
    EXPECT_EQ(cache().cached()[0].factory.get(), &factory);
    EXPECT_EQ(first->references(), 0);
    EXPECT_EQ(first->imageLoads.size(), 1u);
    first->~DrawingFactory();

    // Made where the first was: asked for its own picture, by a client that
    // moves there and by a new one.
    auto* made = new (storage) testhost::DrawingFactory(factory.ledger());
    made->serve(host);
    auto third = std::make_unique<CacheClient>();
    // The fixture's client and a brand-new one must both get pictures made by made, and never the
    // entry once recorded for the first factory at the same address.
    for (CacheClient* user : {client.get(), third.get()}) {
        const Loaded loaded = loadFor(*user, "knob.png");
        ASSERT_TRUE(loaded.bitmap);
        EXPECT_TRUE(made->made(loaded.host().id));
        EXPECT_NE(loaded.bitmap.get(), firstPicture.get());
    }
    // made loads the picture once, for both clients.
    EXPECT_EQ(made->imageLoads, std::vector<std::string>{"skin/knob.png"});
    EXPECT_EQ(cache().factoryUsers(made), 2);
    third.reset();
    second.reset();
    // Nothing released on it was the first factory's.
    EXPECT_EQ(made->references(), 1);
    factory.serve(host);
    EXPECT_TRUE(load("knob.png").bitmap);
    EXPECT_EQ(made->references(), 0);
    made->~DrawingFactory();
}

// The cache must let go of a factory as soon as its clients have moved away, so nothing reaches
// the factory's memory after the host frees it.
TEST_F(ImageCacheTest, AFactoryDestroyedOnceItsClientsMovedIsNeverReleased) {
    offer("knob.png", "Image", "skin/knob.png", solidBmp(4, 4, 0xFFFFFFFF));
    auto gone = std::make_unique<testhost::DrawingFactory>(factory.ledger());
    gone->serve(host);
    EXPECT_TRUE(load("knob.png").bitmap);
    factory.serve(host);
    EXPECT_TRUE(load("knob.png").bitmap);
    EXPECT_EQ(gone->references(), 0);
    // Its memory is freed: a release on it fails the sanitized build.
    gone.reset();
    // Dropping the client empties the cache, which may touch only the fixture factory. The client
    // is recreated for TearDown.
    client.reset();
    client = std::make_unique<CacheClient>();
}

TEST_F(ImageCacheTest, ClientsMovingBetweenTwoFactoriesKeepTheirCountsBalanced) {
    // Two clients move back and forth between two live factories; a
    // factory's picture is loaded whenever a client comes to it with none
    // there, and goes when its last client leaves.
    offer("knob.png", "Image", "skin/knob.png", solidBmp(4, 4, 0xFFFFFFFF));
    testhost::DrawingFactory other(factory.ledger());
    auto second = std::make_unique<CacheClient>();
    struct Step {
        CacheClient* user;
        testhost::DrawingFactory* to;
        int32_t usersOfFactory, usersOfOther;
        size_t loadsOfFactory, loadsOfOther;
    };
    // After each step, the checks cover users per factory, cumulative image loads, one reference
    // per factory with users, and one live bitmap per such factory. For example, the client's
    // return to factory leaves other without users, so second's arrival at other in the next step
    // makes other load a second time.
    const Step steps[] = {
        {client.get(), &factory, 1, 0, 1, 0}, {second.get(), &factory, 2, 0, 1, 0},
        {client.get(), &other, 1, 1, 1, 1},   {client.get(), &factory, 2, 0, 1, 1},
        {second.get(), &other, 1, 1, 1, 2},   {client.get(), &other, 0, 2, 1, 2},
        {client.get(), &factory, 1, 1, 2, 2}, {second.get(), &factory, 2, 0, 2, 2},
    };
    for (const Step& step : steps) {
        // The trace numbers failures by step index, counting from 0.
        SCOPED_TRACE(testing::Message() << "step " << (&step - steps));
        step.to->serve(host);
        EXPECT_TRUE(step.to->made(
            static_cast<testhost::Bitmap*>(loadFor(*step.user, "knob.png").bitmap.get())->id));
        EXPECT_EQ(cache().factoryUsers(&factory), step.usersOfFactory);
        EXPECT_EQ(cache().factoryUsers(&other), step.usersOfOther);
        EXPECT_EQ(factory.imageLoads.size(), step.loadsOfFactory);
        EXPECT_EQ(other.imageLoads.size(), step.loadsOfOther);
        EXPECT_EQ(factory.references(), step.usersOfFactory > 0 ? 1 : 0);
        EXPECT_EQ(other.references(), step.usersOfOther > 0 ? 1 : 0);
        EXPECT_EQ(factory.ledger()->live("bitmap"),
                  (step.usersOfFactory > 0 ? 1 : 0) + (step.usersOfOther > 0 ? 1 : 0));
    }
    // Both clients end on the fixture factory, so dropping second leaves one entry, and other
    // holds no reference.
    second.reset();
    EXPECT_EQ(cache().cached().size(), 1u);
    EXPECT_EQ(other.references(), 0);
}

TEST_F(ImageCacheTest, APictureOfAFactoryLeftFromInsideItsLoadIsNeitherKeptNorGiven) {
    // While the first factory loads the picture, the host moves the client
    // to another, through which it asks again.
    offer("knob.png", "Image", "skin/knob.png", solidBmp(4, 4, 0xFFFFFFFF));
    testhost::DrawingFactory other(factory.ledger());
    Loaded inner;
    // The hook runs on the fixture factory's image load and moves the client to other from inside
    // it. Once inner has a bitmap the hook does nothing, so only one inner load runs.
    factory.onCall = [&](testhost::HostCall call) {
        if (call != testhost::HostCall::LoadImage || inner.bitmap)
            return;
        other.serve(host);
        inner = load("knob.png");
    };
    const Loaded outer = load("knob.png");
    factory.onCall = nullptr;
    // The outer load finishes on a factory the client has already left, so it gives nothing and
    // caches nothing.
    EXPECT_FALSE(outer.bitmap);
    EXPECT_EQ(outer.metadata, nullptr);
    ASSERT_TRUE(inner.bitmap);
    EXPECT_TRUE(other.made(inner.host().id));
    ASSERT_EQ(cache().cached().size(), 1u);
    EXPECT_EQ(cache().cached()[0].factory.get(), &other);
    EXPECT_EQ(cache().factoryUsers(&factory), 0);
    EXPECT_EQ(factory.references(), 0);
    // Only other's picture is still alive; the bitmap the outer load made was released.
    EXPECT_EQ(factory.ledger()->live("bitmap"), 1);
    factory.serve(host);
    EXPECT_TRUE(load("knob.png").bitmap);
    EXPECT_EQ(other.references(), 0);
}

TEST_F(ImageCacheTest, AFactoryResetFromInsideALoadIsNeitherCalledNorReleasedAgain) {
    // The host resets its graphics device from inside a load: it makes a new
    // factory, has the client load again through it, and destroys the old
    // one whatever its count says. The outer load gives nothing, caches
    // nothing and never touches the old factory again (a call or a release
    // on it fails the sanitized build).
    offer("knob.bmp", "Image", "skin/knob.bmp", solidBmp(4, 4, 0xFF808080));
    offer("knob_mask.bmp", "Image", "skin/knob_mask.bmp", maskBmp(4, 4, 0));
    offerText("knob.txt", "skin/knob.txt", "frame_size 2 2\n");
    struct Moment {
        const char* name;
        testhost::HostCall call;
        const char* lookedUp; // the name the look-up was of; null: any call
    };
    // Three points inside the outer load: the picture's look-up, the mask's look-up (the uri ends
    // in bmp), and the opening of the metadata stream.
    const Moment moments[] = {
        {"the picture's look-up", testhost::HostCall::LookUpResource, "knob.bmp"},
        {"the mask's look-up", testhost::HostCall::LookUpResource, "knob_mask.bmp"},
        {"the metadata's stream", testhost::HostCall::OpenUriStream, nullptr},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        // Each moment gets a fresh old factory that serves the outer load.
        auto old = std::make_unique<testhost::DrawingFactory>(factory.ledger());
        old->serve(host);
        Loaded inner;
        // -1 marks a count the hook never recorded.
        int32_t oldReferences = -1;
        bool reset = false;
        // The reset flag makes sure the inner load's own look-ups and streams do not start a
        // second reset. The inner load runs through the fixture factory before old is destroyed.
        host.onCall = [&](testhost::HostCall call) {
            if (reset || call != moment.call ||
                (moment.lookedUp && host.lookups.back().first != moment.lookedUp))
                return;
            reset = true;
            factory.serve(host);
            inner = load("knob.bmp");
            // The count is read just before destruction. By then the client has moved away, so the
            // cache must hold nothing on old.
            oldReferences = old->references();
            old.reset();
        };
        const Loaded outer = load("knob.bmp");
        host.onCall = nullptr;
        ASSERT_FALSE(old) << "the host never reset its device";
        EXPECT_EQ(oldReferences, 0) << "the cache held the old factory when the client left it";
        EXPECT_FALSE(outer.bitmap);
        EXPECT_EQ(outer.metadata, nullptr);
        ASSERT_TRUE(inner.bitmap);
        EXPECT_TRUE(factory.made(inner.host().id));
        ASSERT_NE(inner.metadata, nullptr);
        EXPECT_EQ(inner.metadata->frameWidth, 2);
        ASSERT_EQ(cache().cached().size(), 1u);
        EXPECT_EQ(cache().cached()[0].factory.get(), &factory);
        EXPECT_EQ(cache().factoryUsers(&factory), 1);
        // The fixture factory ends each moment with one entry, one user and one reference, and the
        // next moment starts from that state.
        EXPECT_EQ(factory.references(), 1);
    }
}

TEST_F(ImageCacheTest, DropsEveryEntryWithItsLastClient) {
    offer("knob.png", "Image", "skin/knob.png", solidBmp(4, 4, 0xFFFFFFFF));
    auto second = std::make_unique<CacheClient>();
    // second is counted as a client although it never draws.
    EXPECT_EQ(cache().clientCount(), 2);
    load("knob.png");
    second.reset();
    EXPECT_EQ(cache().clientCount(), 1);
    EXPECT_EQ(cache().cached().size(), 1u);
    EXPECT_EQ(factory.ledger()->live("bitmap"), 1);
    // With no clients left, every entry and its bitmap go, even though the factory is still
    // served.
    client.reset();
    EXPECT_EQ(cache().clientCount(), 0);
    EXPECT_TRUE(cache().cached().empty());
    EXPECT_EQ(factory.ledger()->live("bitmap"), 0);
    // The next client loads the picture again.
    client = std::make_unique<CacheClient>();
    EXPECT_TRUE(load("knob.png").bitmap);
    // Nothing was remembered across the time without clients, so the factory loads the picture a
    // second time.
    EXPECT_EQ(factory.imageLoads.size(), 2u);
}

TEST_F(ImageCacheTest, ReleasesItsPicturesAtUnload) {
    offer("knob.png", "Image", "skin/knob.png", solidBmp(4, 4, 0xFFFFFFFF));
    load("knob.png");
    EXPECT_EQ(factory.ledger()->live("bitmap"), 1);
    // Tears down the singleton as at process exit. existing() reports the cache without creating
    // one, while instance() creates a new one.
    destroyImageCacheAtExit();
    EXPECT_EQ(ImageCache::existing(), nullptr);
    EXPECT_EQ(factory.ledger()->live("bitmap"), 0);
    // A client that outlives the cache finds none to leave; code after the
    // exit list that needs one gets a new, empty cache.
    client.reset();
    EXPECT_EQ(ImageCache::existing(), nullptr);
    EXPECT_TRUE(cache().cached().empty());
    EXPECT_EQ(cache().clientCount(), 0);
}

TEST_F(ImageCacheTest, FindsAndAddsBitmapsByFactoryAndUri) {
    ComPtr<testhost::Bitmap> made(new testhost::Bitmap(factory.ledger(), 2, 2));
    // addBitmap registers a caller-made bitmap under a factory and uri, and the cache takes a
    // reference of its own on it.
    cache().addBitmap(*client, &factory, "skin/made.png", made.get());
    EXPECT_EQ(made->references(), 2);
    ComPtr<IBitmap> found;
    cache().findBitmap(found.put(), &factory, "skin/made.png");
    EXPECT_EQ(found.get(), made.get());
    cache().findBitmap(found.put(), &factory, "skin/other.png");
    EXPECT_FALSE(found);
    // A default-constructed factory that is never served has a different address, so the key
    // misses even with the same uri.
    testhost::DrawingFactory other;
    cache().findBitmap(found.put(), &other, "skin/made.png");
    EXPECT_FALSE(found);

    // A request that resolves to it gets the bitmap, and no record with it.
    host.addResource("made.png", "Image", "skin/made.png");
    // The request resolves to skin/made.png on the served factory and finds the registered bitmap
    // without asking the factory to load. A bitmap registered this way carries no metadata.
    const Loaded loaded = load("made.png");
    EXPECT_EQ(loaded.bitmap.get(), made.get());
    EXPECT_EQ(loaded.metadata, nullptr);
    EXPECT_TRUE(factory.imageLoads.empty());
}

TEST_F(ImageCacheTest, ClientOfNoModuleGetsNothing) {
    offer("knob.png", "Image", "skin/knob.png", solidBmp(4, 4, 0xFFFFFFFF));
    ComPtr<IBitmap> bitmap;
    ImageMetadata* metadata = reinterpret_cast<ImageMetadata*>(1);
    // imageFor is called on the client itself rather than through the cache with explicit hosts.
    // The plain CacheClient gets no bitmap, its metadata out-pointer is set to null, and no
    // resource is looked up.
    client->imageFor(bitmap.put(), "knob.png", &metadata);
    EXPECT_FALSE(bitmap);
    EXPECT_EQ(metadata, nullptr);
    EXPECT_TRUE(host.lookups.empty());
}

} // namespace
