// Pictures, their alpha pictures, and fonts with the glyphs the shown texts need.
#include "check_context.h"

#include "files/file.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/texture.h"

#include <set>

namespace datacheck {

namespace {

// One less than the size of a name field, so a path of exactly this length still passes.
constexpr size_t kMaxPicturePath = CPlaneAnim::kNameSize - 1; // the sprite registry's names
constexpr int kPictureCell = CTexturePage::kSize;             // pictures are placed in pieces of this

// One 16-bit character for a finding: itself when printable ASCII, else U+XXXX too.
std::string describeChar(char16_t c) {
    char buf[32];
    // The range starts after the space, so c = 0x41 gives "A" in quotes, while c = 0x20 gives
    // U+0020 and c = 0xE9 gives U+00E9.
    if (c >= 33 && c < 127)
        std::snprintf(buf, sizeof buf, "\"%c\"", char(c));
    else
        std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
    return buf;
}

} // namespace

// Answers the picture's size with ok set, or an info with ok unset when the path is empty or the
// picture is missing or unreadable; checkFont relies on ok before it uses the size. Results are
// cached under the folded path, so spellings that differ in case or slashes share one decode.
sPictureInfo cChecker::checkPicture(const std::string& at, const std::string& path) {
    if (path.empty())
        return {};
    // Counted before the cache is used: the summary's number is of references, not of distinct
    // files.
    ++references_;
    auto cached = pictures_.find(fold(path));
    bool known = cached != pictures_.end();
    sPictureInfo info = known ? cached->second : sPictureInfo{};
    // Tested on every call, cached or not, so each place that uses an overlong path gets its own
    // finding. The check then goes on, since the file may have other problems.
    if (path.size() > kMaxPicturePath)
        finding(at, "picture " + quoted(path) + " is longer than " + std::to_string(kMaxPicturePath) + " characters");
    std::unique_ptr<cFileImage> image(OpenImage(path.c_str()));
    if (!image) {
        finding(at, "picture " + quoted(path) + " is of an unknown file format (not .tga, .jpg or .png)");
        return info;
    }
    if (!fileExists(path.c_str())) {
        finding(at, "picture " + quoted(path) + " not found");
        return info;
    }
    // A repeated reference reports a decoding failure again at its own place, but the piece count
    // and the alpha picture are looked at only on the first successful decode.
    if (known) {
        if (!info.ok)
            finding(at, "picture " + quoted(path) + " cannot be decoded");
        return info;
    }
    std::vector<uint8_t> bytes;
    // The order matters: bytes must be filled before LoadMemory sees them, and the size is tested
    // only after a successful decode.
    if (!readWholeFile(path.c_str(), bytes) || image->LoadMemory(bytes.data(), bytes.size()) != 0 ||
        image->width <= 0 || image->height <= 0) {
        finding(at, "picture " + quoted(path) + " cannot be decoded");
        // The failure is cached too, so later references skip the decoding.
        pictures_[fold(path)] = info;
        return info;
    }
    info = {true, image->width, image->height};
    pictures_[fold(path)] = info;
    // Both divisions round up, since a partly filled piece is still a piece. If the cell were 256,
    // a 257x256 picture would take 2 * 1 = 2 pieces.
    int pieces = ((info.width + kPictureCell - 1) / kPictureCell) * ((info.height + kPictureCell - 1) / kPictureCell);
    if (pieces > CPlaneAnim::kMaxPieces)
        finding(at, "picture " + quoted(path) + " is " + std::to_string(info.width) + "x" +
                        std::to_string(info.height) + ", more than " + std::to_string(CPlaneAnim::kMaxPieces) +
                        " pieces of " + std::to_string(kPictureCell) + "x" + std::to_string(kPictureCell));
    checkAlphaPicture(at, path, info);
    return info;
}

// The alpha picture beside a picture ("_name.tga"), when there is one: it decodes and has
// the picture's size.
void cChecker::checkAlphaPicture(const std::string& at, const std::string& path, const sPictureInfo& info) {
    char alpha[512];
    MakeAlphaName(path.c_str(), alpha, sizeof alpha);
    if (fileExists(alpha)) {
        std::unique_ptr<cFileImage> mask(OpenImage(alpha));
        std::vector<uint8_t> maskBytes;
        // A failed test here stops the chain, so the size comparison below works on a mask that
        // exists and has been decoded.
        if (!mask || !readWholeFile(alpha, maskBytes) || mask->LoadMemory(maskBytes.data(), maskBytes.size()) != 0)
            finding(at, "alpha picture " + quoted(alpha) + " cannot be decoded");
        else if (mask->width != info.width || mask->height != info.height)
            finding(at, "alpha picture " + quoted(alpha) + " is " + std::to_string(mask->width) + "x" +
                            std::to_string(mask->height) + ", the picture " + std::to_string(info.width) + "x" +
                            std::to_string(info.height));
    }
}

// The table returned belongs to fonts_; the caller must not delete it. It is null for an empty
// path, a missing description or a picture that is not ok.
const sFontTable* cChecker::checkFont(const std::string& at, const std::string& path) {
    if (path.empty())
        return nullptr;
    auto cached = fonts_.find(fold(path));
    // A cached null counts as an answer as well, so a broken font is reported at the first place
    // that names it and not again.
    if (cached != fonts_.end())
        return cached->second.get();
    sPictureInfo picture = checkPicture(at, path);
    char description[512];
    FontDescriptionPath(path.c_str(), description, sizeof description);
    std::unique_ptr<sFontTable> table;
    ++references_;
    if (!fileExists(description)) {
        // With the description present but the picture not ok, nothing is added: the glyphs can't
        // be read without the picture's size, and checkPicture has already reported the cause.
        finding(at, "font description " + quoted(description) + " not found");
    } else if (picture.ok) {
        unsigned char* data = nullptr;
        int size = fileReadAll(description, &data);
        table = std::make_unique<sFontTable>();
        // A failed read gives a size of zero or less, which is passed on as an empty description
        // and ends in the "no glyphs" finding below.
        ReadFontDescription(data, size > 0 ? size_t(size) : 0, picture.width, picture.height, table.get());
        fileRelease(data);
        bool anyGlyph = false;
        for (const sGlyph& g : table->glyphs)
            anyGlyph = anyGlyph || g.width > 0;
        if (table->lineHeight <= 0 || !anyGlyph)
            finding(at, "font description " + quoted(description) + " describes no glyphs");
    }
    // Taken before the move, which leaves table null; the object itself stays where it is, so the
    // pointer remains good while the cache holds it.
    const sFontTable* result = table.get();
    fonts_[fold(path)] = std::move(table);
    return result;
}

// Gathers all the characters the font lacks into one finding. The text in why is appended
// directly, so it has to bring its own leading space or punctuation.
void cChecker::checkGlyphs(const std::string& at, const std::string& fontPath, const sFontTable& font,
                           const std::u16string& text, const std::string& why) {
    std::string missing;
    std::set<char16_t> seen;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'<' && i + 1 < text.size() && text[i + 1] == u'>') {
            // Together with the loop's own step this passes both characters: "A<>B" needs glyphs
            // for A and B only, while a lone "<" needs its own glyph.
            ++i; // a line break
            continue;
        }
        // Spaces and control characters need no glyph. The set holds only characters already found
        // missing, so each is listed once.
        if (c < 33 || seen.count(c))
            continue;
        const sGlyph* g = font.Find(c);
        // A glyph without width counts as lacking, the same measure checkFont uses for an empty
        // font.
        if (!g || g->width <= 0) {
            seen.insert(c);
            missing += (missing.empty() ? "" : " ") + describeChar(c);
        }
    }
    if (!missing.empty())
        finding(at, "font " + quoted(fontPath) + " lacks " + missing + why);
}

} // namespace datacheck
