/*
 * Runs the gr calls against a scripted fake backend and checks both their results and what reaches
 * the backend. A test sets the fake's abilities or failures first, then calls grInit, opens a
 * frame with grBeginScene or grFrameStart, pairs each successful grBeginBatch with grDrawBatch,
 * and ends the frame with grFlip. The gr calls take no device handle and share one global device,
 * mode, state cache and set of counters. Because grInit with unchanged arguments does nothing on a
 * running device, tests that change the fake between starts call grDone first.
 */
#include "support/fake_device.h"

#include <algorithm>

using gpu::Format;
using gpu::RS;
using gpu::TSS;

namespace {

// --- start-up and the fallback chain ------------------------------------------------------

TEST_F(FakeDevice, WindowedUsesTheDesktopFormatAndThe32BitTextureList) {
    // The last argument selects full screen, so 0 means windowed: the back buffer takes the
    // desktop's format and the refresh stays 0.
    ASSERT_EQ(grInit(800, 600, 32, 0), 0);
    EXPECT_EQ(grPresentation().format, Format::X8R8G8B8);
    EXPECT_EQ(grPresentation().refresh, 0);
    EXPECT_TRUE(grPresentation().windowed);
    // R8G8B8 is not offered as a texture: colour stays X8R8G8B8.
    EXPECT_EQ(grColourFormat().code, Format::X8R8G8B8);
    EXPECT_EQ(grAlphaFormat().code, Format::A8R8G8B8);
    EXPECT_EQ(grMaskFormat().code, Format::A8R8G8B8);
    int w, h, b, f;
    grGetMode(&w, &h, &b, &f);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(b, 32);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(grSceneState(), 0);
    EXPECT_EQ(fake.vbCreated, 1);
}

TEST_F(FakeDevice, ThirtyTwoBitsWithoutDeepBackBuffersEndsAtR5G6B5And16Bits) {
    // Neither 32-bit format is offered as a back buffer, so the start has to walk down the whole
    // chain.
    fake.backBuffers = {Format::R5G6B5, Format::X1R5G5B5};
    ASSERT_EQ(grInit(800, 600, 32, 1), 0);
    EXPECT_EQ(grPresentation().format, Format::R5G6B5);
    int w, h, b, f;
    grGetMode(&w, &h, &b, &f);
    // The mode reports the depth that was obtained, 16, not the 32 that was asked for.
    EXPECT_EQ(b, 16);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(grGetFullScreenFlags(), 1);
    // The 16-bit list with all four offered: colour R5G6B5, alpha A4R4G4B4, mask A1R5G5B5.
    EXPECT_EQ(grColourFormat().code, Format::R5G6B5);
    EXPECT_EQ(grAlphaFormat().code, Format::A4R4G4B4);
    EXPECT_EQ(grMaskFormat().code, Format::A1R5G5B5);
    // The attempts: X8R8G8B8 at the desktop rate, at rate 0, then R8G8B8, then R5G6B5;
    // each with hardware, mixed and software vertex processing.
    ASSERT_EQ(fake.createAttempts.size(), 10u);
    // The refresh is given up before the format: three vertex processing kinds at 60, three at 0,
    // three for R8G8B8, then the first R5G6B5 try succeeds, making ten.
    EXPECT_EQ(fake.createAttempts[0].first.format, Format::X8R8G8B8);
    EXPECT_EQ(fake.createAttempts[0].first.refresh, 60);
    EXPECT_EQ(fake.createAttempts[1].second, gpu::VertexProcessing::Mixed);
    EXPECT_EQ(fake.createAttempts[2].second, gpu::VertexProcessing::Software);
    EXPECT_EQ(fake.createAttempts[3].first.refresh, 0);
    EXPECT_EQ(fake.createAttempts[6].first.format, Format::R8G8B8);
    EXPECT_EQ(fake.createAttempts[9].first.format, Format::R5G6B5);
    EXPECT_EQ(fake.createAttempts[9].first.refresh, 0);
}

TEST_F(FakeDevice, SixteenBitTextureListWithoutSomeFormats) {
    // A windowed start follows the desktop's format, so the desktop has to be 16-bit to reach the
    // 16-bit texture list.
    fake.desktop.format = Format::R5G6B5;
    // Colour prefers R5G6B5, then X1R5G5B5, and takes A4R4G4B4 last. Mask falls back from A1R5G5B5
    // to A4R4G4B4. Alpha accepts no substitute here: without A4R4G4B4 it is Unknown, and grInit
    // still succeeds.
    struct Case {
        std::set<Format> offered;
        Format colour, alpha, mask;
    } cases[] = {
        {{Format::A4R4G4B4}, Format::A4R4G4B4, Format::A4R4G4B4, Format::A4R4G4B4},
        {{Format::A4R4G4B4, Format::X1R5G5B5}, Format::X1R5G5B5, Format::A4R4G4B4, Format::A4R4G4B4},
        {{Format::A1R5G5B5, Format::R5G6B5}, Format::R5G6B5, Format::Unknown, Format::A1R5G5B5},
    };
    for (const Case& c : cases) {
        fake.textureFormats = c.offered;
        // Without this, the second round's grInit would see the same arguments and keep the
        // formats chosen in the first.
        grDone();
        ASSERT_EQ(grInit(640, 480, 16, 0), 0);
        EXPECT_EQ(grColourFormat().code, c.colour);
        EXPECT_EQ(grAlphaFormat().code, c.alpha);
        EXPECT_EQ(grMaskFormat().code, c.mask);
    }
}

TEST_F(FakeDevice, FullScreenRefreshIsCappedAt85) {
    // The cap is inclusive and only lowers: 100 becomes 85, while 60 and 85 pass through.
    for (auto [desk, want] : {std::pair{100, 85}, std::pair{60, 60}, std::pair{85, 85}}) {
        fake.desktop.refresh = desk;
        grDone();
        ASSERT_EQ(grInit(800, 600, 32, 1), 0);
        // The last attempt is the one that succeeded in this round, whatever earlier rounds left
        // in the list.
        EXPECT_EQ(fake.createAttempts.back().first.refresh, want) << desk;
    }
}

TEST_F(FakeDevice, RefusedRefreshRetriesWithTheDriverDefault) {
    // 60 is the fake desktop's own rate, so the first round of attempts fails. The retry at rate 0
    // keeps the 32-bit format, which shows that a refused rate alone costs no colour depth.
    fake.failingRefresh = {60};
    ASSERT_EQ(grInit(800, 600, 32, 1), 0);
    EXPECT_EQ(grPresentation().format, Format::X8R8G8B8);
    EXPECT_EQ(grPresentation().refresh, 0);
}

TEST_F(FakeDevice, SecondInitWithTheSameArgumentsDoesNothing) {
    ASSERT_EQ(grInit(800, 600, 32, 0), 0);
    // Drops the record of the first start, so whatever is counted below comes from the second
    // call.
    fake.clearRecord();
    EXPECT_EQ(grInit(800, 600, 32, 0), 0);
    EXPECT_TRUE(fake.createAttempts.empty());
    EXPECT_EQ(fake.instancesCreated, 0);
    // Another mode does the whole start again.
    EXPECT_EQ(grInit(800, 600, 32, 1), 0);
    EXPECT_EQ(fake.instancesCreated, 1);
    ASSERT_FALSE(fake.windowModes.empty());
    EXPECT_EQ(fake.windowModes.back(), "full 800x600");
}

// The results follow the order of the start: 1 for no instance, 2 or 3 for a missing capability, 4
// for a creation that yields no device. A failed start leaves the device not ready, so the next
// call with the same arguments tries again. None of these paths sets the fatal code.
TEST_F(FakeDevice, FailureResultsAndMessages) {
    fake.instanceCreates = false;
    EXPECT_EQ(grInit(800, 600, 32, 0), 1);
    EXPECT_FALSE(grIsReady());
    fake.instanceCreates = true;

    fake.deviceCaps.opAdd = false;
    // The same missing capability gives 2 without a box while the program is in the background,
    // and 3 with a box once it is in front.
    fake.foreground = false;
    EXPECT_EQ(grInit(800, 600, 32, 0), 2);
    EXPECT_FALSE(grIsReady()); // released
    EXPECT_EQ(shownBoxes(), "");

    fake.foreground = true;
    EXPECT_EQ(grInit(800, 600, 32, 0), 3);
    EXPECT_EQ(shownBoxes(), "Error\tVideo card compatible with DirectX 8.0 or higher version not found\n");
    fake.deviceCaps.opAdd = true;

    fake.createWithoutDevice = true;
    EXPECT_EQ(grInit(800, 600, 32, 0), 4);
    fake.createWithoutDevice = false;
    EXPECT_EQ(g_fatalCode, 0);
}

TEST_F(FakeDevice, FatalFailuresShowTheirBoxAndEndTheProgram) {
    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing; each one breaks
        // a single part of the fake it is given.
        void (*setup)(gpu::FakeBackend&);
        const char* box;
    } cases[] = {
        {[](gpu::FakeBackend& f) { f.window = false; }, "Error\tWindow not created\n"},
        {[](gpu::FakeBackend& f) { f.libraryLoads = false; },
         "Error\tThe program need DirectX 8.0 or higher version\n"},
        {[](gpu::FakeBackend& f) { f.backBuffers.clear(); },
         "Error\tThe program needs video hardware supported DirectX 8.0 or higher version\n"},
    };
    for (const Case& c : cases) {
        // A new fake for each case keeps one case's fault from reaching the next. The box file and
        // the fatal code outlive the fake, so they are cleared by hand.
        gpu::FakeBackend fresh;
        c.setup(fresh);
        gpu::installBackend(&fresh);
        std::remove(boxes.c_str());
        g_fatalCode = 0;
        grInit(800, 600, 32, 0);
        EXPECT_EQ(g_fatalCode, 1) << c.box;
        EXPECT_EQ(shownBoxes(), c.box);
        // Has to run while the case's fake still exists, since the installed backend points at a
        // local that dies at the end of this pass.
        grDone();
    }
    // Puts the fixture's fake back; otherwise the installed pointer would refer to the last
    // destroyed local.
    gpu::installBackend(&fake);
}

// --- the frame ---------------------------------------------------------------------

TEST_F(FakeDevice, FrameClearsAndFlipPresentsAndZeroesTheCounters) {
    ASSERT_EQ(grInit(320, 240, 32, 0), 0);
    ASSERT_EQ(grFrameStart(), 0);
    EXPECT_EQ(grSceneState(), 1);
    EXPECT_EQ(fake.clears, 1);
    // Nothing has been drawn yet: these counts come from the fixed states sent when the frame
    // opens.
    EXPECT_GT(grCounters().setRenderState, 0);
    EXPECT_GT(grCounters().setTextureStageState, 0);
    grFlip();
    EXPECT_EQ(grSceneState(), 0);
    EXPECT_EQ(fake.presents, 1);
    const sGrCounters& c = grCounters();
    for (int v : {c.setMaterial, c.setTexture, c.setRenderState, c.setTextureStageState, c.setVertexShader,
                  c.drawPrimitive, c.polygons, c.vertices})
        EXPECT_EQ(v, 0);
}

TEST_F(FakeDevice, FixedFrameStates) {
    ASSERT_EQ(grInit(320, 240, 32, 0), 0);
    ASSERT_EQ(grBeginScene(), 0);
    // With Greater and a reference of 1, a pixel needs an alpha of at least 2 to pass the test.
    EXPECT_EQ(fake.state(RS::AlphaRef), 1u);
    EXPECT_EQ(fake.state(RS::AlphaFunc), gpu::cmp::Greater);
    // Blending starts switched off, but its factors are already loaded below, so a blend word
    // using the usual pair only has to switch it on.
    EXPECT_EQ(fake.state(RS::AlphaBlendEnable), 0u);
    EXPECT_EQ(fake.state(RS::SrcBlend), gpu::blend::SrcAlpha);
    EXPECT_EQ(fake.state(RS::DestBlend), gpu::blend::InvSrcAlpha);
    EXPECT_EQ(fake.state(RS::TextureFactor), 0xFFFFFFFFu);
    EXPECT_EQ(fake.stageState(0, TSS::AddressU), gpu::addr::Clamp);
    EXPECT_EQ(fake.stageState(1, TSS::AddressU), gpu::addr::Wrap);
    EXPECT_EQ(fake.stageState(0, TSS::ColorOp), gpu::op::Modulate);
    EXPECT_EQ(fake.stageState(1, TSS::ColorOp), gpu::op::Disable);
    EXPECT_EQ(fake.stageState(1, TSS::TexCoordIndex), 1u);
    EXPECT_EQ(fake.boundTexture(0), 0u);
}

// Within a frame, a value equal to the cached one is neither sent nor counted. At frame begin the
// cache is emptied, so values the device lost in a reset cannot be mistaken for current ones.
TEST_F(FakeDevice, CacheSendsOnlyChangesAndForgetsEverythingAtFrameBegin) {
    ASSERT_EQ(grInit(320, 240, 32, 0), 0);
    ASSERT_EQ(grBeginScene(), 0);
    // Forgets the fixed states sent by grBeginScene, so the lists show only the calls made below.
    fake.clearRecord();
    int before = grCounters().setRenderState;
    grSetRenderState(RS::FogEnable, 0); // already 0 this frame
    EXPECT_TRUE(fake.renderStates.empty());
    grSetRenderState(RS::FogEnable, 1);
    grSetRenderState(RS::FogEnable, 1);
    EXPECT_EQ(fake.renderStates.size(), 1u);
    EXPECT_EQ(grCounters().setRenderState, before + 1);
    grSetTexture(0, 7);
    grSetTexture(0, 7);
    EXPECT_EQ(fake.textureBinds.size(), 1u);
    grFlip();

    // The next frame sends every fixed state again, equal or not.
    fake.clearRecord();
    ASSERT_EQ(grBeginScene(), 0);
    EXPECT_EQ(fake.renderStates.size(), size_t(RS::Count));
    EXPECT_EQ(fake.stageStates.size(), 22u);
    EXPECT_EQ(fake.textureBinds.size(), 2u); // both stages unbound
    EXPECT_EQ(grCounters().setRenderState, int(RS::Count));
}

// The lowest byte is the alpha operation and the next one the colour operation: 0x1E010204 gives
// alpha 4 and colour 2. A top byte of 0x1F instead of 0x1E makes the destination factor One.
// Colour operation 3 unbinds stage 0. Alpha operation 1 turns test and blend off, except in the
// 0x1F010101 row, which blends One with One.
TEST_F(FakeDevice, BlendWordsDecode) {
    using namespace gpu;
    struct Case {
        uint32_t word;
        uint32_t alphaOp, colourOp;
        bool testAndBlend;
        uint32_t src, dst;
        bool unbind0;
    } cases[] = {
        {0x1E010202, 2, 2, true, blend::SrcAlpha, blend::InvSrcAlpha, false},
        {0x1E010404, 4, 4, true, blend::SrcAlpha, blend::InvSrcAlpha, false},
        {0x1E010204, 4, 2, true, blend::SrcAlpha, blend::InvSrcAlpha, false},
        {0x1F010404, 4, 4, true, blend::SrcAlpha, blend::One, false},
        {0x1E010303, 3, 3, true, blend::SrcAlpha, blend::InvSrcAlpha, true},
        {0x1E010301, 1, 3, false, blend::SrcAlpha, blend::InvSrcAlpha, true},
        {0x1E010702, 2, 7, true, blend::SrcAlpha, blend::InvSrcAlpha, false},
        {0x1E010101, 1, 1, false, blend::SrcAlpha, blend::InvSrcAlpha, false},
        {0x1F010101, 1, 1, true, blend::One, blend::One, false},
    };
    for (const Case& c : cases) {
        sBlendState s = grDecodeBlend(c.word);
        EXPECT_EQ(s.alphaOp, c.alphaOp) << std::hex << c.word;
        EXPECT_EQ(s.colourOp, c.colourOp) << std::hex << c.word;
        EXPECT_EQ(s.alphaTestAndBlend, c.testAndBlend) << std::hex << c.word;
        EXPECT_EQ(s.srcBlend, c.src) << std::hex << c.word;
        EXPECT_EQ(s.destBlend, c.dst) << std::hex << c.word;
        EXPECT_EQ(s.unbind0, c.unbind0) << std::hex << c.word;
        // Stage 1 is unbound by every word in the table.
        EXPECT_TRUE(s.unbind1);
    }
}

TEST_F(FakeDevice, BlendWordReachesTheBackendOnceAndFlatUnbindsTheTexture) {
    ASSERT_EQ(grInit(320, 240, 32, 0), 0);
    ASSERT_EQ(grBeginScene(), 0);
    ASSERT_NE(grBeginBatch(4, BLEND_TEX_ADDITIVE, 5), nullptr);
    grDrawBatch(gpu::Prim::TriangleStrip, 2);
    EXPECT_EQ(fake.boundTexture(0), 5u);
    EXPECT_EQ(fake.state(RS::AlphaBlendEnable), 1u);
    EXPECT_EQ(fake.state(RS::DestBlend), gpu::blend::One);
    // The second batch repeats both word and texture, so it must add no state traffic at all; only
    // its vertices and draw are new.
    fake.clearRecord();
    ASSERT_NE(grBeginBatch(4, BLEND_TEX_ADDITIVE, 5), nullptr);
    EXPECT_TRUE(fake.renderStates.empty());
    EXPECT_TRUE(fake.stageStates.empty());
    EXPECT_TRUE(fake.textureBinds.empty());
    grDrawBatch(gpu::Prim::TriangleStrip, 2);

    // Texture 5 is passed on purpose: the flat word overrides the argument and leaves stage 0
    // empty.
    ASSERT_NE(grBeginBatch(4, BLEND_FLAT, 5), nullptr);
    EXPECT_EQ(fake.boundTexture(0), 0u);
    EXPECT_EQ(fake.state(RS::AlphaBlendEnable), 0u);
    EXPECT_EQ(fake.state(RS::AlphaTestEnable), 0u);
    EXPECT_EQ(fake.stageState(0, TSS::ColorOp), 3u);
    EXPECT_EQ(fake.stageState(0, TSS::AlphaOp), 1u);
    grDrawBatch(gpu::Prim::TriangleStrip, 2);
}

// The stream holds 2048 vertices. Batches are appended behind earlier ones, which the device may
// still be reading; only when a batch does not fit is the buffer discarded and filled from 0
// again.
TEST_F(FakeDevice, StreamAppendsAndDiscardsOnlyWhenItMustWrap) {
    ASSERT_EQ(grInit(320, 240, 32, 0), 0);
    ASSERT_EQ(grBeginScene(), 0);
    fake.clearRecord();
    // 2040 used after 510 quads; 8 remain.
    for (int i = 0; i < 510; ++i) {
        ASSERT_NE(grBeginBatch(4, BLEND_TEX, 1), nullptr);
        grDrawBatch(gpu::Prim::TriangleStrip, 2);
    }
    ASSERT_NE(grBeginBatch(8, BLEND_TEX, 1), nullptr); // exactly fits
    grDrawBatch(gpu::Prim::Triangles, 2);
    ASSERT_NE(grBeginBatch(4, BLEND_TEX, 1), nullptr); // 0 remain: wraps
    grDrawBatch(gpu::Prim::TriangleStrip, 2);
    ASSERT_EQ(fake.vbLocks.size(), 512u);
    // Quad i begins at vertex 4 * i, directly after the one before it.
    for (size_t i = 0; i < 510; ++i) {
        EXPECT_EQ(fake.vbLocks[i].first, int(4 * i));
        EXPECT_FALSE(fake.vbLocks[i].discard);
    }
    // 2040 + 8 = 2048 is still allowed, so the fit test is inclusive and this lock does not
    // discard.
    EXPECT_EQ(fake.vbLocks[510].first, 2040);
    EXPECT_FALSE(fake.vbLocks[510].discard);
    EXPECT_EQ(fake.vbLocks[511].first, 0);
    EXPECT_TRUE(fake.vbLocks[511].discard);
    EXPECT_EQ(fake.draws.back().first, 0);
    EXPECT_EQ(grCounters().drawPrimitive, 512);
    // The batch of 8 counts with all 8 reserved vertices and 4 polygons, although its draw asks
    // for two triangles.
    EXPECT_EQ(grCounters().vertices, 510 * 4 + 8 + 4);
    EXPECT_EQ(grCounters().polygons, 510 * 2 + 4 + 2);
    // A batch larger than the whole stream would not fit even after a wrap, so it is refused.
    EXPECT_EQ(grBeginBatch(GR_STREAM_VERTICES + 1, BLEND_TEX, 1), nullptr);
}

TEST_F(FakeDevice, NothingIsDrawnOutsideAFrame) {
    ASSERT_EQ(grInit(320, 240, 32, 0), 0);
    // grInit alone opens no frame, so the batch is refused, and the grDrawBatch that follows has
    // no effect.
    EXPECT_EQ(grBeginBatch(4, BLEND_TEX, 1), nullptr);
    grDrawBatch(gpu::Prim::TriangleStrip, 2);
    EXPECT_TRUE(fake.draws.empty());
}

// Strips and fans share vertices: 4 joined lines need 4 + 1, and 2 joined triangles need 2 + 2.
// Zero primitives must give 0, not the 2 that the fan sum would yield.
TEST(PrimitiveCounts, VerticesPerPrimitiveKind) {
    using gpu::Prim;
    EXPECT_EQ(gpu::primVertexCount(Prim::Points, 5), 5);
    EXPECT_EQ(gpu::primVertexCount(Prim::Lines, 5), 10);
    EXPECT_EQ(gpu::primVertexCount(Prim::LineStrip, 4), 5);
    EXPECT_EQ(gpu::primVertexCount(Prim::Triangles, 2), 6);
    EXPECT_EQ(gpu::primVertexCount(Prim::TriangleStrip, 2), 4);
    EXPECT_EQ(gpu::primVertexCount(Prim::TriangleFan, 2), 4);
    EXPECT_EQ(gpu::primVertexCount(Prim::TriangleFan, 0), 0);
}

// --- lost and reset --------------------------------------------------------------------

TEST_F(FakeDevice, LostDeviceSkipsPresentThenResetsRecreatingOnlyTheStream) {
    ASSERT_EQ(grInit(320, 240, 32, 0), 0);
    ASSERT_EQ(grFrameStart(), 0);
    fake.coopScript = {gpu::Coop::Lost, gpu::Coop::NotReset};
    grFlip();
    EXPECT_EQ(fake.presents, 0);
    EXPECT_EQ(grCounters().setRenderState, 0);
    int instances = fake.instancesCreated;
    size_t textures = fake.store.liveCount();
    ASSERT_EQ(grFrameStart(), 0);
    EXPECT_EQ(fake.resets, 1);
    EXPECT_EQ(fake.vbReleased, 1);
    EXPECT_EQ(fake.vbCreated, 2);
    EXPECT_EQ(fake.instancesCreated, instances);
    EXPECT_EQ(fake.store.liveCount(), textures);
    grFlip();
    EXPECT_EQ(fake.presents, 1);
}

TEST_F(FakeDevice, FailedResetStartsTheDeviceAgain) {
    ASSERT_EQ(grInit(320, 240, 32, 0), 0);
    fake.coopScript = {gpu::Coop::NotReset};
    // One failed reset makes grBeginScene fall back to a complete start with the remembered mode.
    // The caller still gets 0 and an open frame at 320 x 240.
    fake.resetFailures = 1;
    int instances = fake.instancesCreated;
    ASSERT_EQ(grBeginScene(), 0);
    EXPECT_EQ(fake.resets, 1);
    EXPECT_EQ(fake.instancesCreated, instances + 1);
    EXPECT_EQ(grSceneState(), 1);
    int w, h, b, f;
    grGetMode(&w, &h, &b, &f);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
}

TEST_F(FakeDevice, DoneEmptiesTheMode) {
    ASSERT_EQ(grInit(320, 240, 32, 0), 0);
    grDone();
    EXPECT_FALSE(grIsReady());
    // Starting from 1 proves that grGetMode writes zeros rather than leaving the variables
    // untouched.
    int w = 1, h = 1, b = 1, f = 1;
    grGetMode(&w, &h, &b, &f);
    EXPECT_EQ(w + h + b + f, 0);
    EXPECT_EQ(grBeginScene(), 1);
}

TEST_F(FakeDevice, FlipResizesAWrongSizedWindowOncePerSize) {
    ASSERT_EQ(grInit(320, 240, 32, 0), 0);
    fake.clearRecord();
    grFlip();
    EXPECT_TRUE(fake.windowModes.empty());
    EXPECT_EQ(fake.presents, 1);
    fake.applyWindowMode(false, 500, 400); // resized behind our back...
    fake.refuseResize = true;              // ...by a window manager that keeps it so
    // Removes the resize made by the test itself, leaving only the requests that come from grFlip.
    fake.clearRecord();
    grFlip();
    grFlip();
    grFlip();
    // The first flip asks for the right size; the next two find the same wrong size and do not ask
    // again, so a window manager that refuses is not pestered every frame. All three still
    // present.
    EXPECT_EQ(fake.windowModes.size(), 1u);
    EXPECT_EQ(fake.presents, 3);
}

} // namespace
