/*
 * Loads one level and draws it as a still picture. The constructor does the whole load, sorts the
 * objects once and puts sledge, deers and houses into their settled look; after that Render only
 * draws the list and, with the overlay on, the bounds, section names and caption. Update passes
 * the time to the base window alone, so the objects do not advance here.
 */
#include "game/level_preview.h"

#include "anim/animations.h"
#include "game/balance.h"
#include "game/house.h"
#include "game/sledge.h"
#include "graphics/draw.h"

#include <cstdio>

namespace Game {

UILevelPreview::UILevelPreview(int level, bool showBounds) : showBounds_(showBounds) {
    SetName("LevelPreview");
    level_.level = level;
    const char* file = levelFileName(level);
    char path[64];
    // Copied because the text of levelFileName lasts only until its next call, and the path is
    // needed again for the caption after the load.
    std::snprintf(path, sizeof path, "%s", file);
    loadLevel(level_, path);
    objectSort(level_.objects);
    // Nothing moves here, so what fades in at the start of play is shown as it stands after.
    for (cObject* o : level_.objects.Items()) {
        if (auto* sledge = dynamic_cast<cSledge*>(o))
            sledge->ShowSettled();
        else if (auto* deers = dynamic_cast<cDeers*>(o))
            deers->ShowSettled();
        else if (auto* house = dynamic_cast<cHouse*>(o))
            house->ShowSettled();
    }
    std::snprintf(caption_, sizeof caption_, "%s: %d objects", path, level_.objects.Count());
}

int UILevelPreview::Update(int ms) { return UIWnd::Update(ms); }

int UILevelPreview::Render() {
    const cObjectList& list = level_.objects;
    objectDrawLow(list);
    objectDrawHigh(list);
    if (showBounds_ || testSwitches.Game_Show_Bound) {
        // The switch has drawn them already through DrawBound; the flag draws them here.
        if (!testSwitches.Game_Show_Bound)
            for (cObject* o : list.Items())
                boundDraw(o->bound);
        for (cObject* o : list.Items())
            DrawDebugText(o->bound.centre.x + 4, o->bound.centre.y + 4, o->sectionName, 0xFFFFFF00);
        DrawDebugText(4, 4, caption_, 0xFFFFFFFF);
    }
    return UIWnd::Render();
}

UIWnd* makeLevelPreview(int level, bool showBounds) {
    testSwitchesLoad();
    if (AnimationManager().Count() == 0)
        LoadAnimations();
    return new UILevelPreview(level, showBounds);
}

} // namespace Game
