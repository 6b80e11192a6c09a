/*
 * Wraps another backend and makes it misbehave on request, so that the device's recovery paths can
 * be exercised. A text plan is parsed into faults, and the wrapper forwards calls to the backend
 * it owns, stepping in for device loss, failed resets, refused texture formats and longer texture
 * rows. Loss and reset faults are timed by a frame count that advances in beginScene, and each
 * fires once. The row fault works across a lock and unlock pair, through a temporary copy of the
 * texture.
 */
#include "platform/gpu/fault_backend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace gpu {

namespace {

// The match is exact, including case; a name that fits no format gives Unknown, which the parser
// relies on.
Format formatNamed(const std::string& name) {
    for (Format f : {Format::R8G8B8, Format::A8R8G8B8, Format::X8R8G8B8, Format::R5G6B5, Format::X1R5G5B5,
                     Format::A1R5G5B5, Format::A4R4G4B4})
        if (name == formatName(f))
            return f;
    return Format::Unknown;
}

// Every call goes to the inner backend except where a fault answers instead.
class FaultBackend final : public Backend {
public:
    FaultBackend(std::unique_ptr<Backend> inner, const FaultPlan& plan) : inner_(std::move(inner)), plan_(plan) {}

    bool hasWindow() override { return inner_->hasWindow(); }
    bool windowInForeground() override { return inner_->windowInForeground(); }
    void applyWindowMode(bool fullScreen, int width, int height) override {
        inner_->applyWindowMode(fullScreen, width, height);
    }
    void windowClientSize(int* width, int* height) override { inner_->windowClientSize(width, height); }
    bool loadLibrary() override { return inner_->loadLibrary(); }
    void unloadLibrary() override { inner_->unloadLibrary(); }
    bool createInstance() override { return inner_->createInstance(); }
    void releaseInstance() override { inner_->releaseInstance(); }
    bool hasInstance() override { return inner_->hasInstance(); }
    DisplayMode desktopMode() override { return inner_->desktopMode(); }
    Caps caps() override { return inner_->caps(); }
    bool textureFormatSupported(Format backBuffer, Format texture) override {
        // A format in the plan is refused without asking the inner backend; others still need its
        // consent.
        return !plan_.missingFormats.count(texture) && inner_->textureFormatSupported(backBuffer, texture);
    }
    bool createDevice(const Presentation& p, VertexProcessing vp) override {
        // A new device starts out not lost, but the frame count and the faults already spent carry
        // over.
        lost_ = Coop::Ok;
        return inner_->createDevice(p, vp);
    }
    void releaseDevice() override {
        // Copies of locks still open hold pointers into the inner backend's memory. Once they are
        // dropped, a late unlock finds no entry and copies nothing back through them.
        padded_.clear();
        inner_->releaseDevice();
    }
    bool hasDevice() override { return inner_->hasDevice(); }

    // A lost device answers "lost" once, then "not reset" until a reset succeeds.
    Coop cooperativeLevel() override {
        if (lost_ == Coop::Lost) {
            lost_ = Coop::NotReset;
            return Coop::Lost;
        }
        // The inner backend is asked only while no simulated loss is pending, so its own losses
        // still get through.
        return lost_ == Coop::Ok ? inner_->cooperativeLevel() : lost_;
    }
    bool reset(const Presentation& p) override {
        // The failure is spent before returning and the inner backend is not touched. lost_ stays
        // as it was, so the caller sees the device still waiting and its next reset goes through
        // to the inner backend.
        if (plan_.resetFailAt >= 0 && frame_ >= plan_.resetFailAt) {
            plan_.resetFailAt = -1;
            return false;
        }
        bool ok = inner_->reset(p);
        if (ok)
            lost_ = Coop::Ok;
        return ok;
    }

    void beginScene() override {
        // The first scene is frame 1, so a plan of 0 or 1 fires there. The count is never set
        // back, not even by a reset.
        ++frame_;
        // The test is "at or after", and the value is then set to -1, which disarms it; otherwise
        // the device would be lost again in each later frame.
        if (plan_.lostAt >= 0 && frame_ >= plan_.lostAt) {
            plan_.lostAt = -1;
            lost_ = Coop::Lost;
        }
        // With "lost@3,resetfail@5" and a successful reset in between, frame 5 loses the device
        // again, the next reset fails and the one after it may succeed. If a loss is already
        // pending, it is left as it stands.
        if (plan_.resetFailAt >= 0 && frame_ >= plan_.resetFailAt && lost_ == Coop::Ok)
            lost_ = Coop::Lost; // a reset is only tried on a lost device
        inner_->beginScene();
    }
    void endScene() override { inner_->endScene(); }
    void clear(uint32_t argb, float z) override { inner_->clear(argb, z); }
    void setViewport(int x, int y, int width, int height) override { inner_->setViewport(x, y, width, height); }
    void present() override { inner_->present(); }

    void setRenderState(RS key, uint32_t value) override { inner_->setRenderState(key, value); }
    void setStageState(int stage, TSS key, uint32_t value) override { inner_->setStageState(stage, key, value); }
    void setTexture(int stage, TextureId texture) override { inner_->setTexture(stage, texture); }
    void setVertexFormat(uint32_t fvf) override { inner_->setVertexFormat(fvf); }
    void setStream() override { inner_->setStream(); }

    TextureId createTexture(int width, int height, Format format) override {
        TextureId id = inner_->createTexture(width, height, format);
        // The height is kept because a lock reports only bits and pitch, and copying needs the
        // number of rows. A failed creation, id 0, is not recorded.
        if (id)
            heights_[id] = height;
        return id;
    }
    void releaseTexture(TextureId texture) override {
        heights_.erase(texture);
        padded_.erase(texture);
        inner_->releaseTexture(texture);
    }
    // With a pitch pad the caller writes into a copy with longer rows, copied back at unlock.
    TextureLock lock(TextureId texture, LockUse use) override {
        TextureLock in = inner_->lock(texture, use);
        // With no pad, a failed lock or an unrecorded texture, the caller gets the inner lock
        // itself and unlock has nothing to copy.
        if (plan_.pitchPad == 0 || !in.bits || !heights_.count(texture))
            return in;
        // Map entries stay put when others are added, so the pointer handed out remains valid
        // while further textures are locked.
        Padded& p = padded_[texture];
        p.inner = in;
        // An inner pitch of 128 with a pad of 16 gives rows of 144 bytes, the last 16 of them
        // filler.
        p.pitch = in.pitch + plan_.pitchPad;
        int rows = heights_[texture];
        p.bits.assign(size_t(p.pitch) * rows, 0xCD); // the pad holds rubbish a reader would show
        // The existing contents are copied in for either kind of use, because unlock writes back
        // whole rows: texels the caller left alone must return unchanged.
        for (int y = 0; y < rows; ++y)
            std::memcpy(&p.bits[size_t(y) * p.pitch], in.bits + size_t(y) * in.pitch, size_t(in.pitch));
        return {p.bits.data(), p.pitch};
    }
    void unlock(TextureId texture, const TextureRect& changed) override {
        auto it = padded_.find(texture);
        if (it != padded_.end()) {
            Padded& p = it->second;
            int rows = heights_[texture];
            // Only the inner pitch's worth of each row goes back, so the filler never reaches the
            // texture. This has to come before the inner unlock, while the inner pointer is still
            // valid.
            for (int y = 0; y < rows; ++y)
                std::memcpy(p.inner.bits + size_t(y) * p.inner.pitch, &p.bits[size_t(y) * p.pitch],
                            size_t(p.inner.pitch));
            padded_.erase(it);
        }
        inner_->unlock(texture, changed);
    }

    bool createVertexBuffer(int vertices) override { return inner_->createVertexBuffer(vertices); }
    void releaseVertexBuffer() override { inner_->releaseVertexBuffer(); }
    bool hasVertexBuffer() override { return inner_->hasVertexBuffer(); }
    Vertex* lockVB(int first, int count, bool discard) override { return inner_->lockVB(first, count, discard); }
    void unlockVB() override { inner_->unlockVB(); }
    void draw(Prim prim, int first, int primCount) override { inner_->draw(prim, first, primCount); }
    bool readBack(std::vector<uint32_t>& pixels, int* width, int* height) override {
        return inner_->readBack(pixels, width, height);
    }

    DrawCalls drawCalls() override { return inner_->drawCalls(); }
    void setMerging(bool on) override { inner_->setMerging(on); }
    bool merging() override { return inner_->merging(); }
    bool drawsIntoWindow() const override { return inner_->drawsIntoWindow(); }

private:
    struct Padded {
        TextureLock inner;
        int pitch = 0;
        std::vector<uint8_t> bits;
    };
    std::unique_ptr<Backend> inner_;
    FaultPlan plan_;
    Coop lost_ = Coop::Ok;
    int frame_ = 0;
    std::map<TextureId, int> heights_;
    std::map<TextureId, Padded> padded_;
};

} // namespace

// Items are separated by commas and unrecognised ones are ignored.
// "nofmt:R5G6B5,A4R4G4B4,lost@120" refuses two formats and loses the device at frame 120. A number
// that cannot be read counts as 0, which for a frame means the first scene.
FaultPlan FaultPlan::parse(const std::string& text) {
    FaultPlan plan;
    size_t pos = 0;
    // The bound includes the end, so empty text or a trailing comma yields one empty item, which
    // matches nothing.
    while (pos <= text.size()) {
        size_t end = text.find(',', pos);
        std::string item = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (item.rfind("lost@", 0) == 0)
            plan.lostAt = std::atoi(item.c_str() + 5);
        else if (item.rfind("resetfail@", 0) == 0)
            plan.resetFailAt = std::atoi(item.c_str() + 10);
        else if (item.rfind("pitchpad=", 0) == 0)
            plan.pitchPad = std::max(0, std::atoi(item.c_str() + 9));
        else if (item.rfind("nofmt:", 0) == 0)
            plan.missingFormats.insert(formatNamed(item.substr(6)));
        else if (Format f = formatNamed(item); f != Format::Unknown && !plan.missingFormats.empty())
            plan.missingFormats.insert(f); // the rest of a "nofmt:" list
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    // An unknown name after "nofmt:" is stored as Unknown, which keeps the set non-empty so that
    // the names following it still count. It is taken out here, once the list has been read.
    plan.missingFormats.erase(Format::Unknown);
    return plan;
}

std::unique_ptr<Backend> makeFaultBackend(std::unique_ptr<Backend> inner, const FaultPlan& plan) {
    return std::make_unique<FaultBackend>(std::move(inner), plan);
}

} // namespace gpu
