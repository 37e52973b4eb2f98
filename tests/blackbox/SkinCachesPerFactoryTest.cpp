// The library's image cache and font cache serve every window of a host, and
// each window draws through a drawing factory of its own. A window that
// closes, or whose widgets move to a new factory when its graphics device is
// reset, takes its factory's pictures and text formats out of the caches, so
// that a factory the host makes later at the same address, as heaps do, is
// asked for its own and its widgets draw only with objects it made.
#include "LibraryFixture.h"
#include "host/DrawingContext.h"
#include "host/DrawingFactory.h"
#include "tests/AsciiText.h"
#include "tests/SkinPictures.h"

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace testhost;

namespace {

constexpr int32_t jogImage = 5;
constexpr int32_t listItems = 1, listStyle = 3;

// A drawing factory as a host holds one: made in `storage` when given (it
// must be free), else on its own, and destroyed with its window or its
// graphics device whatever its reference count says, once the test has
// checked that nothing holds it or anything it made.
class HostFactory {
public:
    explicit HostFactory(void* storage = nullptr)
        : drawing(storage ? new (storage) DrawingFactory : new DrawingFactory),
          placed(storage != nullptr) {}
    HostFactory(const HostFactory&) = delete;
    HostFactory& operator=(const HostFactory&) = delete;
    ~HostFactory() {
        EXPECT_EQ(drawing->references(), 0);
        EXPECT_EQ(drawing->ledger()->live(), 0) << drawing->ledger()->describe();
        if (placed)
            drawing->~DrawingFactory();
        else
            delete drawing;
    }
    DrawingFactory& get() const { return *drawing; }

private:
    DrawingFactory* drawing;
    bool placed;
};

// An editor window: the host object of its widgets, its drawing factory, and
// a JogShuttle showing a picture with a mask and a list box beside it.
class Window {
public:
    // The factory is made in `storage` when given (it must be free), else on its own.
    Window(gmpi::IMpFactory2* library, TestHost& host, void* storage = nullptr)
        : host(host), drawing(std::make_unique<HostFactory>(storage)) {
        drawing->get().serve(host);
        skinpictures::offer(host, "knob.bmp", skinpictures::solidBmp(20, 20, 0xFFC8C8C8));
        skinpictures::offer(host, "knob_mask.bmp", skinpictures::maskBmp(20, 20, 128));
        dial.emplace(library, u"JogShuttle", host);
        list.emplace(library, u"BetterListBox", host);
        EXPECT_EQ(list->set(listStyle, std::u16string(u"normal")), ResultSuccess);
        EXPECT_EQ(list->set(listItems, std::u16string(u"one,two,three")), ResultSuccess);
        drawAgain();
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    // Closes: the widgets go, then the factory, which nothing may hold then.
    ~Window() {
        dial.reset();
        list.reset();
        host.graphics.drawingFactory = nullptr;
    }

    // The graphics device is reset: the host makes a new factory (in
    // `storage` when given), hands it to the live widgets, which load their
    // picture and lay out again, and destroys the old one.
    void resetDevice(void* storage = nullptr) {
        auto next = std::make_unique<HostFactory>(storage);
        next->get().serve(host);
        std::swap(drawing, next);
        drawAgain();
    }

    IDrawingFactory* factoryAddress() const { return &drawing->get(); }
    const DrawingFactory& factory() const { return drawing->get(); }

    // Paints both widgets; every bitmap and text format drawn with must be
    // one this window's factory made. Gives the number of objects drawn.
    int32_t paintChecked() {
        int32_t drawn = 0;
        for (GuiModule* widget : {&*dial, &*list}) {
            DrawingContext context(&drawing->get(), GuiSize{100, 100});
            EXPECT_EQ(graphicsOf(*widget)->onRepaint(&context), ResultSuccess);
            for (const DrawCall* call : context.recorded().of(DrawOp::BlitBitmap)) {
                EXPECT_TRUE(call->bitmap && drawing->get().made(call->bitmap->id))
                    << "a bitmap this window's factory did not make";
                ++drawn;
            }
            for (const DrawCall* call : context.recorded().of(DrawOp::DrawText)) {
                EXPECT_TRUE(call->format && drawing->get().made(call->format->id))
                    << "a text format this window's factory did not make";
                ++drawn;
            }
        }
        return drawn;
    }

private:
    static gmpi_sdk::ComPtr<gmpi_gui_api::IMpGraphics2> graphicsOf(const GuiModule& m) {
        return gmpi_sdk::queryInterfaceOf<gmpi_gui_api::IMpGraphics2>(m.unknown());
    }
    // The picture is loaded, and both widgets laid out, through the factory now served.
    void drawAgain() {
        EXPECT_EQ(dial->set(jogImage, std::u16string(u"knob.bmp")), ResultSuccess);
        const GuiRect bounds{0, 0, 100, 100};
        for (GuiModule* widget : {&*dial, &*list})
            EXPECT_EQ(graphicsOf(*widget)->acceptBounds(&bounds), ResultSuccess);
    }

    TestHost& host;
    // Declared before the widgets, so that it goes after them.
    std::unique_ptr<HostFactory> drawing;
    std::optional<GuiModule> dial, list;
};

class SkinCachesPerFactoryTest : public blackbox::LibraryTest {};

TEST_F(SkinCachesPerFactoryTest, AWindowReopenedWithItsFactoryAtTheOldAddressDrawsWithItsOwn) {
    // Window A stays open throughout, so the caches keep what A's factory made.
    Window a(factory(), host);
    EXPECT_EQ(a.paintChecked(), 4); // the picture, and three items
    EXPECT_EQ(a.factory().imageLoads,
              (std::vector<std::string>{"skin/knob.bmp", "skin/knob_mask.bmp"}));

    // Window B opens, draws and closes; its factory goes with it. It is
    // opened again, and the host's new factory lands where the old one was.
    alignas(DrawingFactory) unsigned char storage[sizeof(DrawingFactory)];
    IDrawingFactory* firstAddress = nullptr;
    {
        TestHost hostB;
        Window b(factory(), hostB, storage);
        firstAddress = b.factoryAddress();
        EXPECT_EQ(b.paintChecked(), 4);
    }
    {
        TestHost hostB;
        Window b(factory(), hostB, storage);
        ASSERT_EQ(b.factoryAddress(), firstAddress);
        EXPECT_EQ(b.paintChecked(), 4);
        // The new factory was asked for the picture, its mask and the format.
        EXPECT_EQ(b.factory().imageLoads,
                  (std::vector<std::string>{"skin/knob.bmp", "skin/knob_mask.bmp"}));
        EXPECT_EQ(b.factory().formatRequests.size(), 1u);
    }

    // Window A still shares what its factory made once.
    EXPECT_EQ(a.paintChecked(), 4);
    EXPECT_EQ(a.factory().imageLoads.size(), 2u);
    EXPECT_EQ(a.factory().formatRequests.size(), 1u);
}

TEST_F(SkinCachesPerFactoryTest, WidgetsMovedToANewFactoryLeaveTheOldOneToItsEnd) {
    // A window's graphics device is reset twice: its live widgets move to a
    // new factory each time and the old one is destroyed. The factory that
    // went first had been placed where another window's factory is made next;
    // the one that goes second is freed (a release on it fails the sanitized
    // build).
    alignas(DrawingFactory) unsigned char storage[sizeof(DrawingFactory)];
    Window moved(factory(), host, storage);
    EXPECT_EQ(moved.paintChecked(), 4);
    moved.resetDevice();
    EXPECT_EQ(moved.paintChecked(), 4);
    EXPECT_EQ(moved.factory().imageLoads,
              (std::vector<std::string>{"skin/knob.bmp", "skin/knob_mask.bmp"}));
    EXPECT_EQ(moved.factory().formatRequests.size(), 1u);
    {
        TestHost otherHost;
        std::optional<Window> opened(std::in_place, factory(), otherHost, storage);
        EXPECT_EQ(opened->paintChecked(), 4);
        EXPECT_EQ(opened->factory().imageLoads,
                  (std::vector<std::string>{"skin/knob.bmp", "skin/knob_mask.bmp"}));
        EXPECT_EQ(opened->factory().formatRequests.size(), 1u);
        opened.reset();
        std::string report;
        EXPECT_TRUE(otherHost.referencesBalanced(&report)) << report;
    }
    // Back to a factory at that address, made anew.
    moved.resetDevice(storage);
    EXPECT_EQ(moved.paintChecked(), 4);
    EXPECT_EQ(moved.factory().imageLoads,
              (std::vector<std::string>{"skin/knob.bmp", "skin/knob_mask.bmp"}));
    EXPECT_EQ(moved.factory().formatRequests.size(), 1u);
}

TEST_F(SkinCachesPerFactoryTest, ADeviceResetFromInsideAPictureLoadLeavesTheOldFactoryAlone) {
    // The host resets the graphics device from inside a widget's picture
    // load, in its answer to a resource look-up or a stream: it makes a new
    // factory, has the widget load its picture again through it, and
    // destroys the old one whatever its count says (a call or a release on
    // it then fails the sanitized build). The widget draws with the new
    // factory's picture, and nothing either factory made is left over.
    skinpictures::offer(host, "knob.bmp", skinpictures::solidBmp(20, 20, 0xFFC8C8C8),
                        "frame_size 20 20");
    skinpictures::offer(host, "knob_mask.bmp", skinpictures::maskBmp(20, 20, 128));
    struct Widget {
        const char16_t* id;
        int32_t imagePin;
    };
    struct Moment {
        const char* name;
        HostCall call;
        const char* lookedUp; // the name the look-up was of; null: any call
    };
    const Widget widgets[] = {
        {u"JogShuttle", 5}, {u"PolarPicker", 1}, {u"Better Joystick Image", 1}};
    const Moment moments[] = {
        {"the picture's look-up", HostCall::LookUpResource, "knob.bmp"},
        {"the mask's look-up", HostCall::LookUpResource, "knob_mask.bmp"},
        {"the metadata's stream", HostCall::OpenUriStream, nullptr},
    };
    for (const Widget& widget : widgets) {
        for (const Moment& moment : moments) {
            SCOPED_TRACE(testing::Message() << moment.name << ", " << narrowToAscii(widget.id));
            DrawingFactory next;
            auto old = std::make_unique<DrawingFactory>();
            const LedgerPtr oldLedger = old->ledger();
            old->serve(host);
            std::optional<GuiModule> shown(std::in_place, factory(), widget.id, host);
            ASSERT_EQ(shown->attachResult, ResultSuccess);
            const GuiRect bounds{0, 0, 20, 20};
            auto graphics =
                gmpi_sdk::queryInterfaceOf<gmpi_gui_api::IMpGraphics2>(shown->unknown());
            ASSERT_TRUE(graphics);
            EXPECT_EQ(graphics->acceptBounds(&bounds), ResultSuccess);
            int32_t oldReferences = -1;
            bool reset = false;
            host.onCall = [&](HostCall call) {
                if (reset || call != moment.call ||
                    (moment.lookedUp && host.lookups.back().first != moment.lookedUp))
                    return;
                reset = true;
                next.serve(host);
                EXPECT_EQ(shown->set(widget.imagePin, std::u16string(u"knob.bmp")), ResultSuccess);
                oldReferences = old->references();
                old.reset();
            };
            EXPECT_EQ(shown->set(widget.imagePin, std::u16string(u"knob.bmp")), ResultSuccess);
            host.onCall = nullptr;
            EXPECT_FALSE(old) << "the host never reset its device";
            EXPECT_EQ(oldReferences, 0) << "the old factory was held when its widget left it";
            EXPECT_EQ(oldLedger->live(), 0) << oldLedger->describe();

            DrawingContext context(&next, GuiSize{20, 20});
            EXPECT_EQ(graphics->onRepaint(&context), ResultSuccess);
            const auto blits = context.recorded().of(DrawOp::BlitBitmap);
            EXPECT_FALSE(blits.empty());
            for (const DrawCall* call : blits)
                EXPECT_TRUE(call->bitmap && next.made(call->bitmap->id));
            graphics.reset();
            shown.reset();
            EXPECT_EQ(next.references(), 0);
            EXPECT_EQ(next.ledger()->live(), 0) << next.ledger()->describe();
        }
    }
}

} // namespace
