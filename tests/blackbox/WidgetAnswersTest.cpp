// Every drawn widget through the export, side by side: what it answers where
// the answers differ between widgets (the context menu, the two hint slots)
// or must not (a repaint without a drawing context), and what it keeps of a
// host that it refuses.
#include "WidgetFixture.h"
#include "host/HostString.h"
#include "host/MenuItemSink.h"
#include "tests/AsciiText.h"

#include <string>

using namespace testhost;
using blackbox::Sends;
using blackbox::sent;

namespace {

struct WidgetCase {
    const char16_t* id;
    // The skinned widgets' hint, menu-item and menu-selection pins; -1: none.
    int32_t hintPin;
    int32_t menuItemsPin;
    int32_t menuSelectionPin;
};

bool isSkinned(const WidgetCase& c) {
    return c.hintPin >= 0;
}

const WidgetCase widgetCases[] = {
    {u"JogShuttle", 6, 7, 8},   {u"Better Joystick Image", 2, 3, 4}, {u"PolarPicker", 2, 3, 4},
    {u"MouseBox", 1, 2, 3},     {u"BetterListBox", -1, -1, -1},      {u"KZLine", -1, -1, -1},
    {u"ScrollBar", -1, -1, -1}, {u"KZ_HoverBox", -1, -1, -1},
};

using WidgetAnswers = blackbox::WidgetTest;

TEST_F(WidgetAnswers, ARepaintWithoutADrawingContextDrawsNothingAndSucceeds) {
    for (const WidgetCase& c : widgetCases) {
        SCOPED_TRACE(narrowToAscii(c.id));
        makeWidget(c.id);
        place({0, 0, 100, 100});
        DrawingContext context(&drawing, GuiSize{100, 100});
        context.offerContext = false;
        EXPECT_EQ(graphics->onRepaint(&context), ResultSuccess);
        EXPECT_TRUE(context.recorded().calls.empty());
        EXPECT_EQ(context.references(), 0);
        EXPECT_EQ(graphics->onRepaint(nullptr), ResultSuccess);
        dropWidget();
    }
}

// The skinned widgets answer the menu and graphicsHintTextAt with success
// also when they have nothing to give, and hintTextAt then with
// ResultUnsupported; the other widgets answer all three with ResultFailure.
TEST_F(WidgetAnswers, MenuAndHintsWithEmptyPinsAndWithText) {
    for (const WidgetCase& c : widgetCases) {
        SCOPED_TRACE(narrowToAscii(c.id));
        const bool skinned = isSkinned(c);
        makeWidget(c.id);
        MenuItemSink sink;
        EXPECT_EQ(widget->get()->fillContextMenu(0, 0, &sink),
                  skinned ? ResultSuccess : ResultFailure);
        EXPECT_TRUE(sink.items.empty());
        EXPECT_EQ(sink.references(), 0);
        HostString text;
        text.text = "kept";
        EXPECT_EQ(widget->get()->hintTextAt(0, 0, &text),
                  skinned ? ResultUnsupported : ResultFailure);
        EXPECT_EQ(text.text, "kept");
        EXPECT_EQ(graphics->graphicsHintTextAt(GuiPoint{0, 0}, &text),
                  skinned ? ResultSuccess : ResultFailure);
        EXPECT_EQ(text.text, skinned ? "" : "kept");
        EXPECT_EQ(widget->get()->onContextMenuPick(5), skinned ? ResultSuccess : ResultFailure);
        EXPECT_EQ(sends(), skinned ? (Sends{sent(c.menuSelectionPin, int32_t(5)),
                                            sent(c.menuSelectionPin, int32_t(-1))})
                                   : Sends{});
        if (skinned) {
            set(c.hintPin, std::u16string(u"Tip"));
            set(c.menuItemsPin, std::u16string(u"a,b=7"));
            EXPECT_EQ(widget->get()->fillContextMenu(0, 0, &sink), ResultSuccess);
            EXPECT_EQ(sink.items, (std::vector<MenuItem>{{"a", 0, 0}, {"b", 7, 0}}));
            EXPECT_EQ(widget->get()->hintTextAt(0, 0, &text), ResultSuccess);
            EXPECT_EQ(text.text, "Tip");
            text.text.clear();
            EXPECT_EQ(graphics->graphicsHintTextAt(GuiPoint{0, 0}, &text), ResultSuccess);
            EXPECT_EQ(text.text, "Tip");
            EXPECT_EQ(sends(), Sends{});
        }
        dropWidget();
    }
}

// A host without IGuiHost is refused, but a widget keeps its IGraphicsHost
// until it is attached again or destroyed, and the earlier host's interfaces
// go at the refusal.
TEST_F(WidgetAnswers, ARefusedHostsGraphicsHostIsKeptUntilTheNextAttach) {
    for (const WidgetCase& c : widgetCases) {
        SCOPED_TRACE(narrowToAscii(c.id));
        TestHost first, refused, next;
        refused.offer(HostInterface::Gui, false);
        GuiModule module(factory(), c.id, first);
        ASSERT_EQ(module.attachResult, ResultSuccess);
        EXPECT_EQ(module->attachHost(refused.object()), ResultUnsupported);
        EXPECT_TRUE(first.referencesBalanced());
        EXPECT_EQ(refused.references(HostInterface::Graphics), 1);
        EXPECT_EQ(module->attachHost(next.object()), ResultSuccess);
        EXPECT_TRUE(refused.referencesBalanced());
        EXPECT_EQ(next.references(HostInterface::Gui), 1);
        EXPECT_EQ(next.references(HostInterface::Graphics), 1);
        EXPECT_EQ(module->attachHost(refused.object()), ResultUnsupported);
        EXPECT_TRUE(next.referencesBalanced());
        module.reset();
        EXPECT_TRUE(refused.referencesBalanced());
    }
}

TEST_F(WidgetAnswers, AWidgetCallsTheGraphicsHostOfAHostItRefused) {
    host.offer(HostInterface::Gui, false);
    GuiModule line(factory(), u"KZLine", host);
    ASSERT_EQ(line.attachResult, ResultUnsupported);
    EXPECT_EQ(line.set(0, true), ResultSuccess); // vertical: asks for a repaint
    EXPECT_EQ(repaintRequests(), 1u);
    EXPECT_TRUE(host.sent.empty());
}

} // namespace
