#pragma once
// A level file as text that the editor changes line by line: every line the editor does not
// touch comes back byte for byte (comments, blank lines, the order of keys and sections, and
// each line's own ending), so that writing a file back shows only what was changed. It reads
// anything: a line that is neither a section header nor a key stays as it is and counts for
// nothing, as it does for the game's own reader.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Editor {

class cLevelText {
public:
    cLevelText() = default;
    explicit cLevelText(const std::string& text) { Parse(text); }

    void Parse(const std::string& text);
    std::string Text() const;
    // Whether both hold the same text, line for line.
    bool SameText(const cLevelText& other) const;

    // Section names in file order (the lines before the first header belong to none).
    std::vector<std::string> Sections() const;
    bool HasSection(const std::string& section) const;
    // The value of the first such key of the first such section (names compared without
    // regard to case, as the game does), or def.
    std::string Get(const std::string& section, const std::string& key, const std::string& def = "") const;
    int GetInt(const std::string& section, const std::string& key, int def) const;
    float GetFloat(const std::string& section, const std::string& key, float def) const;
    bool HasKey(const std::string& section, const std::string& key) const;
    // The keys of a section in order, with their values.
    std::vector<std::pair<std::string, std::string>> Keys(const std::string& section) const;

    // Changes the value in its own line (keeping the line's ending), or adds the key after the
    // section's last key, or adds the section at the end of the file.
    void Set(const std::string& section, const std::string& key, const std::string& value);
    void SetInt(const std::string& section, const std::string& key, int value);
    void SetFloat(const std::string& section, const std::string& key, float value);
    // Removes every line of the key in the section.
    void Remove(const std::string& section, const std::string& key);
    // Adds a section at the end, after a blank line, with its keys in the given order.
    void AddSection(const std::string& section, const std::vector<std::pair<std::string, std::string>>& keys);
    // Removes the header, keys and other lines of the section, and the one blank line
    // before it, so that the sections around it keep their spacing.
    void RemoveSection(const std::string& section);

    // The line ending new lines get: the one most lines of the file end with ("\n" for an
    // empty file).
    const std::string& LineEnd() const { return lineEnd_; }

private:
    struct sLine {
        std::string text; // without its ending
        std::string end;  // "\n", "\r\n", "\r" or "" (the last line of a file without one)
        bool header = false;
        std::string section; // a header's section name
        std::string key;     // non-empty for a key line
        std::string value;
    };
    // Where the first section of a name lies: its header line and one past its last line.
    struct sSpan {
        int header, end;
    };
    static void Classify(sLine& line);
    const sSpan* Span(const std::string& section) const;
    int FindKey(const std::string& section, const std::string& key) const;
    int LastLineOf(const std::string& section) const; // -1 when there is no such section
    void EndLastLine();
    void Changed() { indexed_ = false; }

    std::vector<sLine> lines_;
    std::string lineEnd_ = "\n";
    // The spans by folded section name, made again after a change of the lines' order.
    mutable std::unordered_map<std::string, sSpan> index_;
    mutable bool indexed_ = false;
};

// A section or key name as the game compares it: ASCII letters in lower case.
std::string levelFoldedName(const std::string& name);

// A value as the level files write it: whole numbers without a point, others with at most
// two decimals.
std::string levelNumberText(float value);

} // namespace Editor
